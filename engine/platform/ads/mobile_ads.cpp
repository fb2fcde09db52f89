/*
 * Simulates rewarded video ads as two sides that meet in an inbox. Ads and overlay calls append
 * commands; once per frame Pump hands the executor a pass that takes those commands, turns
 * initialisation and loads into timers, and fires the timers that are due. Events are raised from
 * that pass, and actions queued for the main thread run after it in Pump. The inbox, the queued
 * actions, an ad's events and the overlay's state sit behind mutexes that are released before
 * callbacks run. The timers, the random source and the playing video belong to the pass and have
 * no lock.
 */
#include "engine/platform/ads/mobile_ads.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <optional>

#include "engine/core/content.h"
#include "engine/core/log.h"

namespace engine::ads {

namespace {
// Empty means no override, in which case the MobileAds constructor reads the settings file.
std::optional<SdkSettings>& SettingsOverride() {
    static std::optional<SdkSettings> value;
    return value;
}

std::function<std::unique_ptr<SdkExecutor>()>& DefaultExecutor() {
    static std::function<std::unique_ptr<SdkExecutor>()> make;
    return make;
}

std::unique_ptr<SdkExecutor> MakeExecutor() {
    if (DefaultExecutor()) return DefaultExecutor()();
    return std::make_unique<ThreadExecutor>();
}

// Accepts the text only if strtod consumes all of it: "1.5" passes, "1.5x" stops at the x and
// fails. Empty text needs its own check, because there the end pointer equals the end of the copy.
// The copy supplies the terminating null that a string_view may lack.
bool ReadNumber(std::string_view text, double& out) {
    const std::string copy(text);
    char* end = nullptr;
    const double value = std::strtod(copy.c_str(), &end);
    if (copy.empty() || end != copy.c_str() + copy.size()) return false;
    out = value;
    return true;
}

bool Apply(SdkSettings& s, std::string_view key, double value, std::string& error) {
    const auto chance = [&](double& field) {
        // Written as a negated range so that NaN, which strtod can read and which fails every
        // comparison, is rejected too.
        if (!(value >= 0.0 && value <= 1.0)) {
            error = std::string(key) + " must be a chance from 0 to 1";
            return false;
        }
        field = value;
        return true;
    };
    const auto seconds = [&](double& field) {
        if (!(value >= 0.0 && value <= 3600.0)) {
            error = std::string(key) + " must be seconds from 0 to 3600";
            return false;
        }
        field = value;
        return true;
    };
    if (key == "fill") return chance(s.fillRate);
    if (key == "showfail") return chance(s.showFailureRate);
    if (key == "latency") return seconds(s.loadLatency);
    if (key == "length") return seconds(s.videoLength);
    if (key == "init") return seconds(s.initLatency);
    if (key == "seed") {
        // The range test comes first because converting a negative or too large double to an
        // integer is undefined. The round trip then rejects fractions: 2.5 becomes 2, which
        // differs.
        if (!(value >= 0.0 && value <= 4294967295.0) ||
            value != static_cast<double>(static_cast<std::uint64_t>(value))) {
            error = "seed must be a whole number";
            return false;
        }
        s.seed = static_cast<std::uint32_t>(value);
        return true;
    }
    error = "unknown key '" + std::string(key) + "' (fill, latency, showfail, length, init, seed)";
    return false;
}
}  // namespace

// Works on a copy and assigns `out` only at the end, so an error in a later item also discards the
// earlier ones. Items are applied left to right, so a repeated key keeps its last value. A
// trailing comma is accepted because the remaining text is then empty, but an empty item before a
// comma is an error.
bool SdkSettings::Parse(std::string_view text, SdkSettings& out, std::string& error) {
    SdkSettings parsed = out;
    while (!text.empty()) {
        const std::size_t comma = text.find(',');
        const std::string_view item = text.substr(0, comma);
        text = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
        const std::size_t equals = item.find('=');
        double value = 0.0;
        if (equals == std::string_view::npos || !ReadNumber(item.substr(equals + 1), value)) {
            error = "'" + std::string(item) + "' is not key=number";
            return false;
        }
        if (!Apply(parsed, item.substr(0, equals), value, error)) return false;
    }
    out = parsed;
    return true;
}

bool SdkSettings::FromJson(const nlohmann::json& json, const std::string& file, SdkSettings& out,
                           std::string& error) {
    if (!json.is_object()) {
        error = file + ": the settings must be a JSON object";
        return false;
    }
    SdkSettings read = out;
    for (const auto& [key, value] : json.items()) {
        std::string problem;
        if (!value.is_number() || !Apply(read, key, value.get<double>(), problem)) {
            // Apply fills `problem` when it refuses a value, so an empty one means the value was
            // not a number and Apply was not called.
            if (problem.empty()) problem = key + " must be a number";
            error = fmt::format("{}: field '{}': {}", file, key, problem);
            return false;
        }
    }
    out = read;
    return true;
}

SdkSettings SdkSettings::Load() {
    SdkSettings settings;
    nlohmann::json json;
    std::string error;
    if (!content::ReadJson(kAssetPath, json, error) || !FromJson(json, kAssetPath, settings, error))
        Log::Error("[MobileAds]: " + error + "; using built-in values");
    return settings;
}

// The thread starts running Loop at once, so thread_ must stay the last member: the mutex, queue
// and counters have to be constructed before it.
ThreadExecutor::ThreadExecutor(bool waitForWork) : waitForWork_(waitForWork), thread_([this] { Loop(); }) {}

ThreadExecutor::~ThreadExecutor() {
    {
        // Setting the flag under the lock keeps the worker from missing the wake-up between
        // testing its condition and going to sleep.
        const std::lock_guard<std::mutex> guard(lock_);
        stop_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void ThreadExecutor::Run(std::function<void()> work) {
    std::unique_lock<std::mutex> guard(lock_);
    work_.push_back(std::move(work));
    // Tickets count queued work and finished_ counts completed work. One thread runs the queue in
    // order, so the caller holding ticket 3 can return once finished_ reaches 3. The wait releases
    // the lock, which lets the worker take the work.
    const std::uint64_t ticket = ++queued_;
    wake_.notify_one();
    if (waitForWork_) done_.wait(guard, [&] { return finished_ >= ticket; });
}

void ThreadExecutor::Loop() {
    std::unique_lock<std::mutex> guard(lock_);
    for (;;) {
        wake_.wait(guard, [&] { return stop_ || !work_.empty(); });
        // Stopping drops work not yet started: the world it was for is going away.
        if (stop_) return;
        std::function<void()> work = std::move(work_.front());
        work_.pop_front();
        // The work runs unlocked so that other threads can queue more meanwhile; with the lock
        // held, a Run call would block until the work ended.
        guard.unlock();
        work();
        guard.lock();
        ++finished_;
        done_.notify_all();
    }
}

RewardedAd::RewardedAd(std::string adUnitId, std::weak_ptr<MobileAds*> sdk)
    : adUnitId_(std::move(adUnitId)), sdk_(std::move(sdk)) {}

void RewardedAd::SetEvents(RewardedAdEvents events) {
    const std::lock_guard<std::mutex> guard(lock_);
    events_ = std::move(events);
}

AdRequest RewardedAd::LastRequest() const {
    const std::lock_guard<std::mutex> guard(lock_);
    return lastRequest_;
}

// Searches ads_ for this object to get the shared handle that the command carries, which keeps the
// ad alive until the command is handled. ads_ has no lock, so call this on the thread that creates
// ads. Once the SDK is gone the weak handle no longer locks and the call does nothing.
void RewardedAd::LoadAd(const AdRequest& request) {
    const std::shared_ptr<MobileAds*> sdk = sdk_.lock();
    if (sdk == nullptr) return;
    MobileAds& ads = **sdk;
    for (const auto& entry : ads.ads_)
        if (entry.get() == this) ads.Post({MobileAds::Command::Kind::Load, entry, request, {}});
}

void RewardedAd::Show() {
    const std::shared_ptr<MobileAds*> sdk = sdk_.lock();
    if (sdk == nullptr) return;
    MobileAds& ads = **sdk;
    for (const auto& entry : ads.ads_)
        if (entry.get() == this) ads.Post({MobileAds::Command::Kind::Show, entry, {}, {}});
}

void MobileAds::SetSettingsOverride(const SdkSettings& settings) {
    SettingsOverride() = settings;
}

void MobileAds::ClearSettingsOverride() {
    SettingsOverride().reset();
}

void MobileAds::SetDefaultExecutor(std::function<std::unique_ptr<SdkExecutor>()> make) {
    DefaultExecutor() = std::move(make);
}

MobileAds& MobileAds::Instance() {
    return World::Current().GetOrAddSubsystem<MobileAds>();
}

MobileAds* MobileAds::InstanceIfExists() {
    World* world = World::CurrentOrNull();
    return world != nullptr ? world->GetSubsystem<MobileAds>() : nullptr;
}

// settings_ is declared before random_, so the seed is ready when the generator is built. A
// ThreadExecutor made here only sleeps until Pump gives it work, so it cannot touch members that
// are still being constructed.
MobileAds::MobileAds()
    : settings_(SettingsOverride() ? *SettingsOverride() : SdkSettings::Load()),
      executor_(MakeExecutor()),
      self_(std::make_shared<MobileAds*>(this)),
      random_(settings_.seed) {}

MobileAds::~MobileAds() {
    // The worker goes first: nothing it could still call is freed before it has stopped.
    executor_.reset();
    self_.reset();
}

// Restarts the random sequence from the new seed. The worker reads both members without a lock, so
// no pass may be running.
void MobileAds::SetSettings(const SdkSettings& settings) {
    settings_ = settings;
    random_.seed(settings.seed);
}

void MobileAds::SetExecutor(std::unique_ptr<SdkExecutor> executor) {
    // Null is ignored, because Pump calls the executor unchecked. Replacing a ThreadExecutor
    // destroys it, which joins its thread and drops work it has not started.
    if (executor != nullptr) executor_ = std::move(executor);
}

void MobileAds::SetRequestConfiguration(RequestConfiguration configuration) {
    const std::lock_guard<std::mutex> guard(inboxLock_);
    configuration_ = std::move(configuration);
}

RequestConfiguration MobileAds::requestConfiguration() const {
    const std::lock_guard<std::mutex> guard(inboxLock_);
    return configuration_;
}

void MobileAds::Initialize(std::function<void()> onComplete) {
    Post({Command::Kind::Initialize, nullptr, {}, std::move(onComplete)});
}

void MobileAds::RunOnMainThread(std::function<void()> action) {
    // Pump calls each action without a check, and calling an empty std::function throws.
    if (!action) return;
    const std::lock_guard<std::mutex> guard(mainLock_);
    mainActions_.push_back(std::move(action));
}

std::shared_ptr<RewardedAd> MobileAds::CreateRewardedAd(std::string adUnitId) {
    // The constructor is private to this friend, so std::make_shared cannot reach it. The ad holds
    // only a weak handle back, so ads_ and the ad form no ownership cycle.
    std::shared_ptr<RewardedAd> ad(new RewardedAd(std::move(adUnitId), self_));
    ads_.push_back(ad);
    return ad;
}

// Computes the countdown from the published end time, so it moves on even in frames without a
// worker pass. With an end at 12.0 and the clock at 9.5, 2.5 seconds are left; from 12.0 on the
// result stays at 0 and the reward is ready.
VideoState MobileAds::Video() const {
    VideoState state;
    const std::lock_guard<std::mutex> guard(videoLock_);
    state.showing = videoShowing_;
    if (state.showing) {
        World* world = World::CurrentOrNull();
        const double now = world != nullptr ? world->time().unscaledTime : 0.0;
        state.secondsLeft = std::max(0.0, publishedEndsAt_ - now);
        state.rewardReady = state.secondsLeft <= 0.0;
    }
    return state;
}

void MobileAds::CloseVideo() {
    Post({Command::Kind::Close, nullptr, {}, {}});
}

void MobileAds::ClaimReward() {
    Post({Command::Kind::Claim, nullptr, {}, {}});
}

void MobileAds::Post(Command command) {
    const std::lock_guard<std::mutex> guard(inboxLock_);
    inbox_.push_back(std::move(command));
}

void MobileAds::Pump() {
    const double now = World::Current().time().unscaledTime;
    // nextDue_ starts at 0, so the first frame is not skipped. It is read only when the executor
    // waits for its work; otherwise the worker could be writing it at the same moment.
    bool idle = executor_->waitsForWork() && now < nextDue_;
    if (idle) {
        const std::lock_guard<std::mutex> guard(inboxLock_);
        idle = inbox_.empty();
    }
    if (!idle) executor_->Run([this, now] { Advance(now); });
    std::vector<std::function<void()>> actions;
    {
        const std::lock_guard<std::mutex> guard(mainLock_);
        // Swapping the list out lets the actions run without the lock. An action may therefore
        // call RunOnMainThread, and what it adds runs in the next Pump.
        actions.swap(mainActions_);
    }
    for (auto& action : actions) action();
}

// Returns a copy so that handlers run without the ad's lock and may call back into the ad.
RewardedAdEvents MobileAds::EventsOf(const RewardedAd& ad) {
    const std::lock_guard<std::mutex> guard(ad.lock_);
    return ad.events_;
}

// The order number breaks ties between timers due at the same time, so they fire in the order they
// were added.
void MobileAds::After(double now, double delay, std::function<void()> fire) {
    timers_.push_back({now + delay, timerOrder_++, std::move(fire)});
}

// The draw lies in [0, 1), so a chance of 0 never succeeds and a chance of 1 always does. Each
// call advances the sequence, so adding or reordering draws changes the outcomes for a given seed.
bool MobileAds::Draw(double chance) {
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    return unit(random_) < chance;
}

// Commands go first, so a load with zero latency is answered in the same pass. Commands posted by
// event handlers during the pass land in the emptied inbox and wait for the next one.
void MobileAds::Advance(double now) {
    // A free-running worker may be handed an earlier time after a later one; time never goes back.
    workerNow_ = std::max(workerNow_, now);
    now = workerNow_;
    std::vector<Command> commands;
    {
        const std::lock_guard<std::mutex> guard(inboxLock_);
        commands.swap(inbox_);
    }
    for (Command& command : commands) Handle(command, now);
    // Fires the earliest timer first, even when a long frame makes several due: at 2.0, a timer
    // due at 1.0 precedes one due at 1.25. Each is erased before it fires, so it cannot fire
    // twice.
    for (;;) {
        auto due = std::min_element(timers_.begin(), timers_.end(), [](const Timer& a, const Timer& b) {
            return a.due != b.due ? a.due < b.due : a.order < b.order;
        });
        if (due == timers_.end() || due->due > now) break;
        std::function<void()> fire = std::move(due->fire);
        timers_.erase(due);
        fire();
    }
    // With no timers left this stays infinite, and a waiting executor gets no further pass until a
    // command arrives.
    nextDue_ = std::numeric_limits<double>::infinity();
    for (const Timer& timer : timers_) nextDue_ = std::min(nextDue_, timer.due);
}

void MobileAds::Handle(Command& command, double now) {
    switch (command.kind) {
        case Command::Kind::Initialize: {
            After(now, settings_.initLatency, [this, done = std::move(command.onComplete)] {
                initialized_ = true;
                if (done) done();
            });
            return;
        }
        case Command::Kind::Load: {
            std::shared_ptr<RewardedAd> ad = command.ad;
            {
                const std::lock_guard<std::mutex> guard(ad->lock_);
                ad->lastRequest_ = command.request;
            }
            // A repeated load while one is running or ready raises no event, though its request
            // has already been recorded above.
            if (ad->loading_ || ad->loaded_) return;
            ad->loading_ = true;
            After(now, settings_.loadLatency, [this, ad] {
                ad->loading_ = false;
                // The events are read when the timer fires, so handlers set after the LoadAd call
                // still count.
                const RewardedAdEvents events = EventsOf(*ad);
                if (Draw(settings_.fillRate)) {
                    // Set before the event, so IsLoaded is already true inside the handler.
                    ad->loaded_ = true;
                    if (events.onAdLoaded) events.onAdLoaded();
                } else if (events.onAdFailedToLoad) {
                    events.onAdFailedToLoad("No fill");
                }
            });
            return;
        }
        case Command::Kind::Show: {
            std::shared_ptr<RewardedAd> ad = command.ad;
            const RewardedAdEvents events = EventsOf(*ad);
            const char* failure = nullptr;
            // These two refusals come before any draw, so they use up no random number, and an ad
            // refused because another video is playing stays loaded.
            if (playing_ != nullptr) {
                failure = "Another video is showing";
            } else if (!ad->loaded_) {
                failure = "The ad is not loaded";
            } else {
                ad->loaded_ = false;  // a video plays once
                // A failed draw has still spent the loaded video, so the ad must be loaded again.
                if (Draw(settings_.showFailureRate)) failure = "The video could not be shown";
            }
            if (failure != nullptr) {
                if (events.onAdFailedToShow) events.onAdFailedToShow(failure);
                return;
            }
            playing_ = ad;
            videoEndsAt_ = now + settings_.videoLength;
            {
                const std::lock_guard<std::mutex> guard(videoLock_);
                videoShowing_ = true;
                // The overlay reads this copy under the lock, while videoEndsAt_ stays with the
                // worker for checking claims.
                publishedEndsAt_ = videoEndsAt_;
            }
            if (events.onAdOpening) events.onAdOpening();
            return;
        }
        case Command::Kind::Close:
            if (playing_ != nullptr) EndVideo(false);
            return;
        case Command::Kind::Claim:
            // Only once the countdown is over; closing early gives nothing.
            if (playing_ != nullptr && now >= videoEndsAt_) EndVideo(true);
            return;
    }
}

// Clears the playing video and the published state before raising events, so handlers already see
// it as gone. The reward comes before the closed event, which is raised with or without a claim.
void MobileAds::EndVideo(bool claim) {
    std::shared_ptr<RewardedAd> ad = std::move(playing_);
    playing_.reset();
    {
        const std::lock_guard<std::mutex> guard(videoLock_);
        videoShowing_ = false;
    }
    const RewardedAdEvents events = EventsOf(*ad);
    if (claim && events.onUserEarnedReward) events.onUserEarnedReward(Reward{1.0, "revive"});
    if (events.onAdClosed) events.onAdClosed();
}

}  // namespace engine::ads
