/*
 * Routes ad requests to the provider chosen in the settings and brings the answers back on the
 * main thread. Init keeps the settings, maps the selected providers to their handlers and starts
 * them, unless consent is required and not yet stored; SetGDPR then starts them later. A coroutine
 * retries until the selected providers are ready and requests the first rewarded video. Answers
 * are queued under a mutex and run by Update, which a hosted component calls each frame. All other
 * state sits in one unlocked struct.
 */
#include "monetization/ads_manager.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <utility>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/template.h"
#include "engine/core/world.h"
#include "engine/platform/key_value_store.h"
#include "framework/message/floating_message.h"
#include "framework/startup/initialiser.h"
#include "framework/tween/tween.h"
#include "monetization/ad_event_executor.h"
#include "monetization/ads_manager_init_module.h"
#include "monetization/providers/ads_dummy_controller.h"
#include "monetization/providers/dummy_handler.h"
#include "monetization/providers/provider_table.h"

namespace Korvane {

AdsManager::OnAdsModuleInitializedCallback AdsManager::OnAdsModuleInitializedEvent;
AdsManager::AdsEvent AdsManager::OnRewardedAdLoadedEvent;
AdsManager::AdsEvent AdsManager::OnRewardedAdLoadFailedEvent;
AdsManager::AdsEvent AdsManager::OnRewardedAdDisplayedEvent;
AdsManager::AdsEvent AdsManager::OnRewardedAdHiddenEvent;
AdsManager::AdsEvent AdsManager::OnRewardedAdReceivedRewardEvent;

namespace {

// Everything the front remembers between calls, kept in one struct so that ResetStatics can drop
// it by assigning a fresh one.
struct FrontState {
    std::shared_ptr<const AdsData> settings;
    std::string dummyCanvasPrefab;
    bool isModuleInitialized = false;
    // Set when LoadFirstAds has passed its checks and made its request; it doesn't say that an ad
    // has arrived.
    bool isFirstAdLoaded = false;
    std::int32_t initAttemps = 0;
    // Built on first use, in table order (the test provider, then the network provider).
    std::vector<std::unique_ptr<AdvertisingHandler>> advertisingModules;
    // Plain pointers into the handlers owned by advertisingModules above, so the two must be
    // cleared together. Holds only types that some placement selects.
    std::map<AdvertisingModules, AdvertisingHandler*> advertisingActiveModules;
    RewardedVideoCallback rewardedVideoCallback;
    // True from a show request until its first answer; ExecuteRewardVideoCallback uses it to let
    // one answer through per show.
    bool waitingForRewardVideoCallback = false;
    InterstitialCallback interstitalCallback;
    engine::Ref<AdEventExecutor> executor;
};

// The one piece of the front that other threads touch.
struct MainThreadQueue {
    // Guards both members below; it is never held while a step runs.
    std::mutex lock;
    std::vector<SimpleCallback> mainThreadEvents;
    int mainThreadEventsCount = 0;
};

// A function-local static is built on first call, so the state is ready even for code that runs
// during static initialisation.
FrontState& State() {
    static FrontState state;
    return state;
}

MainThreadQueue& Queue() {
    static MainThreadQueue queue;
    return queue;
}

const bool kResetRegistered = [] {
    engine::StaticReset::Register([] { AdsManager::ResetStatics(); });
    return true;
}();

// An empty table means not built yet, so after ResetStatics the next call makes new handlers.
std::vector<std::unique_ptr<AdvertisingHandler>>& Table() {
    (void)kResetRegistered;
    FrontState& state = State();
    if (state.advertisingModules.empty()) state.advertisingModules = MakeProviderTable();
    return state.advertisingModules;
}

bool SystemLogs() {
    const auto& settings = State().settings;
    return settings != nullptr && settings->systemLogs;
}

void LogInfo(const std::string& message) {
    if (SystemLogs()) engine::Log::Info(message);
}

void LogWarning(const std::string& message) {
    if (SystemLogs()) engine::Log::Warning(message);
}

// Without settings this is Disable, which is never in the active map, so shows, requests and
// loaded checks all find no handler.
AdvertisingModules RewardedType() {
    const auto& settings = State().settings;
    return settings != nullptr ? settings->rewardedVideoType : AdvertisingModules::Disable;
}

const char* Flag(bool value) {
    return value ? "True" : "False";
}

// Something must drain the queue on the main thread, or a caller would wait forever: the start-up
// object normally hosts the executor; without one (no ads module in the list, a test bringing the
// front up alone) it gets a persistent object of its own.
void EnsureEventExecutor() {
    // Safe to call repeatedly: while the executor lives, nothing is added. The show methods call
    // it as well as Init, since they may be used before Init and still owe their caller an answer.
    FrontState& state = State();
    if (state.executor) return;
    engine::GameObject* host = Initialiser::InitialiserGameObject();
    if (host == nullptr) {
        host = &engine::GameObject::Create("Ads Event Executor");
        engine::DontDestroyOnLoad(*host);
    }
    state.executor = engine::Ref<AdEventExecutor>(&host->AddComponent<AdEventExecutor>());
}

}  // namespace

bool& AdsManager::isModuleInitialized() {
    return State().isModuleInitialized;
}

// Runs once per reset. The order matters: the settings are stored before anything asks for them,
// the executor exists before a provider can queue a step, and the active map is filled before the
// dummy controller and InitModules look handlers up.
void AdsManager::Init(const AdsManagerInitModule& module, bool loadOnStart) {
    FrontState& state = State();
    if (state.isModuleInitialized) {
        engine::Log::Warning("[AdsManager]: Module already exists!");
        return;
    }
    state.isFirstAdLoaded = false;
    // Set before the settings check, so a second Init is refused even when the first had no
    // settings.
    state.isModuleInitialized = true;
    state.initAttemps = 0;
    state.settings = module.settings;
    state.dummyCanvasPrefab = module.dummyCanvasPrefab;
    if (state.settings == nullptr) {
        engine::Log::Error("[AdsManager]: Settings don't exist!");
        return;
    }

    EnsureEventExecutor();

    state.advertisingActiveModules.clear();
    // Handlers that no placement selects stay in the table but out of the map, and so are never
    // initialised. A provider selected for all three placements still gets one entry and one
    // start.
    for (const auto& handler : Table())
        if (IsModuleEnabled(handler->ModuleType()))
            state.advertisingActiveModules[handler->ModuleType()] = handler.get();

    if (SystemLogs()) {
        const std::pair<const char*, AdvertisingModules> placements[] = {
            {"[AdsManager]: Banner type (", state.settings->bannerType},
            {"[AdsManager]: Interstitial type (", state.settings->interstitialType},
            {"[AdsManager]: Rewarded Video type (", state.settings->rewardedVideoType},
        };
        // A selected type is enabled by definition, so one that is missing from the map has no
        // handler in the provider table.
        for (const auto& [text, type] : placements)
            if (type != AdvertisingModules::Disable && !IsModuleActive(type))
                engine::Log::Warning(std::string(text) + ToString(type) + ") is selected, but isn't active!");
    }

    // Comes before InitModules so that the test provider already has its controller when its own
    // Init runs.
    if (IsModuleEnabled(AdvertisingModules::Dummy)) SetUpDummyController(state.dummyCanvasPrefab);

    // With consent required and no stored answer, no provider starts here; SetGDPR finds them
    // uninitialised and starts them. A stored refusal counts as an answer and doesn't hold them
    // back.
    if (!state.settings->isGDPREnabled || IsGDPRStateExist()) InitModules();

    if (loadOnStart) Tween::InvokeCoroutine(TryToLoadAdsCoroutine());
}

void AdsManager::SetUpDummyController(const std::string& templateName) {
    const engine::Template* tmpl = templateName.empty() ? nullptr : engine::Templates::Find(templateName);
    // Only the default name has a built-in fallback, registered on demand when the lookup fails.
    // Another unknown name, or an empty one, ends in the error below.
    if (tmpl == nullptr && templateName == AdsManagerInitModule::kDefaultDummyCanvas) {
        AdsDummyController::RegisterTemplate();
        tmpl = engine::Templates::Find(templateName);
    }
    AdsDummyController* controller = nullptr;
    if (tmpl != nullptr) {
        engine::GameObject& copy =
            engine::Instantiate(*tmpl, engine::Vector3(0.0f), engine::Quaternion(1.0f, 0.0f, 0.0f, 0.0f));
        copy.transform().SetLocalScale(engine::Vector3(1.0f));
        controller = copy.GetComponentInChildren<AdsDummyController>(true);
    }
    if (controller == nullptr) {
        engine::Log::Error("[AdsManager]: Dummy controller can't be null!");
        return;
    }
    controller->Init(State().settings);
    // GetHandler gives nullptr when the test provider isn't active, and a dynamic_cast of nullptr
    // is nullptr, so the one check covers that and a handler of another type.
    if (auto* dummy = dynamic_cast<DummyHandler*>(GetHandler(AdvertisingModules::Dummy)))
        dummy->SetDummyController(controller);
}

void AdsManager::TryToLoadFirstAds() {
    if (!State().isModuleInitialized || State().settings == nullptr) return;
    Tween::InvokeCoroutine(TryToLoadAdsCoroutine());
}

// Waits one second, then tries until LoadFirstAds succeeds. The number of tries has no limit;
// INIT_ATTEMPTS_AMOUNT caps the length of a pause, not the count.
engine::Routine AdsManager::TryToLoadAdsCoroutine() {
    co_await engine::WaitForSeconds{1.0f};
    while (!LoadFirstAds()) {
        // The counter starts at 0, so the pause after the first failure is 1 s, after the second
        // min(2, INIT_ATTEMPTS_AMOUNT), and so on up to the cap.
        const std::int32_t attempts = State().initAttemps;
        co_await engine::WaitForSeconds{static_cast<float>(std::min(attempts + 1, INIT_ATTEMPTS_AMOUNT))};
        ++State().initAttemps;
    }
    LogInfo("[AdsManager]: First ads have loaded!");
}

// True means the retry loop can stop. It returns true at once after the first success, so a second
// coroutine started by TryToLoadFirstAds makes no second request.
bool AdsManager::LoadFirstAds() {
    FrontState& state = State();
    if (state.isFirstAdLoaded) return true;
    if (state.settings == nullptr) return false;
    if (state.settings->isGDPREnabled && !IsGDPRStateExist()) return false;
    // Every selected placement must have an initialised provider, so a banner provider that isn't
    // ready also holds back the rewarded video. Placements set to Disable are passed over.
    for (const AdvertisingModules type :
         {state.settings->bannerType, state.settings->interstitialType, state.settings->rewardedVideoType})
        if (type != AdvertisingModules::Disable && !IsModuleInititalized(type)) return false;
    if (state.settings->rewardedVideoType != AdvertisingModules::Disable) RequestRewardBasedVideo();
    state.isFirstAdLoaded = true;
    return true;
}

void AdsManager::InitModules() {
    // Copied: a provider's start may not change the map, but a copy costs nothing here.
    const auto active = State().advertisingActiveModules;
    for (const auto& [type, handler] : active) InitModule(type);
}

// Starts one active handler. The start may finish later, so callers ask IsModuleInititalized
// instead of relying on this call having returned.
void AdsManager::InitModule(AdvertisingModules module) {
    AdvertisingHandler* handler = GetHandler(module);
    if (handler == nullptr) {
        LogWarning(std::string("[AdsManager]: Module ") + ToString(module) + " is disabled!");
        return;
    }
    handler->Init(State().settings);
    LogInfo(std::string("[AdsManager]: Module ") + ToString(module) + " trying to initialize!");
}

const std::shared_ptr<const AdsData>& AdsManager::Settings() {
    return State().settings;
}

void AdsManager::ShowRewardBasedVideo(RewardedVideoCallback callback, bool showErrorMessage) {
    ShowRewardBasedVideo(RewardedType(), std::move(callback), showErrorMessage);
}

void AdsManager::ShowRewardBasedVideo(AdvertisingModules module, RewardedVideoCallback callback,
                                      bool showErrorMessage) {
    EnsureEventExecutor();
    FrontState& state = State();
    // Stored before the handler is called, because ExecuteRewardVideoCallback drops an answer when
    // no callback is stored or the waiting flag is off.
    state.rewardedVideoCallback = callback;
    state.waitingForRewardVideoCallback = true;
    AdvertisingHandler* handler = GetHandler(module);
    if (handler != nullptr && handler->IsRewardedVideoLoaded()) {
        handler->ShowRewardedVideo(std::move(callback));
        return;
    }
    // Goes through the queue like any other answer, so the caller's callback runs in a later drain
    // and not inside this call.
    ExecuteRewardVideoCallback(false);
    if (showErrorMessage) FloatingMessage::ShowMessage(kNetworkErrorMessage, 1.0f);
}

bool AdsManager::IsRewardBasedVideoLoaded() {
    return IsRewardBasedVideoLoaded(RewardedType());
}

bool AdsManager::IsRewardBasedVideoLoaded(AdvertisingModules module) {
    AdvertisingHandler* handler = GetHandler(module);
    return handler != nullptr && handler->IsRewardedVideoLoaded();
}

void AdsManager::RequestRewardBasedVideo() {
    RequestRewardBasedVideo(RewardedType());
}

void AdsManager::RequestRewardBasedVideo(AdvertisingModules module) {
    AdvertisingHandler* handler = GetHandler(module);
    // An ad that is already loaded is kept, so repeated requests don't replace it.
    if (handler == nullptr || handler->IsRewardedVideoLoaded()) return;
    handler->RequestRewardedVideo();
}

// Delivers the first result of a show and ignores later ones: if true is followed by false for the
// same show, the flag is already off and only true reaches the caller. With no show pending,
// nothing is queued.
void AdsManager::ExecuteRewardVideoCallback(bool result) {
    FrontState& state = State();
    if (!state.rewardedVideoCallback || !state.waitingForRewardVideoCallback) return;
    CallEventInMainThread([result] {
        // The callback stored when the step runs; copied, since it may start the next show.
        const RewardedVideoCallback callback = State().rewardedVideoCallback;
        if (callback) callback(result);
    });
    state.waitingForRewardVideoCallback = false;
    LogInfo(std::string("[AdsManager]: Reward received: ") + Flag(result));
}

void AdsManager::ShowInterstitial(InterstitialCallback callback) {
    if (!callback) return;
    EnsureEventExecutor();
    State().interstitalCallback = callback;
    // Each request gets its own answer, even when a second one comes before the first drain.
    CallEventInMainThread([callback = std::move(callback)] { callback(false); });
}

// Takes the lock, so it may be called from any thread. Steps run in the order they were queued; an
// empty one is dropped here because calling it in the drain would throw.
void AdsManager::CallEventInMainThread(SimpleCallback step) {
    if (!step) return;
    MainThreadQueue& queue = Queue();
    const std::lock_guard<std::mutex> guard(queue.lock);
    queue.mainThreadEvents.push_back(std::move(step));
    ++queue.mainThreadEventsCount;
}

// Drains until the queue is found empty, so steps queued by a running step are run in the same
// frame. If A queues B, the first pass runs A, the second runs B and the third returns. A step
// that always queues itself again would therefore keep this loop from ending.
void AdsManager::Update() {
    MainThreadQueue& queue = Queue();
    std::vector<SimpleCallback> batch;
    for (;;) {
        {
            const std::lock_guard<std::mutex> guard(queue.lock);
            if (queue.mainThreadEvents.empty()) {
                queue.mainThreadEventsCount = 0;
                return;
            }
            // The batch is empty at this point, so the swap takes all waiting steps and leaves an
            // empty queue for new ones, with the lock held only briefly.
            batch.swap(queue.mainThreadEvents);
            queue.mainThreadEventsCount = 0;
        }
        // Outside the lock: a step may queue more, from this thread or another.
        for (SimpleCallback& step : batch) step();
        batch.clear();
    }
}

// Counts steps still waiting; those already taken into a running batch are not included.
int AdsManager::MainThreadEventsCount() {
    MainThreadQueue& queue = Queue();
    const std::lock_guard<std::mutex> guard(queue.lock);
    return queue.mainThreadEventsCount;
}

// Tells whether the settings select the module for at least one placement. IsModuleActive also
// needs a handler from the table, so a module can be enabled without being active.
bool AdsManager::IsModuleEnabled(AdvertisingModules module) {
    const auto& settings = State().settings;
    if (module == AdvertisingModules::Disable || settings == nullptr) return false;
    return settings->bannerType == module || settings->interstitialType == module ||
           settings->rewardedVideoType == module;
}

bool AdsManager::IsModuleActive(AdvertisingModules module) {
    return State().advertisingActiveModules.count(module) != 0;
}

bool AdsManager::IsModuleInititalized(AdvertisingModules module) {
    AdvertisingHandler* handler = GetHandler(module);
    return handler != nullptr && handler->IsInitialized();
}

// Returns nullptr for Disable, for unselected modules and for anything asked before Init; callers
// must check. The pointer stays owned by the table and is valid until ResetStatics.
AdvertisingHandler* AdsManager::GetHandler(AdvertisingModules module) {
    const auto& active = State().advertisingActiveModules;
    auto it = active.find(module);
    return it != active.end() ? it->second : nullptr;
}

bool AdsManager::IsFirstAdLoaded() {
    return State().isFirstAdLoaded;
}

bool AdsManager::IsWaitingForRewardVideoCallback() {
    return State().waitingForRewardVideoCallback;
}

// Stores the choice first, so that a provider started below can already read it. Providers that
// are running are told directly; those held back by Init for want of an answer are started now.
void AdsManager::SetGDPR(bool state) {
    engine::PlayerPrefs::SetInt(GDPR_PREF_NAME, state ? 1 : 0);
    const auto active = State().advertisingActiveModules;
    for (const auto& [type, handler] : active) {
        if (handler->IsInitialized()) {
            handler->SetGDPR(state);
        } else {
            InitModule(type);
        }
    }
}

// A missing answer reads as false, the same as a refusal; IsGDPRStateExist tells the two apart.
bool AdsManager::GetGDPRState() {
    return engine::PlayerPrefs::GetInt(GDPR_PREF_NAME, 0) == 1;
}

bool AdsManager::IsGDPRStateExist() {
    return engine::PlayerPrefs::HasKey(GDPR_PREF_NAME);
}

// Steps still queued are dropped without running, so their callers get no answer. The queue is
// cleared under its lock since other threads may be adding to it; replacing the state then
// destroys the handlers, and with them what the active map pointed to.
void AdsManager::ResetStatics() {
    {
        MainThreadQueue& queue = Queue();
        const std::lock_guard<std::mutex> guard(queue.lock);
        queue.mainThreadEvents.clear();
        queue.mainThreadEventsCount = 0;
    }
    State() = FrontState{};
    OnAdsModuleInitializedEvent = OnAdsModuleInitializedCallback{};
    OnRewardedAdLoadedEvent = AdsEvent{};
    OnRewardedAdLoadFailedEvent = AdsEvent{};
    OnRewardedAdDisplayedEvent = AdsEvent{};
    OnRewardedAdHiddenEvent = AdsEvent{};
    OnRewardedAdReceivedRewardEvent = AdsEvent{};
}

}  // namespace Korvane
