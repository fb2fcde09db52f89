/*
 * Feeds the headless host's command line parser a table of argument lists and checks both its
 * verdict and its error text. Each row becomes an argv with a program name in front, and the
 * rejected rows must mention the option at fault.
 */
#include "app/headless/host_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct OptionsCase {
    std::vector<std::string> args;
    bool accepted;
    std::string errorPart;
};

class HostOptionsTest : public ::testing::TestWithParam<OptionsCase> {};

TEST_P(HostOptionsTest, AcceptsOrNamesTheProblem) {
    std::vector<std::string> args = {"tumbletiles-headless"};
    args.insert(args.end(), GetParam().args.begin(), GetParam().args.end());
    // These pointers refer to the characters inside args, so args must be complete before this
    // loop and stay unchanged until the parser returns.
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    tt::host::HostOptions options;
    std::string error;
    EXPECT_EQ(
        tt::host::ParseHostOptions(static_cast<int>(argv.size()), argv.data(), "--offscreen", options, error),
        GetParam().accepted)
        << error;
    // A substring match, so the rest of the message can be reworded freely.
    EXPECT_NE(error.find(GetParam().errorPart), std::string::npos) << error;
}

INSTANTIATE_TEST_SUITE_P(
    Table, HostOptionsTest,
    ::testing::Values(OptionsCase{{"--data-dir", "/tmp/x", "--log-level", "warning"}, true, ""},
                      // An empty folder would quietly be the player's real save folder.
                      OptionsCase{{"--data-dir", ""}, false, "--data-dir"},
                      OptionsCase{{"--log-level", "loud"}, false, "--log-level"},
                      OptionsCase{{"--automation"}, false, "unknown option '--automation'"},
                      OptionsCase{{"--frame-dt", "0"}, false, "--frame-dt"}));

}  // namespace
