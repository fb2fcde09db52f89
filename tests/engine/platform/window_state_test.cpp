/*
 * Checks that a window's position, size and fullscreen flag come back as saved, and that a missing
 * or malformed file yields no state.
 */
#include "engine/platform/window_state.h"

#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/log.h"
#include "tests/support/headless_world.h"

namespace {

TEST(WindowStateTest, WrittenAndReadBack) {
    tt::test::TempFolder folder;
    const auto file = folder.path() / "sub" / "window_state.json";
    EXPECT_FALSE(engine::LoadWindowState(file).has_value()) << "first run";
    // Nothing here creates "sub", so the save has to make the folder itself.
    ASSERT_TRUE(engine::SaveWindowState(file, {-40, 70, 610, 1000, true}));
    const auto state = engine::LoadWindowState(file);
    ASSERT_TRUE(state.has_value());
    EXPECT_EQ(state->x, -40);
    EXPECT_EQ(state->y, 70);
    EXPECT_EQ(state->width, 610);
    EXPECT_EQ(state->height, 1000);
    EXPECT_TRUE(state->fullscreen);
}

TEST(WindowStateTest, ABadFileIsIgnoredWithOneWarning) {
    // Broken syntax, a wrong root type, a width of 5, a height past 32 bits, and text for a
    // number.
    const char* bad[] = {"{not json", "[1,2]", R"({"x":0,"y":0,"width":5,"height":960})",
                         R"({"x":0,"y":0,"width":540,"height":99999999999})",
                         R"({"x":0,"y":0,"width":"540"})"};
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        tt::test::TempFolder folder;
        const auto file = folder.path() / "window_state.json";
        // The temporary stream closes at the semicolon, so the text is on disk before the load.
        std::ofstream(file) << text;
        engine::LogCapture capture;
        EXPECT_FALSE(engine::LoadWindowState(file).has_value());
        EXPECT_EQ(capture.Count(engine::LogLevel::Warning, "window_state.json"), 1);
    }
}

}  // namespace
