// Every live camera, light, mesh renderer, label and particle system of one world (and the source
// of its screen-space quads), so that the
// renderer walks short lists instead of every object each frame. Components join on attach and
// leave on destruction; the lists are unordered (removal swaps the last entry in).
#pragma once

#include <functional>
#include <vector>

#include "engine/core/world.h"
#include "engine/render/ui_draw_list.h"

namespace engine {

class Camera;
class Light;
class MeshRenderer;
class TextLabel3D;
class ParticleSystem;

class RenderRegistry final : public Subsystem {
public:
    // The registry of `world`, created on first use.
    static RenderRegistry& Of(World& world);

    std::vector<Camera*> cameras;
    std::vector<Light*> lights;
    std::vector<MeshRenderer*> renderers;
    std::vector<TextLabel3D*> labels;
    std::vector<ParticleSystem*> particleSystems;
    // What draws over the cameras in screen pixels (the UI canvases); empty: nothing.
    UiDrawSource uiSource;
    // Called as a camera's draw lists are built, with the camera where it stands for this frame and
    // the number of this build (never 0, never repeated), so that scene code can mark what is buried
    // out of the camera's sight (MeshRenderer::HideFromBuild).
    std::function<void(const Camera&, int build)> beforeCamera;

    template <typename T>
    static void Add(std::vector<T*>& list, T* item, int& index) {
        index = static_cast<int>(list.size());
        list.push_back(item);
    }
    // Does not keep order: the last entry takes the freed place.
    template <typename T>
    static void RemoveFast(std::vector<T*>& list, T* item, int& index) {
        if (index < 0 || index >= static_cast<int>(list.size()) || list[index] != item) return;
        T* last = list.back();
        list[index] = last;
        last->registryIndex_ = index;
        list.pop_back();
        index = -1;
    }
};

}  // namespace engine
