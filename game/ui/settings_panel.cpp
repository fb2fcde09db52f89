/*
 * Builds the gear button and the column of round buttons under it, and opens or closes that column
 * on a click. Build reads the JSON content, creates the chosen animation, draws the icons from
 * canvas shapes and fills the panel's button list; Awake then gives each active button its place.
 * The gear and the column are shown separately: the static ShowPanel and HidePanel work on the
 * gear through `instance`, while Show and Hide run the column's coroutine. isAnimationActive
 * blocks clicks during a run, and isActiveSettingsButton remembers whether the column is open.
 */
#include "game/ui/settings_panel.h"

#include <fmt/format.h>

#include <cmath>

#include "engine/core/content.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "game/ui/settings_button_base.h"
#include "game/ui/ui_page.h"
#include "game/ui/ui_style.h"

SettingsPanel* SettingsPanel::instance = nullptr;
bool SettingsPanel::IsPanelActive = false;

namespace {
// The registered function puts both statics back to their starting values. A leftover true in
// IsPanelActive would make the next ShowPanel return without showing anything.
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

// A missing key leaves `out` alone and is no error. A number out of range has already been written
// to `out` when the check fails, which does no harm only because ReadContent throws its working
// copy away on any failure.
bool ReadEasing(engine::content::Fields& fields, const char* name, int& out) {
    if (!fields.Int(name, out, false)) return fields.ok();
    if (out < 0 || out >= Korvane::Ease::kTypeCount) {
        fields.Fail(name, "must be an easing number from 0 to 30");
        return false;
    }
    return true;
}

// A number of the file within its range.
void ReadRanged(engine::content::Fields& fields, const char* name, float& out, float low, float high) {
    // Read into a local so that a rejected number never reaches `out`.
    float value = out;
    if (!fields.Float(name, value, false)) return;
    // Written as a negated "inside" test so that NaN, which fails every comparison, is rejected
    // too.
    if (!(value >= low && value <= high)) {
        fields.Fail(name, fmt::format("{} is outside {}..{}", value, low, high));
        return;
    }
    out = value;
}

SettingsPanel::Content LoadContent() {
    nlohmann::json json;
    std::string error;
    SettingsPanel::Content read;
    if (!engine::content::ReadJson(SettingsPanel::kSettingsPath, json, error) ||
        !SettingsPanel::ReadContent(json, SettingsPanel::kSettingsPath, read, error)) {
        engine::Log::Error("[Settings Panel]: " + error + "; using built-in values");
        // One bad value drops the whole file: the result is a fresh Content, not a mix of read and
        // built-in values.
        return {};
    }
    return read;
}

}  // namespace

// Works on a copy of `out` and moves it back only when every field passed, so a failed read leaves
// the caller's values as they were. Keys the file lacks keep the value `out` came in with.
bool SettingsPanel::ReadContent(const nlohmann::json& json, const std::string& file, Content& out,
                                std::string& error) {
    Content read = out;
    engine::content::Fields fields(file, json);
    fields.String("animation", read.animation, false);
    ReadRanged(fields, "initialDelay", read.initialDelay, 0.0f, Content::kMaxSeconds);
    ReadRanged(fields, "elementDelay", read.elementDelay, 0.0f, Content::kMaxSeconds);
    ReadRanged(fields, "elementDuration", read.elementDuration, 0.0f, Content::kMaxSeconds);
    ReadRanged(fields, "offsetPosition", read.offsetPosition, -Content::kMaxDistance, Content::kMaxDistance);
    ReadEasing(fields, "showEasing", read.showEasing);
    ReadEasing(fields, "hideEasing", read.hideEasing);
    ReadRanged(fields, "xPanelPosition", read.xPanelPosition, -Content::kMaxDistance, Content::kMaxDistance);
    ReadRanged(fields, "yPanelPosition", read.yPanelPosition, -Content::kMaxDistance, Content::kMaxDistance);
    ReadRanged(fields, "elementSpace", read.elementSpace, -Content::kMaxDistance, Content::kMaxDistance);
    if (const nlohmann::json* links = fields.Array("links", false)) {
        // A list in the file replaces the earlier links instead of adding to them, so an empty
        // array means no link buttons, while a missing key keeps what was there.
        read.links.clear();
        for (const auto& link : *links) {
            if (!link.is_string()) {
                fields.Fail("links", "every entry must be a text (a URL)");
                break;
            }
            read.links.push_back(link.get<std::string>());
        }
    }
    // The name is checked only while nothing else has failed, so this message cannot take the
    // place of an earlier one.
    if (fields.ok() && read.animation != "SettingsScaleAnimation" &&
        read.animation != "SettingsPositionAnimation" && read.animation != "SettingsFadeAnimation")
        fields.Fail("animation",
                    "must be SettingsScaleAnimation, SettingsPositionAnimation or SettingsFadeAnimation");
    if (!fields.ok()) {
        error = fields.error();
        return false;
    }
    out = std::move(read);
    return true;
}

namespace {

// The shared elementDuration goes to whichever duration field the chosen kind has; offsetPosition
// matters to the sliding kind alone. The last branch takes every other name, but ReadContent lets
// only the scale animation's name get that far.
std::unique_ptr<SettingsAnimation> MakeAnimation(const SettingsPanel::Content& c) {
    std::unique_ptr<SettingsAnimation> animation;
    if (c.animation == "SettingsPositionAnimation") {
        auto position = std::make_unique<SettingsPositionAnimation>();
        position->elementMovementDuration = c.elementDuration;
        position->offsetPosition = c.offsetPosition;
        animation = std::move(position);
    } else if (c.animation == "SettingsFadeAnimation") {
        auto fade = std::make_unique<SettingsFadeAnimation>();
        fade->elementFadeDuration = c.elementDuration;
        animation = std::move(fade);
    } else {
        auto scale = std::make_unique<SettingsScaleAnimation>();
        scale->elementMovementDuration = c.elementDuration;
        animation = std::move(scale);
    }
    animation->initialDelay = c.initialDelay;
    animation->elementDelay = c.elementDelay;
    // The cast relies on ReadEasing having kept the number below kTypeCount.
    animation->showEasing = static_cast<Korvane::Ease::Type>(c.showEasing);
    animation->hideEasing = static_cast<Korvane::Ease::Type>(c.hideEasing);
    return animation;
}

// Icon parts, drawn with the canvas' shapes in white on the blue button face.
engine::RectTransform& Part(engine::Transform& parent, const char* name, engine::Vector2 pos,
                            engine::Vector2 size, float angle = 0.0f) {
    engine::RectTransform& rect = ui_style::Child(name, parent);
    // Anchor and pivot are both the centre, so `pos` is an offset from the middle of the parent
    // and a rotation turns the part in place.
    ui_style::Place(rect, {0.5f, 0.5f}, {0.5f, 0.5f}, pos, size);
    if (angle != 0.0f) rect.SetLocalEulerAngles({0.0f, 0.0f, angle});
    return rect;
}

void Block(engine::Transform& parent, const char* name, engine::Vector2 pos, engine::Vector2 size,
           float radius, float angle = 0.0f, const engine::Color& color = ui_style::kWhite) {
    // Icon parts take no raycasts, so a press on the icon still reaches the button beneath.
    ui_style::AddRounded(Part(parent, name, pos, size, angle), color, radius).SetRaycastTarget(false);
}

void Slash(engine::Transform& parent) {
    Block(parent, "Slash", {0.0f, 0.0f}, {12.0f, 96.0f}, 6.0f, 45.0f, ui_style::kRed);
}

// Builds the speaker by covering: later parts draw over earlier ones, and the "Cut" blocks use the
// face's blue to erase. The order of the calls is therefore part of the picture, and a different
// face colour needs the same colour in the cuts.
void Speaker(engine::Transform& parent, bool on) {
    Block(parent, "Body", {-18.0f, 0.0f}, {20.0f, 26.0f}, 3.0f);
    Block(parent, "Cone", {-8.0f, 0.0f}, {30.0f, 30.0f}, 4.0f, 45.0f);
    // The turned 30-unit square spans about x -29 to 13. This block covers x -42 to -18, which
    // removes the left tip but also part of the body, so Body2 draws the body again.
    Block(parent, "ConeCut", {-30.0f, 0.0f}, {24.0f, 46.0f}, 0.0f, 0.0f, ui_style::kBlue);
    Block(parent, "Body2", {-22.0f, 0.0f}, {16.0f, 26.0f}, 3.0f);
    if (on) {
        auto& wave = Part(parent, "Wave", {10.0f, 0.0f}, {46.0f, 46.0f});
        auto& ring = wave.gameObject().AddComponent<engine::Image>();
        ring.SetShape(engine::ImageShape::Ring);
        ring.SetRingThickness(6.0f);
        ring.SetRaycastTarget(false);
        // The ring spans x -13 to 33 and this block covers -23 to 11, leaving the right-hand arc
        // as the sound wave. It also hides much of the cone, so cone, cut and body are drawn once
        // more on top.
        Block(parent, "WaveCut", {-6.0f, 0.0f}, {34.0f, 60.0f}, 0.0f, 0.0f, ui_style::kBlue);
        Block(parent, "Cone2", {-8.0f, 0.0f}, {30.0f, 30.0f}, 4.0f, 45.0f);
        Block(parent, "ConeCut2", {-30.0f, 0.0f}, {24.0f, 46.0f}, 0.0f, 0.0f, ui_style::kBlue);
        Block(parent, "Body3", {-22.0f, 0.0f}, {16.0f, 26.0f}, 3.0f);
    } else {
        Slash(parent);
    }
}

void Phone(engine::Transform& parent, bool on) {
    Block(parent, "Case", {0.0f, 0.0f}, {34.0f, 56.0f}, 7.0f);
    Block(parent, "Screen", {0.0f, 2.0f}, {24.0f, 40.0f}, 3.0f, 0.0f, ui_style::kBlue);
    if (on) {
        for (const float x : {-28.0f, 28.0f}) {
            Block(parent, "Buzz", {x, 8.0f}, {6.0f, 18.0f}, 3.0f);
            // The outer bars sit at x 39.2 on either side, lower than the inner ones at 28, which
            // staggers the pair.
            Block(parent, "Buzz", {x * 1.4f, -6.0f}, {6.0f, 18.0f}, 3.0f);
        }
    } else {
        Slash(parent);
    }
}

void Shield(engine::Transform& parent) {
    Block(parent, "Top", {0.0f, 8.0f}, {46.0f, 34.0f}, 6.0f);
    Block(parent, "Point", {0.0f, -6.0f}, {34.0f, 34.0f}, 6.0f, 45.0f);
    Block(parent, "Tick", {-5.0f, 2.0f}, {6.0f, 16.0f}, 3.0f, 45.0f, ui_style::kBlue);
    Block(parent, "Tick2", {5.0f, 5.0f}, {6.0f, 26.0f}, 3.0f, -35.0f, ui_style::kBlue);
}

void Page(engine::Transform& parent, bool lock) {
    Block(parent, "Sheet", {0.0f, 0.0f}, {44.0f, 58.0f}, 5.0f);
    // The lines sit at y 14, 2 and -10, which leaves the bottom of the sheet free for the lock or
    // the signature at -18.
    for (int i = 0; i < 3; ++i)
        Block(parent, "Line", {0.0f, 14.0f - static_cast<float>(i) * 12.0f}, {28.0f, 5.0f}, 2.0f, 0.0f,
              ui_style::kBlue);
    // The privacy page carries a small lock, the terms page a signature line.
    if (lock) {
        Block(parent, "Lock", {12.0f, -18.0f}, {16.0f, 12.0f}, 2.0f, 0.0f, ui_style::kInk);
    } else {
        Block(parent, "Sign", {0.0f, -18.0f}, {28.0f, 5.0f}, 2.0f, 0.0f, ui_style::kInk);
    }
}

struct ColumnButton {
    engine::RectTransform* rect;
    engine::Button* button;
};

ColumnButton MakeColumnButton(const std::string& name, engine::Transform& column) {
    ui_style::ButtonParts parts = ui_style::MakeButton(name, column, "", ui_style::kBlue, {110.0f, 110.0f});
    ui_style::Place(*parts.rect, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.0f, 0.0f}, {110.0f, 110.0f});
    // Half of the 110-unit side, which turns the square face into a circle.
    parts.face->SetCornerRadius(55.0f);
    return {parts.rect, parts.button};
}

// Builds both icons once, each on its own full-size child, and hands them to the toggle as
// activeSprite and disableSprite. Clicks then only switch the children; the first choice between
// them is made when Init calls ShowState.
template <typename Toggle>
Toggle& MakeToggle(const char* name, engine::Transform& column, void (*icon)(engine::Transform&, bool)) {
    ColumnButton made = MakeColumnButton(name, column);
    auto& toggle = made.rect->gameObject().template AddComponent<Toggle>();
    toggle.rectTransform = made.rect;
    toggle.imageRef = &made.rect->gameObject();
    engine::RectTransform& on = Part(*made.rect, "On", {0.0f, 0.0f}, {110.0f, 110.0f});
    icon(on, true);
    engine::RectTransform& off = Part(*made.rect, "Off", {0.0f, 0.0f}, {110.0f, 110.0f});
    icon(off, false);
    toggle.activeSprite = &on.gameObject();
    toggle.disableSprite = &off.gameObject();
    // The listener holds a reference to the component, so the toggle must live as long as the
    // button can be clicked.
    made.button->AddListener(name, [&toggle] { toggle.OnClick(); });
    return toggle;
}
}  // namespace

// Reads the buttons, the animation and the column's measures, so Build's assignments have to be in
// place before this runs. The column starts closed, with every button switched off.
void SettingsPanel::Awake() {
    (void)kResetRegistered;
    instance = this;
    for (SettingsButtonBase* button : settingsButtonsInfo)
        if (button != nullptr) button->gameObject().SetActive(false);
    if (settingsAnimation != nullptr) {
        // Init comes first because AddExtraComponents loops over the list that Init copies.
        settingsAnimation->Init(*this);
        settingsAnimation->AddExtraComponents();
    }
    // One entry per button, inactive and missing ones included, because the animations look a
    // place up by the button's index in the full list.
    buttonPositions.assign(settingsButtonsInfo.size(), engine::Vector2(0.0f, 0.0f));
    float y = yPanelPosition;
    for (std::size_t i = 0; i < settingsButtonsInfo.size(); ++i) {
        SettingsButtonBase* button = settingsButtonsInfo[i];
        if (button == nullptr) {
            engine::Log::Error("[Settings Panel]: Button reference is missing!");
            continue;
        }
        button->Init(static_cast<int>(i), *this);
        if (!button->IsActive()) continue;
        buttonPositions[i] = {xPanelPosition, y};
        if (button->rectTransform != nullptr) button->rectTransform->SetAnchoredPosition(buttonPositions[i]);
        // Only a placed button moves y on, so an inactive one leaves no gap. Starting at y -120
        // with a space of 120, three buttons whose middle one is inactive end up at -120 and -240.
        y -= elementSpace;
    }
}

void SettingsPanel::OnDestroy() {
    // If a newer panel has already taken over `instance`, destroying the old one must not clear
    // the new one's state.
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
    // The column is a sibling of the gear, not its child, and mainRect covers the gear alone, so
    // the buttons have to be put away separately.
    instance->Hide(immediately);
    instance->mainRect.Hide(immediately, 1.1f);
}

void SettingsPanel::SettingsButton() {
    engine::Log::Info(std::string(Flag(isActiveSettingsButton)) + "  " + Flag(isAnimationActive));
    // Clicks during a run are dropped, not queued. The flag falls when the routine calls back or
    // when the column is hidden at once.
    if (isAnimationActive) return;
    // Hide clears the flag itself; flipping after it would mark a closed column open.
    const bool open = !isActiveSettingsButton;
    if (isActiveSettingsButton) {
        Hide(false);
    } else {
        Show();
    }
    isActiveSettingsButton = open;
    PlayButtonSound();
}

// Stopping the coroutine only prevents further buttons from starting; tweens already under way
// have to be stopped one by one. A stopped routine never gets to its callback, so the caller must
// set isAnimationActive itself, as Show and Hide do.
void SettingsPanel::StopAnimationRoutine() {
    if (animationRoutine_) StopCoroutine(animationRoutine_);
    animationRoutine_ = {};
    for (SettingsButtonBase* button : settingsButtonsInfo)
        if (button != nullptr) button->StopAnimation();
}

void SettingsPanel::Show() {
    if (settingsAnimation == nullptr) return;
    StopAnimationRoutine();
    // Raised before the routine starts, so a run that ends at once can clear it without being
    // overwritten here.
    isAnimationActive = true;
    // The callback may run after the panel is gone, so it goes through a Ref and checks it instead
    // of capturing `this`.
    engine::Ref<SettingsPanel> self(this);
    animationRoutine_ = StartCoroutine(settingsAnimation->Show([self] {
        if (SettingsPanel* panel = self.get()) panel->isAnimationActive = false;
    }));
}

void SettingsPanel::Hide(bool immediately) {
    // A show still running would switch buttons back on behind the hide.
    StopAnimationRoutine();
    // The immediate way, also taken without an animation, switches the buttons off but leaves
    // their scale, position and alpha as they are; the next ShowButton sets the starting values
    // its tween needs.
    if (immediately || settingsAnimation == nullptr) {
        for (auto it = settingsButtonsInfo.rbegin(); it != settingsButtonsInfo.rend(); ++it)
            if (*it != nullptr) (*it)->gameObject().SetActive(false);
        isAnimationActive = false;
    } else {
        isAnimationActive = true;
        engine::Ref<SettingsPanel> self(this);
        animationRoutine_ = StartCoroutine(settingsAnimation->Hide([self] {
            if (SettingsPanel* panel = self.get()) panel->isAnimationActive = false;
        }));
    }
    // Cleared as the hide begins, not when it ends; until then isAnimationActive keeps clicks out.
    isActiveSettingsButton = false;
}

SettingsPanel& SettingsPanel::Build(engine::Transform& parent) {
    using namespace ui_style;
    ButtonParts gear = MakeButton("SettingsButton", parent, "", kBlue, {120.0f, 120.0f});
    // Measured from the parent's top right corner to the gear's centre: 100 left and 95 down. With
    // a 120-unit gear that leaves 40 units free at the right and 35 at the top.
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
        // Tooth centres lie on a circle of radius 38; the one at 45 degrees is at about (26.9,
        // 26.9). The ring's outer radius is 32 and a tooth reaches from 28 to 48, so the two
        // overlap and show no gap.
        Place(tooth, {0.5f, 0.5f}, {0.5f, 0.5f}, {38.0f * std::cos(radians), 38.0f * std::sin(radians)},
              {20.0f, 20.0f});
        tooth.SetLocalEulerAngles({0.0f, 0.0f, angle});
        AddRounded(tooth, kWhite, 4.0f).SetRaycastTarget(false);
    }

    // The column hangs under the gear, wherever the menu puts it.
    engine::RectTransform& column = Child("SettingsColumn", parent);
    // A rectangle of no size at the gear's own anchor and position, so the column positions from
    // the content are offsets from the gear's centre.
    Place(column, gear.rect->anchorMin(), {0.5f, 0.5f}, gear.rect->anchoredPosition(), {0.0f, 0.0f});

    const Content content = LoadContent();
    auto& panel = gear.rect->gameObject().AddComponent<SettingsPanel>();
    panel.settingsAnimation = MakeAnimation(content);
    panel.xPanelPosition = content.xPanelPosition;
    panel.yPanelPosition = content.yPanelPosition;
    panel.elementSpace = content.elementSpace;

    // The order of these pushes is the order of the column: Awake hands out places along it, Show
    // follows it and Hide runs it backwards.
    panel.settingsButtonsInfo.push_back(
        &MakeToggle<SettingsSoundToggleButton>("SettingsSoundToggleButton", column, Speaker));
    panel.settingsButtonsInfo.push_back(
        &MakeToggle<SettingsVibrationToggleButton>("SettingsVibrationToggleButton", column, Phone));

    ColumnButton consent = MakeColumnButton("SettingsGDPRButton", column);
    auto& gdpr = consent.rect->gameObject().AddComponent<SettingsGDPRButton>();
    gdpr.rectTransform = consent.rect;
    Shield(*consent.rect);
    consent.button->AddListener("SettingsGDPRButton", [&gdpr] { gdpr.OnClick(); });
    panel.settingsButtonsInfo.push_back(&gdpr);

    for (std::size_t i = 0; i < content.links.size(); ++i) {
        // The index this button will have in the list, used to give each link's listener its own
        // name. Three buttons come before the links, so the first is "SettingsLinkButton(3)".
        const int index = static_cast<int>(panel.settingsButtonsInfo.size());
        ColumnButton made = MakeColumnButton("SettingsLinkButton", column);
        auto& link = made.rect->gameObject().AddComponent<SettingsLinkButton>();
        link.rectTransform = made.rect;
        link.url = content.links[i];
        // The first link of the content gets the lock icon and the rest get the signature line, so
        // the order in the file decides which page looks like the privacy page.
        Page(*made.rect, i == 0);
        made.button->AddListener("SettingsLinkButton(" + std::to_string(index) + ")",
                                 [&link] { link.OnClick(); });
        panel.settingsButtonsInfo.push_back(&link);
    }

    panel.mainRect = UIScalableObject(gear.rect);
    // The gear starts at scale 0, invisible until ShowPanel brings it in through mainRect.
    gear.rect->SetLocalScale(engine::Vector3(0.0f));
    gear.button->AddListener("SettingsButton", [&panel] { panel.SettingsButton(); });
    return panel;
}
