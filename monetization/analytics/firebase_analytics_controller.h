// The analytics facade. Every report is a hook with an empty body: no service is connected, and no
// game code calls them yet. They keep the names so a service can be plugged in here alone.
#pragma once

#include <string>
#include <string_view>

#include "engine/math/math.h"

namespace Korvane {

class FirebaseAnalyticsController {
public:
    // Camel case to lower-case snake case: an underscore goes before every A-Z that directly follows
    // a-z, then everything is lower-cased ("LevelComplete" -> "level_complete", "ABTest" -> "abtest").
    static std::string FormatParameter(std::string_view text);

    static void ReportAdView(const std::string& adName);
    static void ReportEvent(const std::string& eventName);
    static void ReportLevelComplete(int levelNumber);
    static void ReportLevelFailed(int levelNumber);
    static void ReportZoneOpened(engine::Vector2Int zone);
};

}  // namespace Korvane
