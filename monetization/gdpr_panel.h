// The consent panel: a modal window over every page, kept across scene loads. It opens by itself on
// the first start when consent is switched on and no choice is stored, and again from the settings
// panel's consent button. Its full-screen backdrop takes every tap, so nothing under it can be
// pressed while it is open. Choosing stores the state (AdsManager::SetGDPR), which starts the
// providers the first time.
//
// Stored true means "non-personalised ads" (requests carry npa=1), so "Decline" stores true and
// "Accept" stores false.
#pragma once

#include "engine/core/component.h"
#include "engine/core/template.h"

namespace engine {
class GameObject;
}

namespace Korvane {

class GDPRPanel : public engine::Behaviour {
public:
    static constexpr const char* kTemplateName = "GDPR Canvas";
    static constexpr int kSortingOrder = 960;

    static GDPRPanel* instance;

    engine::GameObject* panelObject = nullptr;

    static void OpenWindow();
    static void CloseWindow();
    static bool IsPanelOpened();

    // Button handlers.
    void OpenPrivacyLinkButton();
    void OpenTermsOfUseLinkButton();
    void SetGDPRStateButton(bool state);

    void Awake() override;
    void OnDestroy() override;

    static engine::Template MakeTemplate();
    static void RegisterTemplate();
};

}  // namespace Korvane
