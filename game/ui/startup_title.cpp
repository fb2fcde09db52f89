#include "game/ui/startup_title.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "framework/startup/scene_loader.h"
#include "game/ui/ui_style.h"

namespace {

constexpr float kSqrt3 = 1.7320508f;
const engine::Color kBackdrop{0.04f, 0.06f, 0.16f, 1.0f};

float PanelAlpha() {
    const engine::GameObject* panel = Korvane::SceneLoader::FadePanel();
    if (panel == nullptr || !panel->activeInHierarchy()) return 0.0f;
    const auto* image = panel->GetComponent<engine::Image>();
    return image != nullptr ? image->color().a : 0.0f;
}

// A pointy-topped hexagon of circumradius `radius` centred at `pos`: three rectangles, each a side
// wide and the hexagon's width across the flats long, turned 60 degrees apart, cover exactly the
// hexagon.
void AddHexagon(engine::RectTransform& parent, engine::Vector2 pos, float radius,
                const engine::Color& color) {
    engine::RectTransform& hex = ui_style::Child("Hexagon", parent);
    ui_style::PlaceCentre(hex, pos, {kSqrt3 * radius, 2.0f * radius});
    for (int i = 0; i < 3; ++i) {
        engine::RectTransform& band = ui_style::Child("Band", hex);
        ui_style::PlaceCentre(band, {0.0f, 0.0f}, {radius, kSqrt3 * radius});
        band.SetLocalRotation(engine::quat::Euler(0.0f, 0.0f, 60.0f * static_cast<float>(i) + 30.0f));
        auto& image = band.gameObject().AddComponent<engine::Image>();
        image.SetColor(color);
        image.SetRaycastTarget(false);
    }
}

}  // namespace

bool StartupTitle::IsShowing() const {
    return gameObject().activeInHierarchy();
}

void StartupTitle::Update() {
    const float alpha = PanelAlpha();
    // Until the panel has gone dark the title holds at full strength; from then on it goes as the
    // panel goes, and it is gone for good once the panel is.
    if (alpha >= 0.999f) sawDark_ = true;
    if (!Korvane::SceneLoader::IsLoading() && (sawDark_ || alpha <= 0.0f)) {
        gameObject().SetActive(false);
        return;
    }
    if (group != nullptr) group->SetAlpha(sawDark_ ? alpha : 1.0f);
    shownSeconds_ += engine::Time::unscaledDeltaTime();
    if (logo != nullptr) {
        const float p = std::clamp(shownSeconds_ / kGrowSeconds, 0.0f, 1.0f);
        logo->SetLocalScale(engine::Vector3(0.85f + 0.15f * (1.0f - (1.0f - p) * (1.0f - p))));
    }
}

engine::Template StartupTitle::MakeTemplate() {
    return engine::Template(kTemplateName, [](engine::Transform* parent) -> engine::GameObject& {
        using namespace ui_style;
        engine::GameObject& root =
            engine::GameObject::CreateWith<engine::RectTransform>(kTemplateName, parent);
        root.AddComponent<engine::Canvas>().SetSortingOrder(kSortingOrder);
        root.AddComponent<engine::CanvasScaler>().SetMatchWidthOrHeight(0.5f);
        auto& rootRect = static_cast<engine::RectTransform&>(root.transform());

        engine::RectTransform& content = Child("Title", rootRect);
        Stretch(content);
        auto& group = content.gameObject().AddComponent<engine::CanvasGroup>();
        group.SetBlocksRaycasts(false);
        // Its own backdrop: nothing under the title shows through it, not the empty start-up scene,
        // not the consent panel that a first start opens at once (it appears as the title fades).
        engine::RectTransform& backdrop = Child("Backdrop", content);
        Stretch(backdrop);
        auto& shade = backdrop.gameObject().AddComponent<engine::Image>();
        shade.SetColor(kBackdrop);
        shade.SetRaycastTarget(false);

        // Three tiles of a storey, the lowest one smaller, dropping away: the game in one picture. Each
        // hexagon is opaque, as its three bands overlap.
        engine::RectTransform& logo = Child("Logo", content);
        PlaceCentre(logo, {0.0f, 170.0f}, {420.0f, 360.0f});
        // Pointy-topped tiles a little apart, as on a storey; the third sits a row lower and smaller.
        const float r = 92.0f;
        const float across = kSqrt3 * r + 12.0f;
        AddHexagon(logo, {-across * 0.5f, 0.75f * r}, r, {0.35f, 0.86f, 0.72f, 1.0f});
        AddHexagon(logo, {across * 0.5f, 0.75f * r}, r, {0.99f, 0.78f, 0.3f, 1.0f});
        AddHexagon(logo, {0.0f, -0.75f * r - 30.0f}, r * 0.86f, {0.95f, 0.43f, 0.41f, 1.0f});

        engine::RectTransform& name = Child("Name", content);
        PlaceCentre(name, {0.0f, -130.0f}, {1000.0f, 170.0f});
        AddTextShadow(AddText(name, kTitle, 128, engine::TextAnchor::MiddleCenter, kWhite), 8.0f);

        auto& title = root.AddComponent<StartupTitle>();
        title.group = &group;
        title.logo = &logo;
        return root;
    });
}

void StartupTitle::RegisterTemplate() {
    engine::Templates::Register(MakeTemplate());
}
