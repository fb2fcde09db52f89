// The root of a drawn UI tree. A root canvas (one with no canvas above it) covers the screen: its
// rectangle is the screen size divided by the scale factor, so children lay out in canvas units.
// A disabled canvas draws nothing and takes no input, nested canvases included; that is how pages
// are shown and hidden. Nested canvases may override the sorting order of their subtree.
#pragma once

#include <cstdint>

#include "engine/core/component.h"
#include "engine/math/math.h"

namespace engine {

class Camera;  // defined by the render layer; the UI only passes it to the camera view provider
class RectTransform;
class Transform;

enum class RenderMode {
    ScreenSpaceOverlay,  // drawn over everything, canvas space maps straight onto screen pixels
    ScreenSpaceCamera,   // placed planeDistance in front of worldCamera, filling its view
};

class Canvas : public Behaviour {
public:
    RenderMode renderMode() const { return renderMode_; }
    void SetRenderMode(RenderMode mode) { renderMode_ = mode; }
    // The camera of ScreenSpaceCamera; without one (or without a camera view) it acts as an overlay.
    Camera* worldCamera() const { return worldCamera_; }
    void SetWorldCamera(Camera* camera) { worldCamera_ = camera; }
    float planeDistance() const { return planeDistance_; }
    void SetPlaneDistance(float d) { planeDistance_ = d; }

    // Higher orders draw on top and are hit first.
    int sortingOrder() const { return sortingOrder_; }
    void SetSortingOrder(int order) { sortingOrder_ = order; }
    // Nested canvases use their own sortingOrder only with overrideSorting; else their root's.
    bool overrideSorting() const { return overrideSorting_; }
    void SetOverrideSorting(bool v) { overrideSorting_ = v; }
    int effectiveSortingOrder() const;

    // Canvas units to screen pixels: from the root's CanvasScaler when it has one, else the value set.
    float scaleFactor() const;
    void SetScaleFactor(float f) { scaleFactor_ = f > 0.0f ? f : 1.0f; }
    // scaleFactor of a canvas known to be a root: its own scaler's factor, else its own value.
    float RootScaleFactor() const;

    bool isRootCanvas() const;
    Canvas& rootCanvas();
    const Canvas& rootCanvas() const;
    // The camera used for screen conversions: worldCamera in camera mode, nullptr for overlays.
    Camera* eventCamera() const;
    RectTransform& rectTransform() const;
    // This canvas and every canvas above it are enabled and the object is active.
    bool IsVisibleInHierarchy() const;

    // The canvas on `t` or nearest above it; nullptr when there is none.
    static Canvas* FindInParents(const Transform* t);

    // Sizes every root canvas to the screen and runs pending layout (the frame does this itself).
    static void ForceUpdateCanvases();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    // What placing this root canvas in the world found the last time: with nothing set then, the
    // canvas's world pose unchanged since (its world version) and the same pose asked for, placing
    // it again sets nothing either. Kept by the canvas update registry.
    struct KeptPlacement {
        bool idle = false;
        std::uint64_t worldVersion = 0;
        Vector3 position{0.0f};
        Quaternion rotation{1.0f, 0.0f, 0.0f, 0.0f};
        float scale = 0.0f;
        // An overlay: the last sizing set nothing in the end, for this screen size and scale, and
        // left the rectangle at this layout version.
        bool overlayIdle = false;
        std::uint32_t layoutVersion = 0;
        float screenWidth = 0.0f, screenHeight = 0.0f;
    };

protected:
    void OnAttached() override;
    void OnBeforeDestroy() override;

private:
    friend class CanvasUpdateRegistry;
    KeptPlacement placement_;
    RenderMode renderMode_ = RenderMode::ScreenSpaceOverlay;
    Camera* worldCamera_ = nullptr;
    float planeDistance_ = 100.0f;
    int sortingOrder_ = 0;
    bool overrideSorting_ = false;
    float scaleFactor_ = 1.0f;
};

}  // namespace engine
