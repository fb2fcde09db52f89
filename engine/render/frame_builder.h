// Turns the registry's renderers into the draw lists of one camera: opaque draws bucketed by mesh
// and shading model (each bucket is one instanced call), near to far within a bucket and buckets by
// their nearest draw, outlines bucketed the same way, and transparent draws sorted back to front
// and merged into runs of the same mesh. Backends only upload and issue the batches. Lists keep their
// capacity from frame to frame, so a steady frame allocates nothing here.
#pragma once

#include <vector>

#include "engine/math/math.h"
#include "engine/render/mesh.h"
#include "engine/render/shader.h"

namespace engine {

class Camera;
class RenderRegistry;

struct DrawInstance {
    Matrix4x4 model{1.0f};
    Color color;
    float distance = 0.0f;  // from the camera, for the back-to-front order
};

struct DrawBatch {
    const Mesh* mesh = nullptr;
    Shader::Model model = Shader::Model::Standard;
    int first = 0;  // into the instance list of its pass
    int count = 0;
};

class FrameBuilder {
public:
    // Fills the lists for `camera`, whose view frustum culls by mesh bounds.
    void Build(const Camera& camera, const RenderRegistry& registry, float aspect);

    std::vector<DrawInstance> opaqueInstances, outlineInstances, transparentInstances;
    std::vector<DrawBatch> opaqueBatches, outlineBatches, transparentBatches;
    int culled = 0;  // outside the view
    int hidden = 0;  // marked hidden from the camera by the scene

private:
    struct Bucket {
        const Mesh* mesh;
        Shader::Model model;
        std::vector<DrawInstance> items;
    };
    struct Sortable {
        float distance;
        const Mesh* mesh;
        Shader::Model model;
        int index;
    };
    static Bucket& BucketFor(std::vector<Bucket>& buckets, int& used, const Mesh* mesh, Shader::Model model);
    static void Flatten(std::vector<Bucket>& buckets, int used, std::vector<DrawInstance>& instances,
                        std::vector<DrawBatch>& batches, bool nearFirst);

    std::vector<Bucket> opaqueBuckets_, outlineBuckets_;
    int opaqueUsed_ = 0, outlineUsed_ = 0;
    std::vector<DrawInstance> transparentUnsorted_;
    std::vector<Sortable> sortables_;
};

}  // namespace engine
