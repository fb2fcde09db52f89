// The automation port answers every line with exactly one JSON line and never stops on bad input.
#include "app/automation/automation_port.h"

#include <gtest/gtest.h>

#include <sstream>

#include "engine/input/input.h"
#include "engine/platform/platform.h"
#include "tests/support/headless_world.h"

namespace {

using nlohmann::json;

// Adds nothing to the headless world; it only gives these tests their own suite name.
class AutomationPortTest : public tt::test::HeadlessWorld {};

// One port takes all the bad lines in turn and then ordinary commands, so a line that damaged its
// state would show up in the later checks.
TEST_F(AutomationPortTest, BadLinesAnswerErrorsAndThePortGoesOn) {
    tt::automation::AutomationPort port(app(), {});
    // The cases go from broken JSON and wrong shapes to missing, mistyped and out-of-range
    // arguments. 1e39 is a valid double but lies above the float limit of about 3.4e38. The last
    // path carries an escaped zero character, which would cut the name short if it were read as a
    // C string.
    const char* bad[] = {"not json",
                         "[1,2]",
                         "{}",
                         R"({"cmd":"fly"})",
                         R"({"cmd":"step","frames":-1})",
                         R"({"cmd":"step","frames":1.5})",
                         R"({"cmd":"wait","seconds":"x"})",
                         R"({"cmd":"tap","x":1})",
                         R"({"cmd":"key","key":"f13"})",
                         R"({"cmd":"stick","x":2,"y":0})",
                         R"({"cmd":"press","button":"TapToPlayButton"})",
                         R"({"cmd":"tap","x":1e39,"y":0})",
                         R"({"cmd":"stick","x":-1e300,"y":0})",
                         R"({"cmd":"screenshot","path":"a.png"})",
                         "{\"cmd\":\"screenshot\",\"path\":\"a\\u0000.png\"}"};
    for (const char* line : bad) {
        const json answer = json::parse(port.HandleLine(line));
        EXPECT_EQ(answer["ok"], false) << line;
        EXPECT_TRUE(answer["error"].is_string()) << line;
    }
    // Frame 3 shows that the refused lines advanced nothing. Half a second then adds 30 frames, at
    // 60 a second, which gives 33.
    EXPECT_EQ(json::parse(port.HandleLine(R"({"cmd":"step","frames":3})"))["frame"], 3);
    EXPECT_EQ(json::parse(port.HandleLine(R"({"cmd":"wait","seconds":0.5})"))["frame"], 33);
    const json state = json::parse(port.HandleLine(R"({"cmd":"state"})"));
    EXPECT_EQ(state["state"]["frame"], 33);
}

TEST_F(AutomationPortTest, TapFlipsToEngineCoordinatesAndQuitEndsServing) {
    tt::automation::AutomationPort port(app(), {});
    // The blank line after the first command must produce no answer, and the step after quit must
    // not be carried out.
    std::istringstream in(R"({"cmd":"down","x":10,"y":20})"
                          "\n\n"
                          R"({"cmd":"step","frames":1})"
                          "\n"
                          R"({"cmd":"quit"})"
                          "\n"
                          R"({"cmd":"step","frames":1})"
                          "\n");
    std::ostringstream out;
    EXPECT_EQ(port.Serve(in, out), 0);
    ASSERT_EQ(engine::Input::pointerEvents().size(), 1u);
    // The port counts y from the top and the engine from the bottom: on a screen 1000 high, 20
    // becomes 980.
    EXPECT_EQ(engine::Input::pointerEvents()[0].position,
              engine::Vector2(10.0f, static_cast<float>(engine::Screen::height() - 20)));
    std::istringstream answers(out.str());
    std::string line;
    int lines = 0;
    while (std::getline(answers, line)) ++lines;
    EXPECT_EQ(lines, 3) << "one answer per command; nothing after quit";
    EXPECT_TRUE(port.quitRequested());
}

}  // namespace
