/*
 * Reads the tween loop capacities and the log flag from a content entry, then adds a Tween to the
 * start-up object and initialises it with them.
 */
#include "framework/startup/tween_init_module.h"

#include "framework/startup/initialiser.h"
#include "framework/tween/tween.h"

namespace Korvane {

std::unique_ptr<InitModule> TweenInitModule::Read(engine::content::Fields& fields, const nlohmann::json&) {
    auto module = std::make_unique<TweenInitModule>();
    struct Slot {
        const char* name;
        int& value;
    } slots[] = {{"tweensUpdateCount", module->tweensUpdateCount_},
                 {"tweensFixedUpdateCount", module->tweensFixedUpdateCount_},
                 {"tweensLateUpdateCount", module->tweensLateUpdateCount_}};
    for (auto& slot : slots) {
        // Starts from the member's default, so a field left out keeps it, such as 300 for
        // tweensUpdateCount.
        int value = slot.value;
        // A negative count is reported under its own field name but still stored; Tween::Init
        // treats it as 0.
        if (fields.Int(slot.name, value, false) && value < 0) fields.Fail(slot.name, "expected 0 or more");
        slot.value = value;
    }
    fields.Bool("enableSystemLogs", module->enableSystemLogs_, false);
    return module;
}

void TweenInitModule::CreateComponent(Initialiser& initialiser) {
    initialiser.gameObject().AddComponent<Tween>().Init(tweensUpdateCount_, tweensFixedUpdateCount_,
                                                        tweensLateUpdateCount_, enableSystemLogs_);
}

}  // namespace Korvane
