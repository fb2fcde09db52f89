/*
 * Condenses the current match state into three independent hashes and two plain numbers, returned
 * as one JSON object. The hashes are locals, so no call depends on an earlier one; the state is
 * read through static instances and lists. Values are fed in the order the lists hold them, so the
 * same opponents or layers in another order give another digest.
 */
#include "game/scenes/replay_digest.h"

#include <bit>
#include <cstdint>
#include <cstdio>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "game/characters/ai_controller.h"
#include "game/characters/enemy_behaviour.h"
#include "game/characters/player_behaviour.h"
#include "game/flow/game_controller.h"
#include "game/world/hex.h"
#include "game/world/hex_map.h"
#include "game/world/map_layer.h"

namespace tt::scenes {

namespace {
// FNV-1a over 32-bit words: small, stable across compilers and machines.
class Hash {
public:
    // Shifting takes the low byte first whatever the machine's byte order: 0x00000102 goes in as
    // 02, 01, 00, 00. FNV-1a needs the xor before the multiply.
    void Add(std::uint32_t word) {
        for (int i = 0; i < 4; ++i) {
            value_ ^= (word >> (8 * i)) & 0xFFu;
            value_ *= 0x100000001B3ull;
        }
    }
    // Hashing the bits means 0.0f and -0.0f differ here although they compare equal.
    void Add(float value) { Add(std::bit_cast<std::uint32_t>(value)); }
    void Add(const engine::Vector3& v) {
        Add(v.x);
        Add(v.y);
        Add(v.z);
    }
    std::string Hex() const {
        // Sixteen zero-padded digits and the terminator.
        char text[17];
        std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value_));
        return text;
    }

private:
    std::uint64_t value_ = 0xCBF29CE484222325ull;
};
}  // namespace

nlohmann::json ReplayDigest() {
    Hash player, opponents, tiles;
    // Without a player the hash keeps its starting value, so the field is still present.
    if (const PlayerBehaviour* p = PlayerBehaviour::instance) {
        player.Add(p->transform().position());
        player.Add(static_cast<std::uint32_t>(p->IsDied()));
    }
    for (const EnemyBehaviour* enemy : AIController::EnemiesList()) {
        // A null entry leaves no trace in the hash.
        if (enemy == nullptr) continue;
        opponents.Add(enemy->transform().position());
        opponents.Add(static_cast<std::uint32_t>(enemy->IsDied()));
    }
    for (const MapLayer* layer : Korvane::HexMap::MapLayersList()) {
        if (layer == nullptr) continue;
        tiles.Add(layer->OffsetY());
        for (const Korvane::Hex* hex : layer->Map()) tiles.Add(static_cast<std::uint32_t>(hex->State()));
    }
    return {{"player", player.Hex()},
            {"opponents", opponents.Hex()},
            {"tiles", tiles.Hex()},
            {"coins", GameController::Coins()},
            {"level", GameController::LevelNumber()}};
}

}  // namespace tt::scenes
