/*
 * Resolves shader names to three shared objects, built on the first Find, and property names to
 * ids from one mutex-guarded table.
 */
#include "engine/render/shader.h"

#include <mutex>
#include <unordered_map>

namespace engine {

namespace {
struct PropertyTable {
    std::mutex mutex;
    std::unordered_map<std::string, int> ids;
    PropertyTable() {
        // These ids must equal the constants ShaderProperty returns below, which never consult the
        // table.
        ids.emplace("_Color", 0);
        ids.emplace("_Alpha", 1);
        ids.emplace("_Tint", 2);
    }
};
PropertyTable& Properties() {
    static PropertyTable table;
    return table;
}
}  // namespace

const Shader* Shader::Find(std::string_view name) {
    static const Shader standard("Standard", Model::Standard);
    static const Shader unlit("Unlit", Model::Unlit);
    static const Shader water("Water", Model::Water);
    if (name == "Unlit") return &unlit;
    if (name == "Water") return &water;
    return &standard;
}

const Shader* Shader::Standard() {
    return Find("Standard");
}

int Shader::PropertyToID(std::string_view name) {
    PropertyTable& table = Properties();
    std::lock_guard lock(table.mutex);
    // The size before insertion is the next free id, so the first new name gets 3; a known name
    // keeps its id. This holds because nothing is ever erased.
    const auto [it, inserted] = table.ids.try_emplace(std::string(name), static_cast<int>(table.ids.size()));
    return it->second;
}

namespace ShaderProperty {
int Color() {
    return 0;
}
int Alpha() {
    return 1;
}
int Tint() {
    return 2;
}
}  // namespace ShaderProperty

}  // namespace engine
