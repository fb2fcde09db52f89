/*
 * Passes the newest submitted bytes to a sink, either on a thread of its own or inside Pump on the
 * caller's loop. One submission can wait while another is being written, and a newer one replaces
 * the waiting one. The lock is released during the sink call, so Submit does not wait for the
 * write.
 */
#include "engine/platform/background_writer.h"

#include <utility>

namespace engine {

namespace {
BackgroundWriter::Mode& DefaultModeSlot() {
    static BackgroundWriter::Mode mode = BackgroundWriter::Mode::Thread;
    return mode;
}
}  // namespace

void BackgroundWriter::SetDefaultMode(Mode mode) {
    DefaultModeSlot() = mode;
}

BackgroundWriter::Mode BackgroundWriter::DefaultMode() {
    return DefaultModeSlot();
}

BackgroundWriter::BackgroundWriter(Sink sink, Mode mode) : sink_(std::move(sink)), mode_(mode) {
    if (mode_ == Mode::Thread) thread_ = std::thread([this] { Loop(); });
}

BackgroundWriter::~BackgroundWriter() {
    if (mode_ == Mode::MainLoop) {
        Pump();
        return;
    }
    {
        std::lock_guard<std::mutex> guard(lock_);
        stop_ = true;
    }
    wake_.notify_one();
    thread_.join();
}

// Swaps buffers instead of copying, so the caller gets back older bytes and must overwrite them
// before submitting again.
void BackgroundWriter::Submit(std::string& bytes) {
    {
        std::lock_guard<std::mutex> guard(lock_);
        pending_.swap(bytes);
        if (hasPending_) ++coalesced_;
        hasPending_ = true;
    }
    if (mode_ == Mode::Thread) wake_.notify_one();
}

void BackgroundWriter::Pump() {
    if (mode_ != Mode::MainLoop) return;
    std::unique_lock<std::mutex> lock(lock_);
    if (hasPending_) WritePending(lock);
}

void BackgroundWriter::Flush() {
    if (mode_ == Mode::MainLoop) {
        Pump();
        return;
    }
    std::unique_lock<std::mutex> lock(lock_);
    // Both flags matter: during a write nothing may be pending although the sink is still busy.
    done_.wait(lock, [this] { return !hasPending_ && !writingNow_; });
}

// Reports only the latest result: after three uncollected writes, one call returns true and the
// next false.
bool BackgroundWriter::Collect(Result& out) {
    std::lock_guard<std::mutex> guard(lock_);
    if (writes_ == collected_) return false;
    collected_ = writes_;
    out = last_;
    return true;
}

std::uint64_t BackgroundWriter::writes() const {
    std::lock_guard<std::mutex> guard(lock_);
    return writes_;
}

std::uint64_t BackgroundWriter::coalesced() const {
    std::lock_guard<std::mutex> guard(lock_);
    return coalesced_;
}

void BackgroundWriter::Loop() {
    std::unique_lock<std::mutex> lock(lock_);
    for (;;) {
        wake_.wait(lock, [this] { return hasPending_ || stop_; });
        // Pending bytes are checked before stopping, so the last submission is still written on
        // destruction.
        if (hasPending_) {
            WritePending(lock);
            continue;
        }
        return;  // stopped with nothing left to write
    }
}

// Expects the lock held and returns with it held. Bytes submitted during the sink call go to
// pending_, leaving writing_ untouched.
void BackgroundWriter::WritePending(std::unique_lock<std::mutex>& lock) {
    pending_.swap(writing_);
    hasPending_ = false;
    writingNow_ = true;
    lock.unlock();
    std::string error;
    const bool ok = sink_(writing_, error);
    lock.lock();
    writingNow_ = false;
    ++writes_;
    last_.ok = ok;
    last_.error = std::move(error);
    done_.notify_all();
}

}  // namespace engine
