#pragma once
// GlBackend: executes camera passes with OpenGL ES 3 into an HDR target per base camera (MSAA and
// render scale), with one shadowed directional light, sky, fog, then bloom, exposure, tone mapping
// and colour adjustment composited into the frame the UI draws over.

#include <memory>

#include "kit/gfx/RenderTypes.h"

namespace Kit::Gfx {

class GlBackend final : public RenderBackend {
public:
    GlBackend();
    ~GlBackend() override;
    void RenderFrame(const FrameSetup& frame, const std::vector<CameraPass>& passes) override;
    const RenderStats& Stats() const override;
    int WarmUp(const FrameSetup& frame, const std::vector<CameraPass>& passes, double budgetMs) override;
    bool IsGl() const override { return true; }

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace Kit::Gfx
