/*
 * Creates scene objects through the World, attaches components to them and spreads active-state
 * changes down the transform tree. SetActive stores the object's own switch, then
 * RefreshActiveInHierarchy combines it with the parent's state, tells the components and goes on
 * to the children. The two finders scan the World's object list.
 */
#include "engine/core/game_object.h"

#include "engine/core/log.h"
#include "engine/core/world.h"

namespace engine {

GameObject::~GameObject() = default;

GameObject& GameObject::Create(std::string name, Transform* parent) {
    return CreateInternal(std::move(name), parent, std::make_unique<Transform>());
}

GameObject& GameObject::CreateInternal(std::string name, Transform* parent,
                                       std::unique_ptr<Transform> transform) {
    return World::Current().CreateObject(std::move(name), parent, std::move(transform));
}

void GameObject::Attach(std::unique_ptr<Component> component) {
    Component& c = *component;
    c.gameObject_ = this;
    // Both back pointers must be in place before registration and OnAttached, since the callbacks
    // may use them.
    c.transform_ = transform_;
    components_.push_back(std::move(component));
    auto* behaviour = dynamic_cast<Behaviour*>(&c);
    if (behaviour != nullptr) World::Current().RegisterBehaviour(*behaviour);
    c.OnAttached();
    if (behaviour != nullptr && activeInHierarchy_ && !behaviour->inBuild_) behaviour->TryGoLive();
}

// The switch is stored even under an inactive parent, and takes effect once that parent becomes
// active.
void GameObject::SetActive(bool value) {
    if (activeSelf_ == value || destroyPending_) return;
    activeSelf_ = value;
    RefreshActiveInHierarchy();
}

void GameObject::RefreshActiveInHierarchy() {
    const Transform* parent = transform_->parent();
    const bool now = activeSelf_ && (parent == nullptr || parent->gameObject().activeInHierarchy_);
    // No change here means none below on this account, so the cascade stops.
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    // Components may be added and children moved by the callbacks; walk by index.
    for (size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        // Components awaiting destruction are not switched on again, but they still hear about
        // being switched off.
        if (c->IsDestroyPending() && now) continue;
        c->OnHierarchyActiveChanged(now);
        if (activeInHierarchy_ != now) return;  // a callback flipped it back; that call did the rest
    }
    for (size_t i = 0; i < transform_->children_.size(); ++i)
        transform_->children_[i]->gameObject().RefreshActiveInHierarchy();
}

void GameObject::SetScene(Scene* scene) {
    scene_ = scene;
    for (Transform* child : transform_->children()) child->gameObject().SetScene(scene);
}

// Walks the object list in order and compares whole names, so the cost grows with the number of
// objects.
GameObject* GameObject::Find(std::string_view name) {
    for (const auto& obj : World::Current().objects())
        if (obj->activeInHierarchy_ && !obj->destroyPending_ && obj->name() == name) return obj.get();
    return nullptr;
}

GameObject* GameObject::FindWithTag(std::string_view tag) {
    for (const auto& obj : World::Current().objects())
        if (obj->activeInHierarchy_ && !obj->destroyPending_ && obj->tag_ == tag) return obj.get();
    return nullptr;
}

}  // namespace engine
