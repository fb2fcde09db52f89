#include "game/scenes/storeys_above.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "game/characters/camera_behavior.h"
#include "game/characters/player_behaviour.h"
#include "game/world/hex.h"
#include "game/world/hex_map.h"
#include "game/world/map_layer.h"
#include "game/world/platform_behaviour.h"

void StoreysAbove::HideTiles(const Korvane::MapLayer& layer) {
    for (Korvane::Hex* hex : layer.Map()) {
        PlatformBehaviour* platform = hex != nullptr ? hex->platform : nullptr;
        if (platform == nullptr || platform->graphicsTransform == nullptr) continue;
        if (!platform->isActiveAndEnabled()) {
            platform->graphicsTransform->gameObject().SetActive(false);
            continue;
        }
        // The fade is the tile's own routine, so the tile is there whenever it completes; one
        // pointer keeps the callback inside std::function instead of a closure on the heap per tile.
        platform->ChangeTransparency(0.0f, false, [platform] {
            if (platform->graphicsTransform != nullptr)
                platform->graphicsTransform->gameObject().SetActive(false);
        });
    }
}

void StoreysAbove::PrepareForLevel(const std::vector<Korvane::MapLayer*>& layers) {
    const std::uint64_t generation = Korvane::HexMap::Generation();
    if (reserved_ && reservedGeneration_ == generation) return;
    std::size_t largest = 0;
    PlatformBehaviour* any = nullptr;
    for (const Korvane::MapLayer* layer : layers) {
        if (layer == nullptr) continue;
        largest = std::max(largest, layer->Map().size());
        if (any != nullptr) continue;
        for (Korvane::Hex* hex : layer->Map())
            if (hex != nullptr && hex->platform != nullptr) {
                any = hex->platform;
                break;
            }
    }
    if (any == nullptr) return;
    any->ReserveFades(largest + kSpareFades);
    hidden_.reserve(layers.size());
    reserved_ = true;
    reservedGeneration_ = generation;
}

void StoreysAbove::LateUpdate() {
    const std::vector<Korvane::MapLayer*>& layers = Korvane::HexMap::MapLayersList();
    PrepareForLevel(layers);
    // A new level brings new storeys; what was hidden belonged to the old one.
    hidden_.erase(std::remove_if(hidden_.begin(), hidden_.end(),
                                 [&](const Korvane::MapLayer* layer) {
                                     return std::find(layers.begin(), layers.end(), layer) == layers.end();
                                 }),
                  hidden_.end());

    float bottom = 0.0f;
    const Korvane::MapLayer* lowest = nullptr;
    for (const Korvane::MapLayer* layer : layers) {
        if (layer == nullptr || layer->Map().size() == 0) continue;
        if (lowest == nullptr || layer->OffsetY() < bottom) {
            bottom = layer->OffsetY();
            lowest = layer;
        }
    }
    const bool any = lowest != nullptr;
    if (CameraBehavior::instance != nullptr)
        CameraBehavior::instance->SetLowestFollowHeight(any ? bottom - kCameraFloorBelowBottom
                                                            : CameraBehavior::kNoLowestFollowHeight);

    PlayerBehaviour* player = PlayerBehaviour::instance;
    if (player == nullptr) return;
    const float feet = player->transform().position().y;
    for (const Korvane::MapLayer* layer : layers) {
        if (layer == nullptr) continue;
        // The camera stops above the bottom storey: a player falling out is watched through the
        // hole in it, with the opponents still standing there, instead of over an empty void.
        const bool above = layer != lowest && feet < layer->OffsetY() - kBelowMargin;
        const auto it = std::find(hidden_.begin(), hidden_.end(), layer);
        if (above && it == hidden_.end()) {
            HideTiles(*layer);
            hidden_.push_back(layer);
        } else if (!above && it != hidden_.end()) {
            // The player is back on or over it (the level was built again under the same storey):
            // a pooled tile's reset shows it, this makes sure.
            for (Korvane::Hex* hex : layer->Map())
                if (hex != nullptr && hex->platform != nullptr && hex->platform->graphicsTransform != nullptr)
                    hex->platform->graphicsTransform->gameObject().SetActive(true);
            hidden_.erase(it);
        }
    }

    // What stands on a hidden storey (opponents, their names, bricks and coins) would hang close
    // in front of the camera: the camera leaves out whatever is wholly above the lowest one.
    if (engine::Camera* camera = engine::Camera::main()) {
        if (hidden_.empty()) {
            camera->ClearCeiling();
        } else {
            float lowestHidden = hidden_.front()->OffsetY();
            for (const Korvane::MapLayer* layer : hidden_)
                lowestHidden = std::min(lowestHidden, layer->OffsetY());
            camera->SetCeiling(lowestHidden - kBelowMargin);
        }
    }
}
