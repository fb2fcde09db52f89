// Writes a file's successive contents off the main thread, so that no frame waits on the disk.
//
// The main thread hands over a complete snapshot (Submit swaps it with a buffer the writer is done
// with, so after the first few writes no buffer is allocated again). Snapshots handed over while a
// write is under way coalesce: only the newest is written next, the ones in between are dropped as
// already out of date. The write itself is the sink's (DurableFile::Replace for the saved files), so
// a crash or a kill in the middle of a write leaves the old or the new file, never a torn one, and at
// most what was handed over after the last finished write is lost.
//
// Flush waits until everything handed over is written: exit and focus loss call it. Results are read
// back on the main thread (Collect), so failures are logged and listeners run there, never on the
// writer's thread.
//
// The browser build has no threads (a std::thread cannot even start there): its host makes
// Mode::MainLoop the default before the game starts, and the writes then run inline in Pump, which
// the owner calls at the end of each frame. Nothing else changes for the owner.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

namespace engine {

class BackgroundWriter {
public:
    // Writes one snapshot; false on failure with the reason in `error` (empty: stopped on purpose,
    // nothing to log).
    using Sink = std::function<bool(std::string_view bytes, std::string& error)>;
    enum class Mode { Thread, MainLoop };

    // The mode every writer made afterwards starts with (the browser host sets MainLoop).
    // Process-wide, set before the game starts.
    static void SetDefaultMode(Mode mode);
    static Mode DefaultMode();

    struct Result {
        bool ok = true;
        std::string error;
    };

    explicit BackgroundWriter(Sink sink, Mode mode = DefaultMode());
    ~BackgroundWriter();  // writes what is still pending, then stops and joins
    BackgroundWriter(const BackgroundWriter&) = delete;
    BackgroundWriter& operator=(const BackgroundWriter&) = delete;

    // Hands `bytes` over and gives back in it a spent buffer to fill next time (its content is
    // stale). A snapshot still waiting is replaced: only the newest is written.
    void Submit(std::string& bytes);
    // MainLoop mode: writes what is pending now. Thread mode: nothing (the thread is on it).
    void Pump();
    // Waits until everything handed over is written (or dropped as out of date).
    void Flush();
    // The result of the newest finished write, when a write finished since the last call.
    bool Collect(Result& out);

    Mode mode() const { return mode_; }
    // Snapshots the sink was given, and those dropped because a newer one came first.
    std::uint64_t writes() const;
    std::uint64_t coalesced() const;

private:
    void Loop();
    // Writes the pending snapshot; called with `lock` held, releases it during the write.
    void WritePending(std::unique_lock<std::mutex>& lock);

    const Sink sink_;
    const Mode mode_;
    mutable std::mutex lock_;
    std::condition_variable wake_;
    std::condition_variable done_;
    std::string pending_;
    std::string writing_;  // the buffer being written; touched by the writing side only
    bool hasPending_ = false;
    bool writingNow_ = false;
    bool stop_ = false;
    std::uint64_t writes_ = 0;
    std::uint64_t coalesced_ = 0;
    std::uint64_t collected_ = 0;
    Result last_;
    std::thread thread_;  // last: started once everything above exists
};

}  // namespace engine
