/*
 * Holds one process-wide registry with two parts: factories by kind name, and named hooks in
 * order. The first access from any function creates it and adds the built-in kinds, so a later
 * Register under a built-in name replaces that factory. Create only looks up and calls a factory;
 * the hooks wait for RunAfterStartInit.
 */
#include "framework/startup/init_module_registry.h"

#include <map>
#include <utility>

#include "framework/audio/audio_controller_init_module.h"
#include "framework/message/floating_message_init_module.h"
#include "framework/startup/data_asset_init_module.h"
#include "framework/startup/frame_rate_init_module.h"
#include "framework/startup/prefab_init_module.h"
#include "framework/startup/prefs_init_module.h"
#include "framework/startup/scene_loader_init_module.h"
#include "framework/startup/tween_init_module.h"

namespace Korvane {

namespace {
struct Registry {
    // The transparent comparator lets find take a string_view without building a string.
    std::map<std::string, InitModuleFactory, std::less<>> kinds;
    // A vector, because the hooks must run in registration order and a map would sort them by
    // name.
    std::vector<std::pair<std::string, std::function<void()>>> afterStart;
};

void RegisterFrameworkKinds(Registry& registry);

Registry& GetRegistry() {
    static Registry registry;
    // Initialised once, after the registry itself. RegisterFrameworkKinds gets the registry as an
    // argument because calling GetRegistry from there would re-enter this initialisation, which is
    // undefined behaviour.
    static const bool builtIns = [] {
        RegisterFrameworkKinds(registry);
        return true;
    }();
    (void)builtIns;
    return registry;
}

template <typename Module>
void Add(Registry& registry, const char* kind) {
    registry.kinds[kind] = [](engine::content::Fields& fields, const nlohmann::json& entry) {
        return Module::Read(fields, entry);
    };
}

void RegisterFrameworkKinds(Registry& registry) {
    Add<AudioControllerInitModule>(registry, "AudioControllerInitModule");
    Add<FrameRateInitModule>(registry, "FrameRateInitModule");
    Add<PrefabInitModule>(registry, "PrefabInitModule");
    Add<DataAssetInitModule>(registry, "DataAssetInitModule");
    Add<PrefsInitModule>(registry, "PrefsInitModule");
    Add<TweenInitModule>(registry, "TweenInitModule");
    Add<SceneLoaderInitModule>(registry, "SceneLoaderInitModule");
    Add<FloatingMessageInitModule>(registry, "FloatingMessageInitModule");
}
}  // namespace

namespace InitModuleRegistry {
void Register(std::string kind, InitModuleFactory factory) {
    GetRegistry().kinds[std::move(kind)] = std::move(factory);
}

bool Has(std::string_view kind) {
    const auto& kinds = GetRegistry().kinds;
    return kinds.find(kind) != kinds.end();
}

std::unique_ptr<InitModule> Create(std::string_view kind, engine::content::Fields& fields,
                                   const nlohmann::json& entry) {
    const auto& kinds = GetRegistry().kinds;
    auto it = kinds.find(kind);
    // An empty factory is treated like an unknown kind, since calling an empty std::function
    // throws.
    if (it == kinds.end() || !it->second) return nullptr;
    return it->second(fields, entry);
}

// Names come out in the map's sorted order, not in order of registration.
std::vector<std::string> Kinds() {
    std::vector<std::string> names;
    for (const auto& [name, factory] : GetRegistry().kinds) names.push_back(name);
    return names;
}

void RegisterAfterStartInit(std::string name, std::function<void()> action) {
    auto& hooks = GetRegistry().afterStart;
    // Replacing in place keeps the first position: after registering A, B and A again, the new A
    // still runs before B.
    for (auto& [existing, fn] : hooks) {
        if (existing == name) {
            fn = std::move(action);
            return;
        }
    }
    hooks.emplace_back(std::move(name), std::move(action));
}

void RunAfterStartInit() {
    // Copied: a hook may register another one.
    const auto hooks = GetRegistry().afterStart;
    // A hook added during this loop waits for the next call. Hooks are not removed after running,
    // so another call runs them again.
    for (const auto& [name, fn] : hooks)
        if (fn) fn();
}
}  // namespace InitModuleRegistry

}  // namespace Korvane
