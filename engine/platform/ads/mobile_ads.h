// Our stand-in for a mobile ads SDK, so the network provider can be built, played and tested on a
// desktop. It never touches the network: fills, delays and failures are drawn from a seeded random
// source (SdkSettings), so a run repeats exactly.
//
// Like a real SDK it does its work on its own worker: initialisation, loads and the video's
// timeline run there, and every event (loaded, failed to load, failed to show, opening, reward,
// closed) and the initialisation's completion are raised from that worker, never from the caller.
// Callers that touch game state must hand work to the main thread (RunOnMainThread, or their own
// queue). Commands from the main thread (Initialize, LoadAd, Show, the overlay's buttons) wait in an
// inbox under a lock until the worker's next pass.
//
// Time is the game's unscaled clock: once per frame (EndFrame) the main thread hands the worker the
// current time and, with the default executor, waits until the worker has raised everything due by
// then, so events land in the same frame on every run. Then it runs the actions queued for the main
// thread.
//
// Where the worker runs is an SdkExecutor: ThreadExecutor (the default, a thread of its own) or
// MainLoopExecutor, which runs the worker's pass inline on the caller's loop. The browser build has
// no threads (a std::thread cannot even start there), so its host makes MainLoopExecutor the
// default before the game starts (SetDefaultExecutor); nothing else changes, and the events then
// simply come from the browser's main loop, once per animation frame, in the frame's EndFrame.
//
// The subsystem belongs to one world. Destroying the world stops and joins the worker before
// anything it could call is freed; a RewardedAd kept past that does nothing.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/core/world.h"

namespace engine::ads {

// How the simulated network behaves.
struct SdkSettings {
    static constexpr const char* kAssetPath = "settings/ads_sdk.json";

    double fillRate = 1.0;         // chance that a load finds a video
    double loadLatency = 1.0;      // seconds from a load request to its answer
    double showFailureRate = 0.0;  // chance that showing a loaded video fails
    double videoLength = 5.0;      // seconds of countdown before the reward can be claimed
    double initLatency = 0.25;     // seconds until initialisation completes
    std::uint32_t seed = 1;

    // "fill=0.7,latency=1.5,showfail=0.1,length=5" (any subset, also init=S and seed=N), applied over
    // `out`; false with the reason in `error`, leaving `out` as it was.
    static bool Parse(std::string_view text, SdkSettings& out, std::string& error);
    // A parsed settings file (same keys, numbers) applied over `out`; false with
    // "<file>: field '<key>': <problem>" in `error`, leaving `out` as it was.
    static bool FromJson(const nlohmann::json& json, const std::string& file, SdkSettings& out,
                         std::string& error);
    // content/settings/ads_sdk.json; a missing or bad file logs and keeps the defaults.
    static SdkSettings Load();
};

enum class TagForChildDirectedTreatment : int { Unspecified = -1, False = 0, True = 1 };

struct RequestConfiguration {
    TagForChildDirectedTreatment tagForChildDirectedTreatment = TagForChildDirectedTreatment::Unspecified;
    std::vector<std::string> testDeviceIds;
};

class AdRequest {
public:
    AdRequest& AddExtra(std::string key, std::string value) {
        extras_[std::move(key)] = std::move(value);
        return *this;
    }
    const std::map<std::string, std::string>& extras() const { return extras_; }

private:
    std::map<std::string, std::string> extras_;
};

struct Reward {
    double amount = 1.0;
    std::string type;
};

// Raised on the SDK's worker.
struct RewardedAdEvents {
    std::function<void()> onAdLoaded;
    std::function<void(const std::string& message)> onAdFailedToLoad;
    std::function<void(const std::string& message)> onAdFailedToShow;
    std::function<void()> onAdOpening;
    std::function<void(const Reward& reward)> onUserEarnedReward;
    std::function<void()> onAdClosed;
};

// What the overlay draws: read on the main thread.
struct VideoState {
    bool showing = false;
    double secondsLeft = 0.0;
    bool rewardReady = false;  // the countdown is over; the reward can be claimed
};

// Where the worker's passes run.
class SdkExecutor {
public:
    virtual ~SdkExecutor() = default;
    // Runs `work` in the executor's context. Returns once it has run when waitsForWork().
    virtual void Run(std::function<void()> work) = 0;
    virtual bool waitsForWork() const = 0;
};

// A thread of its own. With `waitForWork` false, Run only queues: the main thread goes on while the
// worker raises its events (what a real SDK does; the race tests use it).
class ThreadExecutor final : public SdkExecutor {
public:
    explicit ThreadExecutor(bool waitForWork = true);
    ~ThreadExecutor() override;  // stops and joins
    ThreadExecutor(const ThreadExecutor&) = delete;
    ThreadExecutor& operator=(const ThreadExecutor&) = delete;

    void Run(std::function<void()> work) override;
    bool waitsForWork() const override { return waitForWork_; }

private:
    void Loop();

    const bool waitForWork_;
    std::mutex lock_;
    std::condition_variable wake_;
    std::condition_variable done_;
    std::deque<std::function<void()>> work_;
    std::uint64_t queued_ = 0;
    std::uint64_t finished_ = 0;
    bool stop_ = false;
    std::thread thread_;
};

// The worker's pass inline, on the loop that pumps the SDK (a browser's main loop).
class MainLoopExecutor final : public SdkExecutor {
public:
    void Run(std::function<void()> work) override { work(); }
    bool waitsForWork() const override { return true; }
};

class MobileAds;

class RewardedAd {
public:
    const std::string& adUnitId() const { return adUnitId_; }
    // Set before the first load; the SDK raises them on its worker.
    void SetEvents(RewardedAdEvents events);
    void LoadAd(const AdRequest& request);
    void Show();
    bool IsLoaded() const { return loaded_.load(); }
    // The last request the SDK received for this ad (its extras); for tests and logs.
    AdRequest LastRequest() const;

private:
    friend class MobileAds;
    RewardedAd(std::string adUnitId, std::weak_ptr<MobileAds*> sdk);

    const std::string adUnitId_;
    std::weak_ptr<MobileAds*> sdk_;
    mutable std::mutex lock_;
    RewardedAdEvents events_;
    AdRequest lastRequest_;
    std::atomic<bool> loaded_{false};
    bool loading_ = false;  // worker only
};

class MobileAds final : public Subsystem {
public:
    // Settings for every world created afterwards (the hosts' --ads-sdk); nullptr-like reset with
    // ClearSettingsOverride. Process-wide, set before the game starts.
    static void SetSettingsOverride(const SdkSettings& settings);
    static void ClearSettingsOverride();
    // The executor every SDK made afterwards starts with; empty (the default): a ThreadExecutor.
    // Process-wide, set before the game starts (the browser host sets MainLoopExecutor).
    static void SetDefaultExecutor(std::function<std::unique_ptr<SdkExecutor>()> make);

    // The running world's SDK, made on first use with the content settings (or the override) and a
    // ThreadExecutor.
    static MobileAds& Instance();
    static MobileAds* InstanceIfExists();

    MobileAds();
    ~MobileAds() override;
    MobileAds(const MobileAds&) = delete;
    MobileAds& operator=(const MobileAds&) = delete;

    // Before the first frame or command.
    void SetSettings(const SdkSettings& settings);
    void SetExecutor(std::unique_ptr<SdkExecutor> executor);
    const SdkSettings& settings() const { return settings_; }

    // The operations a provider calls.
    void SetiOSAppPauseOnBackground(bool pause) { pauseOnBackground_ = pause; }
    bool iOSAppPauseOnBackground() const { return pauseOnBackground_; }
    void SetRequestConfiguration(RequestConfiguration configuration);
    RequestConfiguration requestConfiguration() const;
    // `onComplete` runs on the worker once initialisation is done.
    void Initialize(std::function<void()> onComplete);
    bool IsInitialized() const { return initialized_.load(); }
    // Any thread: `action` runs on the main thread at the end of this or the next frame.
    void RunOnMainThread(std::function<void()> action);
    std::shared_ptr<RewardedAd> CreateRewardedAd(std::string adUnitId);

    // The full-screen video, for the overlay (main thread).
    VideoState Video() const;
    void CloseVideo();
    void ClaimReward();

    // Once per frame: the worker's pass up to now, then the main-thread actions.
    void Pump();
    void EndFrame() override { Pump(); }

private:
    struct Command {
        enum class Kind { Initialize, Load, Show, Close, Claim } kind;
        std::shared_ptr<RewardedAd> ad;
        AdRequest request;
        std::function<void()> onComplete;
    };
    struct Timer {
        double due;
        std::uint64_t order;
        std::function<void()> fire;
    };

    friend class RewardedAd;
    void Post(Command command);
    // Worker side.
    void Advance(double now);
    void Handle(Command& command, double now);
    void After(double now, double delay, std::function<void()> fire);
    bool Draw(double chance);
    void EndVideo(bool claim);
    static RewardedAdEvents EventsOf(const RewardedAd& ad);

    SdkSettings settings_;
    std::unique_ptr<SdkExecutor> executor_;
    // Lets a RewardedAd kept past the world find that the SDK is gone.
    std::shared_ptr<MobileAds*> self_;
    bool pauseOnBackground_ = false;
    std::atomic<bool> initialized_{false};

    mutable std::mutex inboxLock_;
    std::vector<Command> inbox_;
    RequestConfiguration configuration_;  // under inboxLock_

    std::mutex mainLock_;
    std::vector<std::function<void()>> mainActions_;

    // Worker only.
    std::mt19937 random_;
    std::vector<Timer> timers_;
    std::uint64_t timerOrder_ = 0;
    std::shared_ptr<RewardedAd> playing_;
    double videoEndsAt_ = 0.0;
    double workerNow_ = 0.0;
    // The earliest timer as the last pass left them. With an executor that waits for work the main
    // thread reads it after the pass (the executor's lock orders the two): a frame with no command
    // waiting and no timer due would change nothing on the worker, so it hands over no pass.
    double nextDue_ = 0.0;

    // Every ad made here (main thread), so a command can carry its shared handle.
    std::vector<std::shared_ptr<RewardedAd>> ads_;

    // Published by the worker for the overlay.
    mutable std::mutex videoLock_;
    bool videoShowing_ = false;
    double publishedEndsAt_ = 0.0;
};

}  // namespace engine::ads
