/*
 * Builds a full-screen video panel once and then mirrors the ads SDK's video state onto it by
 * polling. Ensure creates the hierarchy with the panel hidden; each Update reads the state, shows
 * or hides the panel and the claim button, and rewrites the countdown. The two buttons only send a
 * request to the SDK, and their effect on the screen comes back through a later Update. The
 * overlay therefore holds no video state of its own beyond the last number shown.
 */
#include "engine/ui/ad_video_overlay.h"

#include <cmath>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/world.h"
#include "engine/platform/ads/mobile_ads.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace engine {

AdVideoOverlay* AdVideoOverlay::instance = nullptr;

namespace {
// Registered during static initialisation, so that a static reset also forgets the overlay;
// otherwise Ensure could return a pointer kept from before the reset.
const bool kResetRegistered = [] {
    StaticReset::Register([] { AdVideoOverlay::instance = nullptr; });
    return true;
}();

// With both anchors on the parent's centre, the size delta is the full size and pos is the offset
// from that centre, in canvas units.
RectTransform& Centred(const std::string& name, Transform& parent, Vector2 pos, Vector2 size) {
    RectTransform& rect = CreateUIObject(name, &parent);
    rect.SetAnchorMin({0.5f, 0.5f});
    rect.SetAnchorMax({0.5f, 0.5f});
    rect.SetPivot({0.5f, 0.5f});
    rect.SetSizeDelta(size);
    rect.SetAnchoredPosition(pos);
    return rect;
}

Text& Caption(RectTransform& rect, const std::string& text, int size) {
    auto& label = rect.gameObject().AddComponent<Text>();
    label.SetBold(true);
    label.SetFontSize(size);
    label.SetAlignment(TextAnchor::MiddleCenter);
    label.SetHorizontalOverflow(HorizontalWrapMode::Overflow);
    label.SetVerticalOverflow(VerticalWrapMode::Overflow);
    label.SetColor(Color::white());
    // The caption lies over the button's face, so it stays out of raycasts and leaves the press to
    // the button.
    label.SetRaycastTarget(false);
    label.SetText(text);
    return label;
}

Button& RoundButton(const std::string& name, Transform& parent, const std::string& caption, Color color,
                    Vector2 pos, Vector2 size) {
    RectTransform& rect = Centred(name, parent, pos, size);
    auto& face = rect.gameObject().AddComponent<Image>();
    face.SetShape(ImageShape::RoundedRectangle);
    // A radius of half the height makes the ends semicircles: the claim button, 170 high, gets a
    // radius of 85 and a caption of size 68.
    face.SetCornerRadius(size.y * 0.5f);
    face.SetColor(color);
    auto& button = rect.gameObject().AddComponent<Button>();
    RectTransform& label = CreateUIObject("Caption", &rect);
    label.SetAnchorMin({0.0f, 0.0f});
    label.SetAnchorMax({1.0f, 1.0f});
    label.SetOffsetMin({0.0f, 0.0f});
    label.SetOffsetMax({0.0f, 0.0f});
    Caption(label, caption, static_cast<int>(size.y * 0.4f));
    return button;
}
}  // namespace

AdVideoOverlay& AdVideoOverlay::Ensure() {
    (void)kResetRegistered;
    // The pointer is the only guard against a second overlay; OnDestroy clears it, so a later call
    // builds a new one.
    if (instance != nullptr) return *instance;
    BuildScope scope;
    GameObject& root = GameObject::CreateWith<RectTransform>("Ad Video Overlay", nullptr);
    DontDestroyOnLoad(root);
    root.AddComponent<Canvas>().SetSortingOrder(kSortingOrder);
    auto& scaler = root.AddComponent<CanvasScaler>();
    scaler.SetReferenceResolution({1080.0f, 1920.0f});
    scaler.SetMatchWidthOrHeight(0.5f);
    auto& overlay = root.AddComponent<AdVideoOverlay>();
    instance = &overlay;

    RectTransform& panel = CreateUIObject("Video", &root.transform());
    // Anchors on opposite corners with zero offsets stretch the panel over the whole canvas at any
    // screen size.
    panel.SetAnchorMin({0.0f, 0.0f});
    panel.SetAnchorMax({1.0f, 1.0f});
    panel.SetOffsetMin({0.0f, 0.0f});
    panel.SetOffsetMax({0.0f, 0.0f});
    // Full screen and opaque, taking every tap, as a video ad does.
    panel.gameObject().AddComponent<Image>().SetColor({0.03f, 0.03f, 0.05f, 1.0f});
    Caption(Centred("Title", panel, {0.0f, 420.0f}, {900.0f, 120.0f}), "Video ad (simulated)", 64);
    overlay.countdown = &Caption(Centred("Countdown", panel, {0.0f, 120.0f}, {900.0f, 300.0f}), "", 200);
    Button& claim = RoundButton("ClaimRewardButton", panel, "Claim reward", {0.22f, 0.78f, 0.36f, 1.0f},
                                {0.0f, -600.0f}, {640.0f, 170.0f});
    AdVideoOverlay* self = &overlay;
    // The handler name is what HasListener matches, so renaming it breaks callers that look the
    // button up by handler.
    claim.AddListener("ClaimRewardButton", [self] { self->ClaimRewardButton(); });
    Button& close = RoundButton("CloseVideoButton", panel, "Close", {0.4f, 0.42f, 0.5f, 1.0f},
                                {360.0f, 820.0f}, {260.0f, 110.0f});
    close.AddListener("CloseVideoButton", [self] { self->CloseVideoButton(); });
    overlay.panel = &panel.gameObject();
    overlay.claimButton = &claim.gameObject();
    // Only the panel is hidden. The overlay component sits on the root, which stays active so that
    // Update can show the panel again.
    panel.gameObject().SetActive(false);
    return overlay;
}

bool AdVideoOverlay::IsShowing() const {
    return panel != nullptr && panel->activeSelf();
}

void AdVideoOverlay::Update() {
    ads::MobileAds* sdk = ads::MobileAds::InstanceIfExists();
    // Without an SDK a default-constructed state is used, and the rest of the method needs no
    // separate case.
    const ads::VideoState video = sdk != nullptr ? sdk->Video() : ads::VideoState{};
    if (panel != nullptr && panel->activeSelf() != video.showing) panel->SetActive(video.showing);
    if (!video.showing) {
        // No countdown yields -1 from a non-negative time, so the next video writes its first
        // number even if it equals the last one shown.
        shownSeconds_ = -1;
        return;
    }
    // The claim button follows the SDK's flag and not the countdown, so the SDK alone decides when
    // a reward can be claimed.
    if (claimButton != nullptr && claimButton->activeSelf() != video.rewardReady)
        claimButton->SetActive(video.rewardReady);
    // Rounding up keeps a number on screen until the time is used up: 4.2 shows 5, 0.3 shows 1,
    // and only 0 gives the ready text.
    const int seconds = static_cast<int>(std::ceil(video.secondsLeft));
    // The text is set only when the whole second changes, not on every frame.
    if (countdown != nullptr && seconds != shownSeconds_) {
        shownSeconds_ = seconds;
        countdown->SetText(seconds > 0 ? std::to_string(seconds) : std::string("Reward ready"));
        // The ready phrase is much longer than a number, so it gets the smaller size.
        countdown->SetFontSize(seconds > 0 ? 200 : 80);
    }
}

void AdVideoOverlay::OnDestroy() {
    // Another overlay may have become the current one; destroying this one must not clear that
    // pointer.
    if (instance == this) instance = nullptr;
}

// The panel is not hidden here: it goes once Update reads a state that is no longer showing.
void AdVideoOverlay::CloseVideoButton() {
    if (ads::MobileAds* sdk = ads::MobileAds::InstanceIfExists()) sdk->CloseVideo();
}

void AdVideoOverlay::ClaimRewardButton() {
    if (ads::MobileAds* sdk = ads::MobileAds::InstanceIfExists()) sdk->ClaimReward();
}

}  // namespace engine
