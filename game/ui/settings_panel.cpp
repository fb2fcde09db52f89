#include "game/ui/settings_panel.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "game/ui/ui_page.h"
#include "game/ui/ui_style.h"

SettingsPanel* SettingsPanel::instance = nullptr;
bool SettingsPanel::IsPanelActive = false;

namespace {
const bool kResetRegistered = [] {
    engine::StaticReset::Register([] {
        SettingsPanel::instance = nullptr;
        SettingsPanel::IsPanelActive = false;
    });
    return true;
}();

const char* Flag(bool value) {
    return value ? "True" : "False";
}
}  // namespace

void SettingsPanel::Awake() {
    instance = this;
}

void SettingsPanel::OnDestroy() {
    if (instance != this) return;
    instance = nullptr;
    IsPanelActive = false;
}

void SettingsPanel::ShowPanel(bool immediately) {
    if (IsPanelActive) return;
    IsPanelActive = true;
    if (instance != nullptr) instance->mainRect.Show(immediately, 1.1f);
}

void SettingsPanel::HidePanel(bool immediately) {
    if (!IsPanelActive) return;
    IsPanelActive = false;
    if (instance == nullptr) return;
    instance->Hide(immediately);
    instance->mainRect.Hide(immediately, 1.1f);
}

void SettingsPanel::SettingsButton() {
    engine::Log::Info(std::string(Flag(isActiveSettingsButton)) + "  " + Flag(isAnimationActive));
    if (isAnimationActive) return;
    if (isActiveSettingsButton) {
        Hide(false);
    } else {
        Show();
    }
    isActiveSettingsButton = !isActiveSettingsButton;
    PlayButtonSound();
}

void SettingsPanel::Show() {}

void SettingsPanel::Hide(bool /*immediately*/) {
    isActiveSettingsButton = false;
}

SettingsPanel& SettingsPanel::Build(engine::Transform& parent) {
    using namespace ui_style;
    ButtonParts gear = MakeButton("SettingsButton", parent, "", kBlue, {120.0f, 120.0f});
    Place(*gear.rect, {1.0f, 1.0f}, {0.5f, 0.5f}, {-40.0f - 60.0f, -40.0f - 55.0f}, {120.0f, 120.0f});
    gear.face->SetCornerRadius(60.0f);
    engine::RectTransform& ring = Child("Gear", *gear.rect);
    Place(ring, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.0f, 2.0f}, {64.0f, 64.0f});
    auto& band = ring.gameObject().AddComponent<engine::Image>();
    band.SetShape(engine::ImageShape::Ring);
    band.SetRingThickness(16.0f);
    band.SetRaycastTarget(false);
    for (int i = 0; i < 8; ++i) {
        const float angle = static_cast<float>(i) * 45.0f;
        const float radians = angle * 3.14159265f / 180.0f;
        engine::RectTransform& tooth = Child("Tooth", ring);
        Place(tooth, {0.5f, 0.5f}, {0.5f, 0.5f}, {38.0f * std::cos(radians), 38.0f * std::sin(radians)},
              {20.0f, 20.0f});
        tooth.SetLocalEulerAngles({0.0f, 0.0f, angle});
        AddRounded(tooth, kWhite, 4.0f).SetRaycastTarget(false);
    }
    auto& panel = gear.rect->gameObject().AddComponent<SettingsPanel>();
    panel.mainRect = UIScalableObject(gear.rect);
    gear.rect->SetLocalScale(engine::Vector3(0.0f));
    gear.button->AddListener("SettingsButton", [&panel] { panel.SettingsButton(); });
    return panel;
}
