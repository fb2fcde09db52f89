/*
 * Sorts what one camera sees into the instance and batch lists that a backend draws. Build walks
 * the registry's renderers once, drops the ones that need no drawing, and files each survivor
 * either in a bucket through BucketFor or in the unsorted transparent list. Flatten then turns the
 * buckets into contiguous instances plus batches that index them, and the transparent draws are
 * sorted and merged at the end. Each call overwrites the public lists, so they must be used before
 * the next camera is built.
 */
#include "engine/render/frame_builder.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "engine/render/frustum.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_registry.h"

namespace engine {

namespace {
// Draws fainter than this are skipped: a fully faded tile costs nothing.
constexpr float kInvisibleAlpha = 0.002f;
}  // namespace

// Finds the bucket for a mesh and model among the first `used` slots, or opens the next slot.
// Slots past `used` are left from earlier builds and are taken over with their item storage. The
// reference holds only until the next call on the same vector, since push_back may move the
// buckets.
FrameBuilder::Bucket& FrameBuilder::BucketFor(std::vector<Bucket>& buckets, int& used, const Mesh* mesh,
                                              Shader::Model model) {
    for (int i = used - 1; i >= 0; --i)
        if (buckets[i].mesh == mesh && buckets[i].model == model) return buckets[i];
    if (used == static_cast<int>(buckets.size())) buckets.push_back({mesh, model, {}});
    Bucket& b = buckets[used++];
    b.mesh = mesh;
    b.model = model;
    b.items.clear();
    return b;
}

// A batch's `first` is the instance count before its items are appended: buckets of 3 and 2 draws
// give {first 0, count 3} and {first 3, count 2}.
void FrameBuilder::Flatten(std::vector<Bucket>& buckets, int used, std::vector<DrawInstance>& instances,
                           std::vector<DrawBatch>& batches, bool nearFirst) {
    const auto nearer = [](const DrawInstance& a, const DrawInstance& b) { return a.distance < b.distance; };
    if (nearFirst) {
        // Each bucket near to far, and the buckets by their nearest draw, so that what is in front
        // lands in the depth buffer before what it hides.
        for (int i = 0; i < used; ++i) std::sort(buckets[i].items.begin(), buckets[i].items.end(), nearer);
        // Comparing only the front items works because each bucket was sorted near to far just
        // above.
        std::sort(buckets.begin(), buckets.begin() + used, [](const Bucket& a, const Bucket& b) {
            const float da = a.items.empty() ? 0.0f : a.items.front().distance;
            const float db = b.items.empty() ? 0.0f : b.items.front().distance;
            return da < db;
        });
    }
    for (int i = 0; i < used; ++i) {
        Bucket& b = buckets[i];
        if (b.items.empty()) continue;
        batches.push_back(
            {b.mesh, b.model, static_cast<int>(instances.size()), static_cast<int>(b.items.size())});
        instances.insert(instances.end(), b.items.begin(), b.items.end());
        b.items.clear();
    }
}

void FrameBuilder::Build(const Camera& camera, const RenderRegistry& registry, float aspect) {
    opaqueInstances.clear();
    outlineInstances.clear();
    transparentInstances.clear();
    opaqueBatches.clear();
    outlineBatches.clear();
    transparentBatches.clear();
    transparentUnsorted_.clear();
    sortables_.clear();
    for (int i = 0; i < opaqueUsed_; ++i) opaqueBuckets_[i].items.clear();
    for (int i = 0; i < outlineUsed_; ++i) outlineBuckets_[i].items.clear();
    // Only the counts go back to zero; the bucket slots stay, so that BucketFor can reuse them.
    opaqueUsed_ = outlineUsed_ = 0;
    culled = 0;
    hidden = 0;
    // Numbers every build, so that marks left from an earlier one never hide anything.
    static int builds = 0;
    builds = builds == std::numeric_limits<int>::max() ? 1 : builds + 1;
    const int build = builds;
    // The hook runs before the loop so that marks it sets with this build number are seen by
    // HiddenFromBuild below.
    if (registry.beforeCamera) registry.beforeCamera(camera, build);

    const Frustum frustum(camera.projectionMatrix(aspect) * camera.worldToCameraMatrix());
    const Vector3 eye = camera.transform().position();
    const Vector3 forward = camera.transform().forward();
    const int mask = camera.cullingMask();
    const float ceiling = camera.ceiling();

    for (const MeshRenderer* r : registry.renderers) {
        if (!r->isVisible()) continue;
        if (r->HiddenFromBuild(build)) {
            ++hidden;
            continue;
        }
        const GameObject& go = r->gameObject();
        // Layers outside 0..31 have no bit in the mask and are not filtered. A mask of 5 shows
        // layers 0 and 2.
        if (go.layer() >= 0 && go.layer() < 32 && (mask & (1 << go.layer())) == 0) continue;
        const Mesh* mesh = r->mesh().get();
        if (mesh->indices.empty()) continue;
        DrawInstance inst;
        inst.model = go.transform().localToWorldMatrix();
        const Bounds& b = mesh->bounds();
        const BoundingSphere sphere(b, inst.model);
        const Vector3& center = sphere.center;
        // An outline reaches past the mesh, so its width widens the sphere; otherwise the rim
        // would vanish while still partly in view.
        const float radius = sphere.radius + (r->outline() ? r->outlineWidth() : 0.0f);
        const bool hasBounds =
            b.extents != Vector3(0.0f);  // a mesh whose bounds were never computed is always drawn
        if (hasBounds && (!frustum.SphereVisible(center, radius) || center.y - radius > ceiling)) {
            ++culled;
            continue;
        }
        const Color color = r->ResolvedColor();
        if (color.a <= kInvisibleAlpha) continue;
        inst.color = color;
        // Depth along the view direction, not straight-line distance: a centre 3 to the side and 4
        // ahead gets 4, not 5.
        inst.distance = glm::dot(center - eye, forward);
        const Shader::Model model = r->sharedMaterial()->shader()->model();
        if (r->ResolvedTransparent(color)) {
            // The index is the draw's place in transparentUnsorted_; it finds the instance after
            // sorting and also breaks ties.
            sortables_.push_back({inst.distance, mesh, model, static_cast<int>(transparentUnsorted_.size())});
            transparentUnsorted_.push_back(inst);
        } else {
            BucketFor(opaqueBuckets_, opaqueUsed_, mesh, model).items.push_back(inst);
        }
        if (r->outline()) {
            DrawInstance o = inst;
            o.color = r->outlineColor();
            o.color.a = r->outlineWidth();  // the outline pass reads its width from alpha
            BucketFor(outlineBuckets_, outlineUsed_, mesh, Shader::Model::Unlit).items.push_back(o);
        }
    }
    Flatten(opaqueBuckets_, opaqueUsed_, opaqueInstances, opaqueBatches, true);
    Flatten(outlineBuckets_, outlineUsed_, outlineInstances, outlineBatches, false);

    // Farthest first; equal distances keep registration order so the picture is stable.
    std::sort(sortables_.begin(), sortables_.end(), [](const Sortable& a, const Sortable& b) {
        return a.distance != b.distance ? a.distance > b.distance : a.index < b.index;
    });
    for (const Sortable& s : sortables_) {
        const int index = static_cast<int>(transparentInstances.size());
        transparentInstances.push_back(transparentUnsorted_[s.index]);
        // Only neighbours in the sorted order may share a batch, or the back-to-front order would
        // break. Meshes A, A, B, A give three batches with counts 2, 1 and 1.
        if (!transparentBatches.empty() && transparentBatches.back().mesh == s.mesh &&
            transparentBatches.back().model == s.model) {
            ++transparentBatches.back().count;
        } else {
            transparentBatches.push_back({s.mesh, s.model, index, 1});
        }
    }
}

}  // namespace engine
