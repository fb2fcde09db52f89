/*
 * Decides once per frame how visible each character's name should be, by claiming screen
 * rectangles in order of priority. The page's controls claim theirs first, then the player's
 * plate, then the opponents from nearest to farthest, and an opponent that meets an earlier claim
 * fades out. `placed_` holds the claims and `opponents_` the sorted candidates; both are rebuilt
 * every frame. Fades run on unscaled time, so they do not depend on the game's time scale.
 */
#include "game/scenes/name_labels.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/render/camera.h"
#include "engine/render/text_label_3d.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/characters/ai_controller.h"
#include "game/characters/enemy_behaviour.h"
#include "game/characters/player_behaviour.h"
#include "game/ui/ui_controller.h"
#include "game/ui/ui_game.h"
#include "game/ui/ui_level_number_text.h"
#include "game/ui/ui_main_menu.h"

namespace {
// Labels are measured at this pixel size and scaled to their world height, as they are drawn.
constexpr float kMeasurePixels = 56.0f;
// Room around the letters that the plate takes, in line heights.
constexpr float kPlateHalfExtraWidth = 0.3f;
constexpr float kPlateHalfHeight = 0.62f;
// A control fainter than this (fading in or out) does not keep names off.
constexpr float kVisibleControlAlpha = 0.05f;

// Works by exclusion: a displayed page that is neither the main menu nor the game page counts as
// full-screen, so a new page type hides the names unless it is added here.
bool FullScreenPageOpen() {
    if (UIController::instance == nullptr) return false;
    for (const UIPage* page : UIController::instance->pages) {
        if (page == nullptr || !page->IsPageDisplayed()) continue;
        if (dynamic_cast<const UIMainMenu*>(page) == nullptr && dynamic_cast<const UIGame*>(page) == nullptr)
            return true;
    }
    return false;
}

// A label that fails this test is skipped entirely, so it takes neither a naming slot nor screen
// space.
bool Shows(const engine::TextLabel3D* label) {
    return label != nullptr && label->enabled() && !label->text().empty() &&
           label->gameObject().activeInHierarchy();
}
}  // namespace

// Linear between the two limits: at 8.5 the result is 1 - 3.5 / 7 = 0.5. The early returns keep it
// within 0 to 1.
float NameLabels::DistanceFade(float distance) {
    if (distance <= kFadeStart) return 1.0f;
    if (distance >= kFadeEnd) return 0.0f;
    return 1.0f - (distance - kFadeStart) / (kFadeEnd - kFadeStart);
}

// The min and max stop the last step at the target, so the opacity never swings around it. At 60
// frames a second a step is about 0.083.
void NameLabels::FadeTowards(engine::TextLabel3D& label, float target, float step) {
    const float now = label.opacity();
    label.SetOpacity(now < target ? std::min(target, now + step) : std::max(target, now - step));
}

NameLabels::View NameLabels::ViewOf(const engine::Camera& camera) {
    const engine::Transform& eye = camera.transform();
    return {camera.screenPoints(), eye.right(), eye.up()};
}

// The offsets follow the camera's own axes, so one projected corner is enough and the box is
// mirrored around the centre. A text 224 pixels wide at the measuring size is 4 line heights wide;
// at label size 0.5 its half width is (2 + 0.3) * 0.5 = 1.15 world units.
bool NameLabels::PlateOnScreen(const engine::TextLabel3D& label, const View& view, ScreenBox& box) {
    const float lineWidth = label.MeasuredWidth(kMeasurePixels) / kMeasurePixels;
    const float halfW = (lineWidth * 0.5f + kPlateHalfExtraWidth) * label.size();
    const float halfH = kPlateHalfHeight * label.size();
    const engine::Vector3 centre = label.transform().position();
    const engine::Vector3 c = view.toScreen(centre);
    // `box` keeps its old contents here, so callers must not use it after a false result.
    if (c.z <= 0.0f) return false;
    const engine::Vector3 corner = view.toScreen(centre + view.right * halfW + view.up * halfH);
    const float dx = std::abs(corner.x - c.x), dy = std::abs(corner.y - c.y);
    box = {c.x - dx, c.y - dy, c.x + dx, c.y + dy};
    return true;
}

void NameLabels::KeepOff(const engine::Graphic* control) {
    if (control == nullptr || !control->IsDrawn() || control->finalColor().a < kVisibleControlAlpha) return;
    engine::Vector2 c[4];
    control->GetScreenCorners(c);
    // Starts from a real corner and grows, so the order of the corners and any rotation do not
    // matter.
    ScreenBox box{c[0].x, c[0].y, c[0].x, c[0].y};
    for (const engine::Vector2& p : c) {
        box.x0 = std::min(box.x0, p.x);
        box.y0 = std::min(box.y0, p.y);
        box.x1 = std::max(box.x1, p.x);
        box.y1 = std::max(box.y1, p.y);
    }
    // Still scaled to nothing (popping in): nothing to cover yet.
    if (box.x1 - box.x0 < 1.0f || box.y1 - box.y0 < 1.0f) return;
    // A line of text covers its letters, not the whole rectangle it is centred in.
    if (const auto* text = dynamic_cast<const engine::Text*>(control)) {
        const float rectWidth = text->rectTransform().rect().width;
        if (rectWidth > 0.0f && text->preferredWidth() < rectWidth) {
            // The ratio converts layout units to screen pixels: a box 200 pixels wide, for a
            // rectangle of 400 and letters of 100, gives a half width of 25. Text wider than its
            // rectangle keeps the full box.
            const float half = 0.5f * (box.x1 - box.x0) * text->preferredWidth() / rectWidth;
            const float middle = 0.5f * (box.x0 + box.x1);
            box.x0 = middle - half;
            box.x1 = middle + half;
        }
    }
    placed_.push_back(box);
}

void NameLabels::AddPageControls() {
    KeepOff(UILevelNumberText::levelNumberText);
    if (UIController::instance == nullptr) return;
    for (const UIPage* page : UIController::instance->pages)
        if (page != nullptr && page->IsPageDisplayed())
            for (const engine::Graphic* control : page->LabelKeepOut()) KeepOff(control);
}

void NameLabels::LateUpdate() {
    PlayerBehaviour* player = PlayerBehaviour::instance;
    engine::TextLabel3D* own = player != nullptr ? player->nicknameText : nullptr;
    const bool pageOpen = FullScreenPageOpen();
    const float step = kFadeSpeed * engine::Time::unscaledDeltaTime();

    opponents_.clear();
    // Without a player, distances are measured from the world origin.
    const engine::Vector3 centre = player != nullptr ? player->transform().position() : engine::Vector3(0.0f);
    for (EnemyBehaviour* enemy : AIController::EnemiesList()) {
        if (enemy == nullptr || !Shows(enemy->nicknameText)) continue;
        const float distance = engine::vec::Distance(enemy->transform().position(), centre);
        opponents_.emplace_back(distance, enemy->nicknameText);
    }
    if (pageOpen) {
        // At once: a page coming in must not show a name through it even for a frame.
        if (own != nullptr) own->SetOpacity(0.0f);
        for (auto& [distance, label] : opponents_) label->SetOpacity(0.0f);
        return;
    }
    // The order is the priority: of two names that collide, the nearer opponent keeps its place.
    std::sort(opponents_.begin(), opponents_.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });

    const engine::Camera* camera = engine::Camera::main();
    // Nothing below moves the camera or changes the screen: one projection serves every plate.
    const View view = camera != nullptr ? ViewOf(*camera) : View{};
    placed_.clear();
    AddPageControls();
    ScreenBox box{};
    // The player's plate is added without an overlap test, so opponents give way to it and it
    // gives way to nothing.
    if (Shows(own)) {
        FadeTowards(*own, 1.0f, step);
        if (camera != nullptr && PlateOnScreen(*own, view, box)) placed_.push_back(box);
    }
    int named = 0;
    for (auto& [distance, label] : opponents_) {
        // Only accepted names count towards the limit, so one left out for overlap passes its slot
        // to the next opponent. Without a camera, distance and this limit alone decide.
        float target = named < kMaxOpponentLabels ? DistanceFade(distance) : 0.0f;
        if (target > 0.0f && camera != nullptr) {
            if (!PlateOnScreen(*label, view, box)) {
                target = 0.0f;
            } else {
                const bool overlaps = std::any_of(placed_.begin(), placed_.end(), [&](const ScreenBox& o) {
                    // Strict comparisons let plates touch: spans 0 to 10 and 10 to 20 do not
                    // overlap.
                    return box.x0 < o.x1 && o.x0 < box.x1 && box.y0 < o.y1 && o.y0 < box.y1;
                });
                if (overlaps) target = 0.0f;
            }
        }
        // A name claims its whole box and a full slot even when distance leaves it faint, such as
        // about 0.14 at distance 11.
        if (target > 0.0f) {
            placed_.push_back(box);
            ++named;
        }
        // Runs for rejected names too, so they fade out gradually. Their boxes are no longer
        // reserved meanwhile.
        FadeTowards(*label, target, step);
    }
}
