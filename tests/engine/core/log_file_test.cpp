/*
 * Checks how the engine log treats its file: older runs are moved aside, a file that cannot be
 * opened leaves logging alive, and level names are parsed. The log is shared static state, so the
 * rotation test closes its file and turns the console back on before it compares contents. The
 * files live in temporary folders.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/core/log.h"
#include "tests/support/headless_world.h"

namespace {

// A file that cannot be opened gives an empty string, so a missing log shows up as a text
// mismatch.
std::string Read(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Four runs with three kept: this run's file, the one before as .1, the one before that as .2.
TEST(LogFileTest, KeepsTheLastThreeRunsAndEveryLevel) {
    tt::test::TempFolder folder;
    const auto path = folder.path() / "logs" / "tumbletiles.log";
    engine::Log::SetConsoleEnabled(false);
    for (int run = 1; run <= 4; ++run) {
        // Each call starts a new run. The fourth moves run 3 to .1 and run 2 to .2, and run 1 is
        // dropped.
        ASSERT_TRUE(engine::Log::OpenFile(path, 3));
        engine::Log::Info("run " + std::to_string(run));
    }
    engine::Log::Error("[Test]: an error");
    engine::Log::CloseFile();
    engine::Log::SetConsoleEnabled(true);

    EXPECT_EQ(Read(path), "info: run 4\nerror: [Test]: an error\n");
    EXPECT_EQ(Read(path.string() + ".1"), "info: run 3\n");
    EXPECT_EQ(Read(path.string() + ".2"), "info: run 2\n");
    EXPECT_FALSE(std::filesystem::exists(path.string() + ".3"));
}

TEST(LogFileTest, AnUnwritablePlaceLogsToTheConsoleOnly) {
    tt::test::TempFolder folder;
    // A plain file stands where a folder is needed, so the log's path cannot be created.
    std::ofstream(folder.path() / "not-a-folder") << "x";
    engine::LogCapture capture;
    EXPECT_FALSE(engine::Log::OpenFile(folder.path() / "not-a-folder" / "tumbletiles.log"));
    EXPECT_EQ(capture.Count(engine::LogLevel::Warning, "cannot write the log file"), 1);
    engine::Log::Info("still logging");
    EXPECT_TRUE(capture.Contains("still logging"));
}

TEST(LogFileTest, LevelNames) {
    EXPECT_EQ(engine::Log::ParseLevel("error"), engine::LogLevel::Error);
    EXPECT_EQ(engine::Log::ParseLevel("warning"), engine::LogLevel::Warning);
    EXPECT_EQ(engine::Log::ParseLevel("info"), engine::LogLevel::Info);
    EXPECT_FALSE(engine::Log::ParseLevel("verbose").has_value());
    EXPECT_FALSE(engine::Log::ParseLevel("").has_value());
}

}  // namespace
