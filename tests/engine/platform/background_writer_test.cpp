// The writer behind the saved settings: snapshots are taken at hand-over, pile-ups coalesce into the
// newest, Flush and destruction leave nothing unwritten, and results come back to the main thread.
#include "engine/platform/background_writer.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

namespace {

using engine::BackgroundWriter;

// A disk the test holds still: each write waits until the test lets it finish.
class HeldDisk {
public:
    BackgroundWriter::Sink Sink() {
        return [this](std::string_view bytes, std::string& /*error*/) {
            std::unique_lock<std::mutex> lock(lock_);
            written_.emplace_back(bytes);
            ++entered_;
            changed_.notify_all();
            changed_.wait(lock, [this] { return released_ >= entered_; });
            return true;
        };
    }
    void WaitUntilWriting(int writes) {
        std::unique_lock<std::mutex> lock(lock_);
        changed_.wait(lock, [&] { return entered_ >= writes; });
    }
    void ReleaseAll() {
        std::lock_guard<std::mutex> guard(lock_);
        released_ = 1 << 30;
        changed_.notify_all();
    }
    std::vector<std::string> written() {
        std::lock_guard<std::mutex> guard(lock_);
        return written_;
    }

private:
    std::mutex lock_;
    std::condition_variable changed_;
    std::vector<std::string> written_;
    int entered_ = 0;
    int released_ = 0;
};

TEST(BackgroundWriter, TakesTheSnapshotAtHandOverAndCoalescesWhatPilesUpBehindAWrite) {
    HeldDisk disk;
    BackgroundWriter writer(disk.Sink(), BackgroundWriter::Mode::Thread);
    std::string buffer = "coins=1";
    writer.Submit(buffer);
    disk.WaitUntilWriting(1);
    // The caller's buffer is a spent one now: filling it touches nothing under way.
    buffer = "coins=2";
    writer.Submit(buffer);
    buffer = "coins=3";
    writer.Submit(buffer);
    disk.ReleaseAll();
    writer.Flush();
    EXPECT_EQ(disk.written(), (std::vector<std::string>{"coins=1", "coins=3"}));
    EXPECT_EQ(writer.writes(), 2u);
    EXPECT_EQ(writer.coalesced(), 1u);
}

// Both modes: nothing is lost at Flush or at destruction; the main-loop mode writes only when pumped.
TEST(BackgroundWriter, FlushAndDestructionWriteEverythingInBothModes) {
    for (const auto mode : {BackgroundWriter::Mode::Thread, BackgroundWriter::Mode::MainLoop}) {
        const bool inline_ = mode == BackgroundWriter::Mode::MainLoop;
        std::vector<std::string> written;
        std::mutex lock;
        auto sink = [&](std::string_view bytes, std::string&) {
            std::lock_guard<std::mutex> guard(lock);
            written.emplace_back(bytes);
            return true;
        };
        {
            BackgroundWriter writer(sink, mode);
            std::string buffer = "a";
            writer.Submit(buffer);
            buffer = "b";
            writer.Submit(buffer);
            if (inline_) {
                EXPECT_TRUE(written.empty()) << "the browser's writer waits for the frame's pump";
                writer.Pump();
                EXPECT_EQ(written, std::vector<std::string>{"b"}) << "coalesced into the newest";
            }
            writer.Flush();
            EXPECT_EQ(written.back(), "b") << inline_;
            buffer = "c";
            writer.Submit(buffer);
        }
        std::lock_guard<std::mutex> guard(lock);
        EXPECT_EQ(written.back(), "c") << "destruction writes what is pending; inline=" << inline_;
    }
}

TEST(BackgroundWriter, TheNewestResultIsCollectedOnceOnTheMainThread) {
    bool fail = true;
    BackgroundWriter writer(
        [&](std::string_view, std::string& error) {
            if (fail) error = "disk full";
            return !fail;
        },
        BackgroundWriter::Mode::Thread);
    BackgroundWriter::Result result;
    EXPECT_FALSE(writer.Collect(result)) << "nothing written yet";
    std::string buffer = "x";
    writer.Submit(buffer);
    writer.Flush();
    ASSERT_TRUE(writer.Collect(result));
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error, "disk full");
    EXPECT_FALSE(writer.Collect(result)) << "each result is taken once";
    fail = false;
    writer.Submit(buffer);
    writer.Flush();
    ASSERT_TRUE(writer.Collect(result));
    EXPECT_TRUE(result.ok);
}

}  // namespace
