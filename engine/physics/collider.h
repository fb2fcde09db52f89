// Base of every collider. A collider gives its object a solid shape (or, as a trigger, a sensing
// volume that never pushes). It belongs to the nearest Rigidbody on its object or a parent and moves
// with it; without one it is static. Switching it off (SetEnabled(false), or its object going
// inactive, or destroying it) takes it out of the simulation and of every query at once, and ends
// its trigger contacts with an exit.
//
// Trigger callbacks (Behaviour::OnTriggerEnter / OnTriggerExit) go to the live behaviours on the
// trigger's object and on the other collider's object, once when a contact begins and once when it
// ends, at the end of the physics step. A contact needs a body on at least one side; two parts of
// one body never report to each other. Exits caused by switching off arrive at the next step's end;
// exits caused by destruction arrive at once, since the collider is gone afterwards. A behaviour that
// is switched off hears nothing, so an object switched off inside a trigger hears no exit itself.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/core/component.h"
#include "engine/math/math.h"

namespace engine {

class Rigidbody;

namespace detail {
class BulletWorld;
struct ColliderData;

// What a collider looks like to the backend, in the collider's own unscaled units.
struct ShapeDesc {
    enum class Kind { Box, Sphere, Capsule, HexPrism };
    Kind kind = Kind::Box;
    Vector3 size{1.0f};  // box: full size; sphere: x = radius; capsule: x = radius, y = height;
                         // hex prism: x = corner radius, y = height
    int direction = 1;   // capsule axis: 0 = x, 1 = y, 2 = z
};
}  // namespace detail

class Collider : public Component {
public:
    ~Collider() override;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool value);
    bool isTrigger() const { return isTrigger_; }
    void SetIsTrigger(bool value);
    // Offset of the shape's centre in the object's local space.
    const Vector3& center() const { return center_; }
    void SetCenter(const Vector3& value);

    // The body this collider moves with, or nullptr when it is static.
    Rigidbody* attachedRigidbody() const;
    const std::string& tag() const;
    bool CompareTag(std::string_view tag) const;

    virtual detail::ShapeDesc Describe() const = 0;

protected:
    Collider();

    // Subclasses call this after a dimension changed, so the simulation rebuilds the shape.
    void ShapeChanged();

    void OnAttached() override;
    void OnHierarchyActiveChanged(bool active) override;
    void OnBeforeDestroy() override;
    void OnWorldPoseChanged() override;

private:
    friend class detail::BulletWorld;
    std::unique_ptr<detail::ColliderData> data_;
    Vector3 center_{0.0f};
    bool enabled_ = true;
    bool isTrigger_ = false;
};

}  // namespace engine
