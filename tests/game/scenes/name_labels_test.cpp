// The names over the characters in the shipped scene: at the crowded start ring only a few,
// non-overlapping names show, the player's own always among them; no name covers the HUD; far
// opponents fade out; and an open result page hides every name at once.
#include "game/scenes/name_labels.h"

#include <vector>

#include "engine/core/game_object.h"
#include "engine/platform/platform.h"
#include "engine/render/camera.h"
#include "engine/render/glyph_atlas.h"
#include "engine/render/text_label_3d.h"
#include "engine/ui/text.h"
#include "game/characters/ai_controller.h"
#include "game/characters/enemy_behaviour.h"
#include "game/characters/player_behaviour.h"
#include "game/flow/level_controller.h"
#include "game/ui/ui_level_number_text.h"
#include "tests/app/game/game_run.h"

namespace {

using nlohmann::json;

class NameLabelsTest : public tt::test::GameRun {
protected:
    // The fatal checks here stop a test before its body runs if the menu never opens. The extra
    // second lets the names settle before a test reads them.
    void SetUp() override {
        ASSERT_TRUE(WaitForPage("UIMainMenu"));
        Send({{"cmd", "wait"}, {"seconds", 1.0}});
    }
    // Collects the labels in the order of the controller's enemy list. The pointers still belong
    // to the scene, so a test must not keep them past the enemies' lives.
    static std::vector<engine::TextLabel3D*> ShownOpponentNames() {
        std::vector<engine::TextLabel3D*> shown;
        for (EnemyBehaviour* enemy : AIController::EnemiesList())
            if (enemy->nicknameText->isVisible()) shown.push_back(enemy->nicknameText);
        return shown;
    }
};

TEST_F(NameLabelsTest, TheStartRingShowsAFewNamesThatDoNotOverlapThePlayersAmongThem) {
    // With no more opponents than the limit, the upper bound below would hold even if nothing were
    // hidden.
    ASSERT_GT(AIController::EnemiesList().size(), static_cast<size_t>(NameLabels::kMaxOpponentLabels));
    EXPECT_FLOAT_EQ(PlayerBehaviour::instance->nicknameText->opacity(), 1.0f);
    std::vector<engine::TextLabel3D*> shown = ShownOpponentNames();
    shown.push_back(PlayerBehaviour::instance->nicknameText);
    EXPECT_GE(shown.size(), 2u);
    // The extra one is the player's own label, added to the list just above and not counted
    // against the opponents' limit.
    EXPECT_LE(shown.size(), static_cast<size_t>(NameLabels::kMaxOpponentLabels) + 1);

    // Their lines of text, projected, never cross.
    const engine::Camera& camera = *engine::Camera::main();
    struct Box {
        float x0, y0, x1, y1;
    };
    std::vector<Box> boxes;
    for (const engine::TextLabel3D* label : shown) {
        // The width measured at 56 pixels, divided by 56, is the width in units of the letter
        // size. Half of that times the label's size is the half width in world units: a text
        // measuring 112 at size 0.5 gives 112 / 56 * 0.5 * 0.5 = 0.5.
        const float half =
            engine::GlyphAtlas::Shared().MeasureWidth(label->text(), 1, 56.0f) / 56.0f * 0.5f * label->size();
        const engine::Vector3 at = label->transform().position();
        const engine::Vector3 c = camera.WorldToScreenPoint(at);
        // One corner is enough, because the box is mirrored about the projected centre. The offset
        // runs along the camera's own right and up axes, so the box fits a label that faces the
        // camera.
        const engine::Vector3 e = camera.WorldToScreenPoint(at + camera.transform().right() * half +
                                                            camera.transform().up() * 0.5f * label->size());
        boxes.push_back({c.x - std::abs(e.x - c.x), c.y - std::abs(e.y - c.y), c.x + std::abs(e.x - c.x),
                         c.y + std::abs(e.y - c.y)});
    }
    for (size_t i = 0; i < boxes.size(); ++i)
        for (size_t j = i + 1; j < boxes.size(); ++j) {
            const Box& a = boxes[i];
            const Box& b = boxes[j];
            // Two boxes cross only if they overlap on both axes. The comparisons are strict, so
            // boxes that merely share an edge pass.
            EXPECT_FALSE(a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1)
                << shown[i]->text() << " over " << shown[j]->text();
        }
}

TEST_F(NameLabelsTest, NoNameShowsOverTheHudsCaption) {
    ASSERT_EQ(Send({{"cmd", "press"}, {"button", "TapToPlayButton"}})["ok"], true);
    ASSERT_TRUE(WaitForPage("UIGame"));
    Send({{"cmd", "wait"}, {"seconds", 1.0}});
    const engine::Text* caption = UILevelNumberText::levelNumberText;
    ASSERT_NE(caption, nullptr);
    ASSERT_TRUE(caption->IsDrawn());
    engine::Vector2 corners[4];
    caption->GetScreenCorners(corners);
    const float captionY = 0.5f * (corners[0].y + corners[1].y);

    // One opponent to name: the others parked far away.
    const engine::Vector3 player = PlayerBehaviour::instance->transform().position();
    for (EnemyBehaviour* enemy : AIController::EnemiesList()) {
        enemy->SetIsKinematic(true);
        // The opponent under test is parked here too, and standUnder brings it back. At three
        // times the end of the fade, distance alone hides the others, so they cannot compete with
        // it for a place.
        enemy->transform().SetPosition({player.x + 3.0f * NameLabels::kFadeEnd, player.y, player.z});
    }
    EnemyBehaviour* opponent = AIController::EnemiesList().front();
    // The label's offset from its opponent is taken once and reused for both positions, which
    // relies on it staying the same as the opponent moves.
    const engine::Vector3 label =
        opponent->nicknameText->transform().position() - opponent->transform().position();
    const float labelHeight = player.y + label.y;
    const engine::Camera& camera = *engine::Camera::main();
    // Stands the opponent where its name lands on that screen point.
    const auto standUnder = [&](engine::Vector2 screen) {
        const engine::Ray ray = camera.ScreenPointToRay(screen);
        // Finds where the ray through the screen point meets the horizontal plane at the label's
        // height. With the ray starting at height 10, falling 0.5 per unit, and the label at
        // height 2, t = (2 - 10) / -0.5 = 16.
        const float t = (labelHeight - ray.origin.y) / ray.direction.y;
        const engine::Vector3 at = ray.GetPoint(t);
        opponent->transform().SetPosition({at.x - label.x, at.y - label.y, at.z - label.z});
        Send({{"cmd", "step"}, {"frames", 30}});
        // Keeps the opponent near the player, so a hidden name cannot be put down to distance. It
        // has to be a non-fatal check, as a fatal one cannot return from a lambda that yields a
        // value.
        EXPECT_LT(engine::vec::Distance(at, player), NameLabels::kFadeStart + 1.0f);
        return opponent->nicknameText->opacity();
    };
    // Level with the caption's letters but left of them (and below the counters) the name shows:
    // the distance alone does not hide it.
    EXPECT_GT(standUnder({engine::Screen::width() * 0.12f, captionY}), 0.2f);
    EXPECT_FLOAT_EQ(standUnder({engine::Screen::width() * 0.5f, captionY}), 0.0f) << "over the caption";
}

TEST_F(NameLabelsTest, FarOpponentsFadeOutAndAResultPageHidesEveryNameAtOnce) {
    EXPECT_FLOAT_EQ(NameLabels::DistanceFade(NameLabels::kFadeStart), 1.0f);
    EXPECT_FLOAT_EQ(NameLabels::DistanceFade(NameLabels::kFadeEnd), 0.0f);
    EXPECT_GT(NameLabels::DistanceFade(0.5f * (NameLabels::kFadeStart + NameLabels::kFadeEnd)), 0.0f);

    ASSERT_EQ(Send({{"cmd", "press"}, {"button", "TapToPlayButton"}})["ok"], true);
    ASSERT_TRUE(WaitForPage("UIGame"));
    // Any opponent whose name shows now will do. Starting from a visible name proves that the
    // later hiding comes from the move.
    EnemyBehaviour* far = nullptr;
    for (EnemyBehaviour* enemy : AIController::EnemiesList())
        if (enemy->nicknameText->isVisible()) far = enemy;
    ASSERT_NE(far, nullptr);
    // Parked far from the player on a kinematic body, it stays there.
    far->SetIsKinematic(true);
    const engine::Vector3 at = PlayerBehaviour::instance->transform().position();
    far->transform().SetPosition({at.x + 2.0f * NameLabels::kFadeEnd, at.y, at.z});
    Send({{"cmd", "step"}, {"frames", 30}});
    EXPECT_FALSE(far->nicknameText->isVisible());

    for (EnemyBehaviour* enemy : AIController::EnemiesList()) {
        const engine::Vector3 p = enemy->transform().position();
        // One unit below the disable height puts every opponent out of the level, which ends it
        // and brings up the result page.
        enemy->transform().SetPosition({p.x, LevelController::DisableHeight() - 1.0f, p.z});
    }
    // The short step of a sixtieth of a second stops the wait close to the moment the page
    // appears, so a slow fade of the names would still be caught below.
    ASSERT_TRUE(WaitFor([](const json& s) { return s["displayed"] == json::array({"UIComplete"}); }, 5.0,
                        1.0 / 60.0));
    EXPECT_FALSE(PlayerBehaviour::instance->nicknameText->isVisible());
    EXPECT_TRUE(ShownOpponentNames().empty());
}

}  // namespace
