/*
 * Turns the panels into one draw list each frame and sends it to OpenGL ES, or just counts its
 * commands with the null backend. Start picks the backend, falling back to null without a context
 * or when the shader fails, and subscribes RenderFrame and the redraw checks. RenderFrame updates
 * the panels, builds the list and hands it to GlUiBackend, which uploads changed buffers and walks
 * the commands. All state sits in one RendererState, which Reset returns to its unstarted form.
 */
#include "kit/ui/UiRenderer.h"

#include <GLES3/gl3.h>

#include <array>
#include <cstring>
#include <vector>

#include "kit/core/FrameHooks.h"
#include "kit/core/Log.h"
#include "kit/core/Redraw.h"
#include "kit/core/StaticResets.h"
#include "kit/gfx/GlContext.h"
#include "kit/gfx/GlProgram.h"
#include "kit/gfx/Graphics.h"
#include "kit/gfx/Texture.h"
#include "kit/ui/Panel.h"
#include "kit/ui/Text.h"

// Index: the GL backend (one program, one streamed vertex buffer, scissor and stencil state);
// the renderer front (backend choice, the RenderUi hook, stats).

namespace Kit::UI {
namespace {

// Maps positions in pixels, y down from the top, to clip space: on an 800 wide screen x = 400
// gives 0, and y = 0 gives 1, the top edge.
constexpr const char* kVertex = R"(
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in float aTextured;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
out float vTextured;
void main() {
    vUv = aUv;
    vColor = aColor;
    vTextured = aTextured;
    gl_Position = vec4(aPos.x / uScreen.x * 2.0 - 1.0, 1.0 - aPos.y / uScreen.y * 2.0, 0.0, 1.0);
}
)";

// The vertex colour is used as it is, or multiplied by the texture when the textured flag is set.
// The define passed to Build decides whether the sRGB encoding is compiled in.
constexpr const char* kFragment = R"(
precision mediump float;
in vec2 vUv;
in vec4 vColor;
in float vTextured;
uniform sampler2D uTex;
uniform float uSrgb;
out vec4 fragColor;
vec3 Encode(vec3 x) {
    return mix(12.92 * x, 1.055 * pow(x, vec3(1.0 / 2.4)) - 0.055, step(vec3(0.0031308), x));
}
void main() {
    vec4 c = vColor;
    if (vTextured > 0.5) {
        vec4 t = texture(uTex, vUv);
#ifdef ENCODE_IN_SHADER
        // sRGB pictures are decoded by the sampler; the frame holds encoded colours.
        if (uSrgb > 0.5) t.rgb = Encode(t.rgb);
#endif
        c *= t;
    }
    fragColor = c;
}
)";

// Owns the GL objects for one context generation. Draw expects a current context and sets the
// state it needs itself.
class GlUiBackend {
public:
    // Also called by Draw after the context was replaced, so it must set every name and flag anew,
    // not just fill in first values.
    bool Init() {
        // Without raw reads of sRGB pictures the shader encodes them again; a software renderer
        // runs that power for every pixel of every quad, so it is left out where it is not needed.
        skipDecode_ = Kit::Gfx::GlContext::HasExtension("GL_EXT_texture_sRGB_decode");
        if (!program_.Build(kVertex, kFragment, skipDecode_ ? "" : "#define ENCODE_IN_SHADER 1"))
            return false;
        glGenVertexArrays(1, &vao_);
        glGenBuffers(1, &vbo_);
        glGenBuffers(1, &ibo_);
        generation_ = Kit::Gfx::GlContext::Generation();
        // Names from an earlier context mean nothing in this one, so they are forgotten, not
        // deleted. The new buffers are empty, and clearing the valid flags forces a full upload.
        samplers_.fill(0);
        vertices_.valid = indices_.valid = false;
        return true;
    }

    ~GlUiBackend() {
        // Deletes only while the context that made the objects is still the active one; in a newer
        // context the same numbers could name someone else's objects.
        if (generation_ == Kit::Gfx::GlContext::Generation() && Kit::Gfx::GlContext::Active()) {
            glDeleteBuffers(1, &vbo_);
            glDeleteBuffers(1, &ibo_);
            glDeleteVertexArrays(1, &vao_);
            for (GLuint& sampler : samplers_)
                if (sampler) glDeleteSamplers(1, &sampler);
        }
    }

    void Draw(const UiDrawList& list, int width, int height, UiRenderStats& stats) {
        if (list.commands.empty() || width <= 0 || height <= 0) return;
        // A changed generation means the program, buffers and samplers are gone, so they are made
        // again before use. If that fails, nothing is drawn.
        if (generation_ != Kit::Gfx::GlContext::Generation() && !Init()) return;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, width, height);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glDepthMask(GL_FALSE);
        glEnable(GL_BLEND);
        // Colour blends by source alpha, while alpha itself adds up as coverage: drawing alpha 0.5
        // over 0.5 gives 0.75, where the colour factors would give 0.5.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glClearStencil(0);
        // glClear obeys the stencil write mask, so all eight bits are opened first. The fills
        // below count on a stencil of zero.
        glStencilMask(0xFF);
        glClear(GL_STENCIL_BUFFER_BIT);
        program_.Use();
        glUniform2f(program_.Uniform("uScreen"), static_cast<float>(width), static_cast<float>(height));
        glUniform1i(program_.Uniform("uTex"), 0);
        const int srgbLoc = program_.Uniform("uSrgb");
        // Bound before the index buffer and the attributes, because the vertex array object
        // records both.
        glBindVertexArray(vao_);
        glBindBuffer(GL_ARRAY_BUFFER, vbo_);
        Upload(GL_ARRAY_BUFFER, list.vertices.data(), list.vertices.size() * sizeof(UiVertex), vertices_);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
        Upload(GL_ELEMENT_ARRAY_BUFFER, list.indices.data(), list.indices.size() * sizeof(uint32_t),
               indices_);
        const auto stride = static_cast<GLsizei>(sizeof(UiVertex));
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(UiVertex, x)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(UiVertex, u)));
        glEnableVertexAttribArray(2);
        // Four normalised bytes: 255 arrives in the shader as 1.0.
        glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                              reinterpret_cast<void*>(offsetof(UiVertex, color)));
        glEnableVertexAttribArray(3);
        glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(UiVertex, textured)));
        glActiveTexture(GL_TEXTURE0);
        // No texture has this name, so the first command binds its texture even when that is 0.
        // Likewise -1 for the sRGB flag forces the first uniform write.
        GLuint boundTexture = UINT32_MAX;
        GLuint boundSampler = 0;
        float boundSrgb = -1;
        for (const UiDrawCommand& c : list.commands) {
            if (c.indexCount == 0) continue;
            if (c.clipped) {
                glEnable(GL_SCISSOR_TEST);
                // Rounds outward so that partly covered pixels stay inside: a clip from 10.4 to
                // 15.6 becomes 10 to 16.
                const int x0 = static_cast<int>(std::floor(c.clip.x)),
                          y0 = static_cast<int>(std::floor(c.clip.y));
                const int x1 = static_cast<int>(std::ceil(c.clip.XMax())),
                          y1 = static_cast<int>(std::ceil(c.clip.YMax()));
                // GL counts the scissor from the bottom edge. At height 600 a clip from y = 100 to
                // 150 starts at 600 - 150 = 450 and is 50 high. An inverted clip gives size 0, as
                // GL rejects negative sizes.
                glScissor(x0, height - y1, std::max(0, x1 - x0), std::max(0, y1 - y0));
            } else {
                glDisable(GL_SCISSOR_TEST);
            }
            GLuint name = 0;
            float srgb = 0;
            GLuint sampler = 0;
            if (c.texture) {
                name = c.texture->GlName();
                // Only non-linear Rgba8 textures count as sRGB. They get either a sampler that
                // skips the decode or the shader flag that encodes again, never both.
                const bool encoded =
                    c.texture->Format() == Kit::Gfx::TextureFormat::Rgba8 && !c.texture->Linear();
                if (encoded && skipDecode_)
                    sampler = RawSampler(*c.texture);
                else if (encoded)
                    srgb = 1.0f;
            }
            // The three checks skip GL calls when neighbouring commands share texture, sampler or
            // flag.
            if (name != boundTexture) {
                glBindTexture(GL_TEXTURE_2D, name);
                boundTexture = name;
            }
            if (sampler != boundSampler) {
                glBindSampler(0, sampler);
                boundSampler = sampler;
            }
            if (srgb != boundSrgb) {
                glUniform1f(srgbLoc, srgb);
                boundSrgb = srgb;
            }
            // Plain triangles draw directly. A path fill takes two commands: StencilWrite marks
            // the covered pixels without touching colour, then StencilCover paints where the mark
            // isn't zero. The order of the list must therefore be kept.
            switch (c.kind) {
                case UiDrawCommand::Triangles:
                    glDisable(GL_STENCIL_TEST);
                    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
                    break;
                case UiDrawCommand::StencilWrite:
                    glEnable(GL_STENCIL_TEST);
                    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
                    // Every pixel passes, so the stencil operation runs for each triangle that
                    // covers it.
                    glStencilFunc(GL_ALWAYS, 0, 0xFF);
                    if (c.rule == FillRule::NonZero) {
                        // Front faces add one and back faces take one away, so the stencil holds
                        // the winding number. Wrapping keeps the count right when it dips below
                        // zero: 0 - 1 is 255, and + 1 brings it back to 0. Face culling must be
                        // off for this.
                        glStencilOpSeparate(GL_FRONT, GL_KEEP, GL_KEEP, GL_INCR_WRAP);
                        glStencilOpSeparate(GL_BACK, GL_KEEP, GL_KEEP, GL_DECR_WRAP);
                    } else {
                        // Even-odd: each covering triangle flips all bits, so two layers cancel to
                        // 0 and three leave 255.
                        glStencilOp(GL_KEEP, GL_KEEP, GL_INVERT);
                    }
                    break;
                case UiDrawCommand::StencilCover:
                    glEnable(GL_STENCIL_TEST);
                    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
                    glStencilFunc(GL_NOTEQUAL, 0, 0xFF);
                    glStencilOp(GL_ZERO, GL_ZERO, GL_ZERO);  // leaves the stencil clear for the next fill
                    break;
            }
            // With an index buffer bound, the pointer argument is a byte offset: firstIndex 6
            // means byte 24.
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(c.indexCount), GL_UNSIGNED_INT,
                           reinterpret_cast<void*>(static_cast<uintptr_t>(c.firstIndex) * sizeof(uint32_t)));
            ++stats.drawCalls;
        }
        // A bound sampler overrides the texture's own settings for whoever uses unit 0 next, so it
        // is taken off. The lines below likewise undo the stencil, scissor and mask changes.
        if (boundSampler) glBindSampler(0, 0);
        glDisable(GL_STENCIL_TEST);
        glDisable(GL_SCISSOR_TEST);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glDepthMask(GL_TRUE);
        glBindVertexArray(0);
    }

private:
    // What a buffer holds, so that a list the same as the last one is not sent again.
    struct Sent {
        // A copy on the CPU side to compare against, since the buffer isn't read back.
        std::vector<uint8_t> bytes;
        bool valid = false;
    };

    // Sends the list unless the buffer already holds exactly it. A changed list is sent whole into
    // fresh storage, so that a draw still reading the old one never makes the CPU wait.
    static void Upload(GLenum target, const void* data, size_t size, Sent& sent) {
        // The buffer must already be bound to the target. The comparison is by bytes, so a single
        // changed vertex sends the whole list.
        const auto* bytes = static_cast<const uint8_t*>(data);
        if (sent.valid && sent.bytes.size() == size &&
            (size == 0 || std::memcmp(sent.bytes.data(), bytes, size) == 0))
            return;
        glBufferData(target, static_cast<GLsizeiptr>(size), data, GL_STREAM_DRAW);
        sent.bytes.assign(bytes, bytes + size);
        sent.valid = true;
    }

    // The frame holds encoded colours, so an sRGB picture is read as it is stored, without the
    // decode the sampler would do and the shader would undo for every pixel (a power per channel,
    // most of a software renderer's time on a screen of pictures). One sampler per filter and wrap.
    GLuint RawSampler(const Kit::Gfx::Texture& texture) {
        const bool mips = texture.HasMipmaps();
        // Packs filter, wrap and mipmaps into one index: filter value 2 with repeat and mipmaps
        // gives 2 * 4 + 2 + 1 = 11, the last of the 12 slots. Another filter mode would need a
        // larger array.
        const size_t index = static_cast<size_t>(texture.Filter()) * 4 +
                             (texture.Wrap() == Kit::Gfx::WrapMode::Repeat ? 2 : 0) + (mips ? 1 : 0);
        // A reference into the array, so glGenSamplers below stores the new name in its slot and
        // later calls return it at once.
        GLuint& sampler = samplers_[index];
        if (sampler) return sampler;
        // Bilinear and trilinear both magnify linearly and differ only between mipmap levels, so
        // just Point changes magFilter.
        GLint minFilter = GL_LINEAR, magFilter = GL_LINEAR;
        switch (texture.Filter()) {
            case Kit::Gfx::FilterMode::Point:
                // A mipmap filter on a texture without mipmaps would make it incomplete, and it
                // would sample as black.
                minFilter = mips ? GL_NEAREST_MIPMAP_NEAREST : GL_NEAREST;
                magFilter = GL_NEAREST;
                break;
            case Kit::Gfx::FilterMode::Bilinear:
                minFilter = mips ? GL_LINEAR_MIPMAP_NEAREST : GL_LINEAR;
                break;
            case Kit::Gfx::FilterMode::Trilinear:
                minFilter = mips ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR;
                break;
        }
        const GLint wrap = texture.Wrap() == Kit::Gfx::WrapMode::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
        glGenSamplers(1, &sampler);
        glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER, minFilter);
        glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER, magFilter);
        glSamplerParameteri(sampler, GL_TEXTURE_WRAP_S, wrap);
        glSamplerParameteri(sampler, GL_TEXTURE_WRAP_T, wrap);
        // Needs the extension; Draw asks for these samplers only when skipDecode_ says it is
        // there.
        glSamplerParameteri(sampler, kSrgbDecode, kSkipDecode);
        return sampler;
    }

    static constexpr GLenum kSrgbDecode = 0x8A48;  // GL_TEXTURE_SRGB_DECODE_EXT
    static constexpr GLint kSkipDecode = 0x8A4A;   // GL_SKIP_DECODE_EXT
    std::array<GLuint, 12> samplers_{};
    bool skipDecode_ = false;
    Kit::Gfx::GlProgram program_;
    GLuint vao_ = 0, vbo_ = 0, ibo_ = 0;
    Sent vertices_, indices_;
    uint64_t generation_ = 0;
};

// Lives for the whole program; the subscriptions in it keep the hooks connected until Reset.
struct RendererState {
    bool started = false;
    UiBackendKind kind = UiBackendKind::Null;
    std::unique_ptr<GlUiBackend> gl;
    Kit::Subscription hook;
    Kit::Subscription changed, due;  // the UI's part of the redraw rule
    UiRenderStats stats;
    UiDrawList list;
    std::vector<Panel*> panels;  // kept between frames
};

RendererState& R() {
    static RendererState state;
    return state;
}

}  // namespace

// May be called again: the old backend is destroyed before a new one is made, and the
// subscriptions are replaced. Kind tells which backend was really chosen.
void UiRenderer::Start(UiBackendKind kind) {
    RendererState& r = R();
    if (kind == UiBackendKind::Gl && !Kit::Gfx::GlContext::Active()) {
        Kit::Log::Warning("UiRenderer: no GL context, using the null backend");
        kind = UiBackendKind::Null;
    }
    r.kind = kind;
    r.gl.reset();
    if (kind == UiBackendKind::Gl) {
        r.gl = std::make_unique<GlUiBackend>();
        if (!r.gl->Init()) {
            Kit::Log::Error("UiRenderer: the UI shader did not build, using the null backend");
            r.gl.reset();
            r.kind = UiBackendKind::Null;
        }
    }
    r.started = true;
    Panels::InstallFrameHooks();
    r.hook = Kit::FrameHooks::At(Kit::FrameStage::RenderUi).Subscribe([] { RenderFrame(); });
    r.changed = Kit::Redraw::Changed().Subscribe([](bool& changed) {
        const Vec2 screen{static_cast<float>(Kit::Gfx::Graphics::ScreenWidth()),
                          static_cast<float>(Kit::Gfx::Graphics::ScreenHeight())};
        // Each check adds to the flag with |=, so a yes from another subscriber stays.
        // ConsumeVisualChange stands in its own statement and thus runs even when the flag is
        // already set.
        changed |= Panels::ScreenSize() != screen;
        changed |= Panels::ConsumeVisualChange();
    });
    Kit::Gfx::Graphics::SetCoveredQuery([] { return Panels::CoversScreen(); });
    // Lowers the shared wait and never raises it. The panels answer in milliseconds, so 530
    // becomes 0.53 seconds.
    r.due = Kit::Redraw::Due().Subscribe(
        [](double& seconds) { seconds = std::min(seconds, Panels::MsUntilDue() / 1000.0); });
}

bool UiRenderer::Started() { return R().started; }
UiBackendKind UiRenderer::Kind() { return R().kind; }

// The order matters: panels are sized, then updated, then turned into the list, so that the list
// shows this frame's state.
void UiRenderer::RenderFrame() {
    RendererState& r = R();
    r.stats = {};
    const int w = Kit::Gfx::Graphics::ScreenWidth(), h = Kit::Gfx::Graphics::ScreenHeight();
    Panels::SetScreenSize(static_cast<float>(w), static_cast<float>(h));
    Panels::UpdateAll();
    // One list is reused for all panels, and they are drawn in the order Panels::All returns them.
    r.list.Clear();
    Panels::All(r.panels);
    for (Panel* panel : r.panels) PanelRenderer::Build(*panel, r.list, &r.stats);
    // Glyphs first drawn this frame went into the atlas while building: send them up now.
    if (r.gl) TextEngine::AtlasTexture();
    // Without GL each command counts as a draw call, so the statistics mean something under the
    // null backend too. The GL path counts as it draws and leaves out commands without indices.
    if (r.gl)
        r.gl->Draw(r.list, w, h, r.stats);
    else
        r.stats.drawCalls += static_cast<int>(r.list.commands.size());
}

const UiRenderStats& UiRenderer::Stats() { return R().stats; }

void UiRenderer::Reset() {
    RendererState& r = R();
    // The subscriptions go first, so no hook can run on state that is being torn down.
    r.hook.Reset();
    r.changed.Reset();
    r.due.Reset();
    // Takes back the query only if Start has installed one.
    if (r.started) Kit::Gfx::Graphics::SetCoveredQuery(nullptr);
    r.gl.reset();
    r.started = false;
    r.kind = UiBackendKind::Null;
    r.stats = {};
    r.list.Clear();
}

KIT_STATIC_RESET(Kit::UI::UiRenderer::Reset);

}  // namespace Kit::UI
