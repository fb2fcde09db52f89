/*
 * Holds the analytics name formatter, a single pass over the characters, and the empty report
 * hooks. The formatter is not called by the hooks, so a connected service has to apply it to names
 * itself.
 */
#include "monetization/analytics/firebase_analytics_controller.h"

namespace Korvane {

namespace {
bool IsLower(char c) {
    return c >= 'a' && c <= 'z';
}
bool IsUpper(char c) {
    return c >= 'A' && c <= 'Z';
}
}  // namespace

std::string FirebaseAnalyticsController::FormatParameter(std::string_view text) {
    // By hand: the standard regular expressions have no look-behind for "(?<=[a-z])([A-Z])".
    std::string out;
    // Enough for the worst case, since each underscore needs a lower-upper pair: "aBcD" has 4
    // characters and becomes "a_bc_d" with 6.
    out.reserve(text.size() + text.size() / 2);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // Looks at the input, not at the lower-cased output, so a run of capitals is not split. A
        // digit does not count as lower case: "Level2Boss" becomes "level2boss".
        if (i > 0 && IsUpper(c) && IsLower(text[i - 1])) out.push_back('_');
        out.push_back(IsUpper(c) ? static_cast<char>(c - 'A' + 'a') : c);
    }
    return out;
}

void FirebaseAnalyticsController::ReportAdView(const std::string& /*adName*/) {}
void FirebaseAnalyticsController::ReportEvent(const std::string& /*eventName*/) {}
void FirebaseAnalyticsController::ReportLevelComplete(int /*levelNumber*/) {}
void FirebaseAnalyticsController::ReportLevelFailed(int /*levelNumber*/) {}
void FirebaseAnalyticsController::ReportZoneOpened(engine::Vector2Int /*zone*/) {}

}  // namespace Korvane
