// Module kinds by name. The module list names each entry's kind ("TweenInitModule"); the registry
// turns that name and the entry's fields into a module. Kinds of higher layers (ads, analytics)
// register here from their own code, so the framework never includes them. The framework's own
// kinds are always present. Registrations are process-wide: they describe code, not game state.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/content.h"
#include "framework/startup/init_module.h"

namespace Korvane {

// Reads the entry's own fields (everything but "kind" and "moduleName") from `fields`, a reader over
// `entry`; a problem recorded on `fields` makes the loader skip the entry with that message.
using InitModuleFactory =
    std::function<std::unique_ptr<InitModule>(engine::content::Fields& fields, const nlohmann::json& entry)>;

namespace InitModuleRegistry {
// Registering a kind again replaces its factory.
void Register(std::string kind, InitModuleFactory factory);
bool Has(std::string_view kind);
// nullptr for an unknown kind.
std::unique_ptr<InitModule> Create(std::string_view kind, engine::content::Fields& fields,
                                   const nlohmann::json& entry);
std::vector<std::string> Kinds();

// Work that runs once every module's second phase is done (the ads front's first load). Keyed by
// name, so registering the same name again replaces it; run in the order first registered.
void RegisterAfterStartInit(std::string name, std::function<void()> action);
void RunAfterStartInit();
}  // namespace InitModuleRegistry

// Convenience for kinds that read their fields in a static Read(Fields&, entry).
// `kind` is moved on; the copy warning is wrong about templates.
template <typename Module>
void RegisterInitModuleKind(std::string kind) {  // NOLINT(performance-unnecessary-value-param)
    InitModuleRegistry::Register(std::move(kind),
                                 [](engine::content::Fields& fields, const nlohmann::json& entry) {
                                     return Module::Read(fields, entry);
                                 });
}

}  // namespace Korvane
