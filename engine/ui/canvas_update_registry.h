// Per-world bookkeeping of the UI: the enabled canvases, the enabled layout controllers, the live
// buttons, and the camera views of the render layer for camera-mode canvases. Once a frame
// (before pointer events and again before drawing) it sizes the root canvases to the screen and
// rebuilds the layouts whose inputs changed; when nothing changed that costs one pass of cheap
// checks. It also produces the draw list the renderer walks: back to front, which is the reverse of
// the order in which pointer hits are tested.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/world.h"
#include "engine/math/math.h"

namespace engine {

class Behaviour;
class Button;
class Camera;
class Canvas;
class Graphic;
class ILayoutController;
class RectTransform;
class Transform;

// What the UI needs of a camera: world to view space, view to clip space (OpenGL clip
// conventions, depth -1..1), and the pixel rectangle it draws into.
struct CameraView {
    Matrix4x4 view{1.0f};
    Matrix4x4 projection{1.0f};
    Rect pixelRect;
    Matrix4x4 viewProjection() const { return projection * view; }
};
// Answers for the render layer's cameras (set on creation; tests may stand in); false when it
// cannot (the canvas then acts as an overlay).
using CameraViewProvider = std::function<bool(const Camera& camera, CameraView& out)>;

// One graphic to draw, with what the walk of its canvas worked out for it.
struct UIDrawItem {
    Graphic* graphic = nullptr;
    Canvas* canvas = nullptr;  // the nearest canvas of the graphic
    int sortingOrder = 0;      // effective order of that canvas
    int sequence = 0;          // hierarchy order over the whole list
    Color color;               // colour times tint, alpha times the canvas groups' alpha
    float alpha = 1.0f;        // the canvas groups' alpha alone (shadows use it)
    bool interactable = true;  // as the canvas groups above allow
    bool blocksRaycasts = true;
};

class CanvasUpdateRegistry : public Subsystem {
public:
    // The current world's registry, created (together with the event system) on first use.
    static CanvasUpdateRegistry& Get();
    static CanvasUpdateRegistry* GetIfExists();

    void SetCameraViewProvider(CameraViewProvider provider) { cameraViewProvider_ = std::move(provider); }
    bool GetCameraView(const Camera* camera, CameraView& out) const;
    // World position to screen pixels for a canvas of this root (its camera when it has one).
    Vector2 WorldToScreen(const Canvas& root, const Vector3& world) const;
    // The same for many points of one canvas: the camera's matrices are fetched and multiplied once.
    struct ScreenProjection {
        bool throughCamera = false;  // false: x and y are taken as screen pixels already
        Matrix4x4 viewProjection{1.0f};
        Rect pixelRect;
        Vector2 operator()(const Vector3& world) const;
    };
    ScreenProjection ScreenProjectionOf(const Canvas& root) const;

    // Sizes root canvases and rebuilds changed layouts. Cheap when nothing changed; safe to repeat.
    void PerformUpdate();
    // Every drawn graphic, back to front: by effective sorting order, then root canvas creation
    // order, then hierarchy order (later siblings on top). Reuses `out`'s storage.
    void CollectDrawList(std::vector<UIDrawItem>& out) const;

    // Enabled canvases, in no particular order.
    const std::vector<Canvas*>& canvases() const { return canvases_; }
    // Enabled buttons, in the order they were enabled.
    const std::vector<Button*>& buttons() const { return buttons_; }

    void RegisterCanvas(Canvas& c);
    void UnregisterCanvas(Canvas& c);
    void RegisterLayoutController(Behaviour& owner, ILayoutController& controller);
    void UnregisterLayoutController(Behaviour& owner);
    void RegisterButton(Button& b);
    void UnregisterButton(Button& b);

    void Render() override { PerformUpdate(); }

    // Number of layout roots rebuilt by PerformUpdate so far (benchmarks and tests read it).
    std::uint64_t layoutRebuildCount() const { return layoutRebuilds_; }

private:
    struct Controller {
        Behaviour* owner;
        ILayoutController* controller;
        std::uint64_t signature;
        bool dirty;
    };
    void UpdateRootCanvas(Canvas& canvas);  // `canvas` is a root canvas
    void UpdateLayouts();
    static std::uint64_t Signature(const Behaviour& owner);

    std::vector<Canvas*> canvases_;
    std::vector<Controller> controllers_;
    std::vector<Button*> buttons_;
    std::vector<Behaviour*> roots_;  // scratch
    struct DrawRoot {
        Canvas* canvas;
        std::uint64_t id;
    };
    struct DrawNode {
        const RectTransform* transform;
        Canvas* canvas;
        int order;
        float alpha;
        bool interactable;
        bool blocksRaycasts;
    };
    mutable std::vector<DrawRoot> drawRoots_;   // scratch of CollectDrawList
    mutable std::vector<DrawNode> drawStack_;   // scratch of CollectDrawList
    std::vector<RectTransform*> rebuildRoots_;  // scratch
    CameraViewProvider cameraViewProvider_;
    std::uint64_t layoutRebuilds_ = 0;
    bool updating_ = false;
};

}  // namespace engine
