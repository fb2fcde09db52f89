// The small panel over a paused match: "PAUSED", RESUME and HOME. Opening it suspends the game's
// time (engine::Time::SetPaused), so no tile schedule, timer or physics step runs on behind it;
// closing it lets the match go on exactly where it stopped. HOME ends the match and rebuilds the
// level behind the main menu, as NO THANKS does after a fall. Opened with Escape (or a pad's B)
// during a match, and when the window loses focus; after a focus loss a tap anywhere or any key
// resumes as well. It is not a page: the page flow and the port's `page` field do not change.
#pragma once

#include "engine/core/component.h"

namespace engine {
class Canvas;
class Transform;
}  // namespace engine

class UIPause : public engine::Behaviour {
public:
    static constexpr int kSortingOrder = 200;  // over every page and the touch stick

    static UIPause* instance;

    static UIPause& Build(engine::Transform& rootCanvas);
    static bool IsOpen();
    // Only during a running match; false (and nothing) otherwise. `anyInputResumes`: the panel
    // came up by itself (focus loss), so the first tap or key after it brings the game back.
    static bool Open(bool anyInputResumes);
    static void Resume();
    static void GoHome();
    static bool AnyInputResumes();

    void OnDestroy() override;

private:
    void SetShown(bool shown);

    engine::Canvas* canvas_ = nullptr;
    bool open_ = false;
    bool anyInputResumes_ = false;
};
