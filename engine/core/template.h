// Templates: named factories that build an object tree with its components and wiring. The game's
// prefabs are templates; Instantiate builds a fresh copy. Lifecycle (Awake, OnEnable) of everything
// a template builds runs after the whole tree exists, so Awake may look up sibling components.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "engine/math/math.h"

namespace engine {

class GameObject;
class Transform;

class Template {
public:
    using Builder = std::function<GameObject&(Transform* parent)>;

    Template() = default;
    Template(std::string name, Builder builder) : name_(std::move(name)), builder_(std::move(builder)) {}

    const std::string& name() const { return name_; }
    bool valid() const { return static_cast<bool>(builder_); }

private:
    friend GameObject& Instantiate(const Template&, Transform*);
    std::string name_;
    Builder builder_;
};

// Builds a copy of the template under `parent` (nullptr: a root of the active scene).
GameObject& Instantiate(const Template& tmpl, Transform* parent = nullptr);
GameObject& Instantiate(const Template& tmpl, const Vector3& position, const Quaternion& rotation,
                        Transform* parent = nullptr);

// While a BuildScope lives, new behaviours wait; when the outermost scope ends they get Awake and
// OnEnable in creation order (if their object is active then). Scene builders run inside one.
class BuildScope {
public:
    BuildScope();
    ~BuildScope();
    BuildScope(const BuildScope&) = delete;
    BuildScope& operator=(const BuildScope&) = delete;
};

// Named template registry of the running world.
namespace Templates {
void Register(Template tmpl);
const Template* Find(std::string_view name);
}  // namespace Templates

}  // namespace engine
