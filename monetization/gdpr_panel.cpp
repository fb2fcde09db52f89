/*
 * Builds the consent window in code and ties it to AdsManager, which holds the settings and the
 * stored choice. Awake publishes the component through the static instance pointer; the static
 * open, close and query calls go through that pointer, and without an instance they do nothing or
 * answer false. The link buttons read the settings at the moment of the press, not when the window
 * is built. A choice goes to AdsManager first, and only then does the window close.
 */
#include "monetization/gdpr_panel.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/world.h"
#include "engine/platform/platform.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "monetization/ads_manager.h"
#include "monetization/ads_ui.h"

namespace Korvane {

GDPRPanel* GDPRPanel::instance = nullptr;

namespace {
// The lambda runs during static initialisation and registers a callback that clears the instance
// pointer. Awake mentions the constant only to mark it as used.
const bool kResetRegistered = [] {
    engine::StaticReset::Register([] { GDPRPanel::instance = nullptr; });
    return true;
}();

// An empty link ends in a logged warning and never reaches the platform call. The second argument
// only words that warning, as in "no terms of use link in the ads settings".
void OpenLink(const std::string& url, const char* what) {
    if (url.empty()) {
        engine::Log::Warning(std::string("[AdsManager]: no ") + what + " link in the ads settings");
        return;
    }
    engine::Platform::OpenURL(url);
}
}  // namespace

void GDPRPanel::Awake() {
    (void)kResetRegistered;
    instance = this;
    // Only a panel at the top of the hierarchy asks to be kept; one built under a parent leaves
    // that to the parent.
    if (transform().parent() == nullptr) engine::DontDestroyOnLoad(gameObject());
    const auto& settings = AdsManager::Settings();
    // What counts is whether a choice exists, not its value: after "Accept" the stored state is
    // false, yet the panel stays closed on the next start.
    const bool ask = settings != nullptr && settings->isGDPREnabled && !AdsManager::IsGDPRStateExist();
    if (panelObject != nullptr) panelObject->SetActive(ask);
}

void GDPRPanel::OnDestroy() {
    // If a newer panel has already taken the pointer in its Awake, destroying the older one must
    // not clear it.
    if (instance == this) instance = nullptr;
}

void GDPRPanel::OpenWindow() {
    if (instance != nullptr && instance->panelObject != nullptr) instance->panelObject->SetActive(true);
}

void GDPRPanel::CloseWindow() {
    if (instance != nullptr && instance->panelObject != nullptr) instance->panelObject->SetActive(false);
}

bool GDPRPanel::IsPanelOpened() {
    return instance != nullptr && instance->panelObject != nullptr &&
           instance->panelObject->activeInHierarchy();
}

void GDPRPanel::OpenPrivacyLinkButton() {
    const auto& settings = AdsManager::Settings();
    // Missing settings are treated as an empty link, so both cases end in the same warning.
    OpenLink(settings != nullptr ? settings->privacyLink : std::string(), "privacy");
}

void GDPRPanel::OpenTermsOfUseLinkButton() {
    const auto& settings = AdsManager::Settings();
    OpenLink(settings != nullptr ? settings->termsOfUseLink : std::string(), "terms of use");
}

void GDPRPanel::SetGDPRStateButton(bool state) {
    AdsManager::SetGDPR(state);
    CloseWindow();
}

engine::Template GDPRPanel::MakeTemplate() {
    return engine::Template(kTemplateName, [](engine::Transform* parent) -> engine::GameObject& {
        using namespace AdsUi;
        engine::GameObject& root = OverlayCanvas(kTemplateName, parent, kSortingOrder);
        engine::RectTransform& panel = Child("GDPRPanel", root.transform());
        Blocker(panel);

        engine::RectTransform& card = Child("Card", panel);
        PlaceCentre(card, {0.0f, 0.0f}, {940.0f, 1180.0f});
        Rounded(card, kCard, 48.0f);

        // A shield: a rounded square turned on its corner under a disc.
        engine::RectTransform& shield = Child("Shield", card);
        PlaceCentre(shield, {0.0f, 440.0f}, {130.0f, 130.0f});
        Rounded(shield, kBlue, 30.0f).SetRaycastTarget(false);
        // Turned by 45 degrees, the 130-unit square is about 184 units from corner to corner.
        // Centred at 440 it reaches down to about 348, just clear of the title, whose top edge is
        // at 345.
        shield.SetLocalEulerAngles({0.0f, 0.0f, 45.0f});

        engine::RectTransform& title = Child("Title", card);
        PlaceCentre(title, {0.0f, 290.0f}, {840.0f, 110.0f});
        Label(title, "Your privacy", 72);
        engine::RectTransform& body = Child("Text", card);
        PlaceCentre(body, {0.0f, 120.0f}, {820.0f, 230.0f});
        Label(body,
              "Tumble Tiles shows a video when you ask for one. Accept to see ads picked for you, or "
              "decline to see ads that do not use your data. You can change this in the settings.",
              40, kInk, false);

        // The component sits on the root and not on the panel it shows and hides, so closing the
        // window leaves the component's own object active.
        auto& panelComponent = root.AddComponent<GDPRPanel>();
        panelComponent.panelObject = &panel.gameObject();
        GDPRPanel* self = &panelComponent;

        engine::Button& privacy = MakeButton("OpenPrivacyLinkButton", card, "Privacy policy", kGrey,
                                             {-215.0f, -70.0f}, {400.0f, 110.0f}, 40);
        privacy.AddListener("OpenPrivacyLinkButton", [self] { self->OpenPrivacyLinkButton(); });
        engine::Button& terms = MakeButton("OpenTermsOfUseLinkButton", card, "Terms of use", kGrey,
                                           {215.0f, -70.0f}, {400.0f, 110.0f}, 40);
        terms.AddListener("OpenTermsOfUseLinkButton", [self] { self->OpenTermsOfUseLinkButton(); });

        engine::Button& accept =
            MakeButton("AcceptButton", card, "Accept", kGreen, {0.0f, -250.0f}, {700.0f, 150.0f}, 60);
        accept.AddListener("SetGDPRStateButton(false)", [self] { self->SetGDPRStateButton(false); });
        engine::Button& decline =
            MakeButton("DeclineButton", card, "Decline", kGrey, {0.0f, -440.0f}, {700.0f, 130.0f}, 52);
        decline.AddListener("SetGDPRStateButton(true)", [self] { self->SetGDPRStateButton(true); });

        // The window is built closed; Awake or OpenWindow switches it on.
        panel.gameObject().SetActive(false);
        return root;
    });
}

void GDPRPanel::RegisterTemplate() {
    engine::Templates::Register(MakeTemplate());
}

}  // namespace Korvane
