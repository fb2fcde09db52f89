// Primitive shapes for models, hats and props, centred on the origin unless said otherwise. Counts of
// segments are clamped to sensible minimums.
#pragma once

#include <memory>

#include "engine/render/mesh.h"

namespace engine::meshes {

std::shared_ptr<Mesh> Box(const Vector3& size);
std::shared_ptr<Mesh> Sphere(float radius, int segments = 16, int rings = 10);
// Axis along y, from -height/2 to +height/2, capped.
std::shared_ptr<Mesh> Cylinder(float radius, float height, int segments = 20);
// Base at y = 0, tip at y = height.
std::shared_ptr<Mesh> Cone(float radius, float height, int segments = 20);
// Lies in the xz plane around the y axis.
std::shared_ptr<Mesh> Torus(float radius, float tube, int segments = 24, int sides = 10);
// Axis along y, total height including the two round ends, from -height/2 to +height/2.
std::shared_ptr<Mesh> Capsule(float radius, float height, int segments = 16, int rings = 6);
// A square of `size` in the xz plane at y = 0, facing up, cut into `cells` x `cells` squares so that
// a vertex shader can bend it (waves).
std::shared_ptr<Mesh> Plane(float size, int cells = 1);

}  // namespace engine::meshes
