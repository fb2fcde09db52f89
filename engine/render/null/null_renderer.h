// The renderer of headless runs: counts frames, draws nothing and never touches GL, so tests,
// benchmarks and the automation port run on machines without any graphics stack.
#pragma once

#include "engine/render/renderer.h"

namespace engine {

class NullRenderer final : public Renderer {
public:
    void Render() override;
    bool Screenshot(const std::filesystem::path& path) override;
    const RenderStats& lastFrameStats() const override { return stats_; }
    bool drawsFrames() const override { return false; }

private:
    RenderStats stats_;
};

}  // namespace engine
