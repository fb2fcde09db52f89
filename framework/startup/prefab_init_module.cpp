/*
 * Finds each listed template by name and places one copy under the start-up object, called from
 * the list walk in NamedListInitModule.
 */
#include "framework/startup/prefab_init_module.h"

#include "framework/startup/initialiser.h"

namespace Korvane {

const engine::Template* PrefabInitModule::Find(const std::string& name) {
    return engine::Templates::Find(name);
}

void PrefabInitModule::Use(const engine::Template& tmpl, Initialiser& initialiser) {
    engine::GameObject& copy = engine::Instantiate(tmpl);
    copy.transform().SetParent(&initialiser.transform(), true);
}

}  // namespace Korvane
