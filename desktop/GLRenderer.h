// GLRenderer: draws the node tree with OpenGL ES 2.0 level features.
//
// Drawing is split in two. While the director visits the tree the renderer only records: every
// sprite, coloured rectangle, triangle list, bone picture and particle becomes vertices in one
// array, and runs of vertices that share a texture, a shader and a blend mode become one draw
// command. `submit` then uploads the array once and issues the commands. Pictures loaded from
// files are packed into shared atlas pages (with a white texel for plain colours), so a board of
// many different pictures costs a handful of draw calls. Clipping nodes use the stencil buffer,
// one bit per nesting level. Textures are premultiplied on upload.
//
// A frame that records exactly what was last submitted has not changed; the front end skips
// its drawing (`hasFrameChanged`).
//
// The renderer needs a current OpenGL ES 2 context from `init` to its destruction, on the
// thread that runs the director.
//
//   GLRenderer renderer;
//   renderer.init();
//   director->setRenderer(&renderer);
//   renderer.beginFrame(); director->step(dt);
//   if (renderer.hasFrameChanged()) { renderer.submit(width, height); swap(); }
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/Node.h"
#include "engine/Renderer.h"
#include "engine/Texture2D.h"

namespace desktop {

class TextureAtlas;

class GLRenderer : public engine::Renderer {
public:
    // What the last submitted frame cost.
    struct Stats {
        size_t drawCalls = 0;
        size_t vertices = 0;
        size_t clips = 0;
    };

    GLRenderer();
    ~GLRenderer() override;
    GLRenderer(const GLRenderer&) = delete;
    GLRenderer& operator=(const GLRenderer&) = delete;

    // Compiles the shaders and makes the first atlas page; false (logged) when the context
    // cannot. Call with the context current.
    bool init();
    // The design size the tree is drawn in (640 by 1136 by default), stretched over the
    // viewport it is submitted into.
    void setDesignSize(engine::Size size) { designSize_ = size; }
    void setClearColor(engine::Color4B color) { clearColor_ = color; }

    // ---- Recording --------------------------------------------------------------------------

    // Forgets the recorded frame; the director's visit records the next.
    void beginFrame();
    // Records the whole tree under `root`: beginFrame, then the visit.
    void recordTree(engine::Node* root);
    // Whether the recorded frame differs from the last submitted one (or nothing was submitted
    // yet, or a texture's pixels changed).
    bool hasFrameChanged() const;
    // Vertices and draw commands recorded for this frame.
    size_t recordedVertexCount() const { return vertices_.size(); }
    size_t recordedCommandCount() const { return commands_.size(); }

    // ---- Submitting -------------------------------------------------------------------------

    // Draws the recorded frame over the whole bound framebuffer of `width` by `height` pixels.
    void submit(int width, int height);
    // Clears the whole bound framebuffer and draws the recorded frame into `viewport` (pixels
    // from its bottom left corner), as a view's resolution policy places the design area.
    void submit(const engine::Rect& viewport);
    // The bound framebuffer's pixels, RGBA, rows from the top.
    std::vector<uint8_t> readPixels(int width, int height) const;
    const Stats& getStats() const { return stats_; }

    // ---- engine::Renderer -------------------------------------------------------------------

    void drawColorRect(const engine::Rect& rect, const engine::AffineTransform& nodeToWorld,
                       const engine::Color4B& color) override;
    void drawSprite(const engine::Sprite& sprite, const engine::AffineTransform& nodeToWorld) override;
    void drawTriangles(const engine::ColorVertex* corners, size_t count, const engine::AffineTransform& nodeToWorld,
                       uint8_t opacity) override;
    void drawBone(const engine::Bone& bone, const engine::AffineTransform& nodeToWorld) override;
    void drawParticles(const engine::ParticleSystem& system, const engine::AffineTransform& nodeToWorld) override;
    void beginClip(bool inverted, float alphaThreshold) override;
    void beginClipContent() override;
    void endClip() override;

    // The GL texture and texture-space rectangle (0 to 1) a texture is drawn from; uploads it
    // when needed. Exposed for tests.
    struct TextureView {
        unsigned glTexture = 0;
        float u0 = 0, v0 = 0, u1 = 1, v1 = 1;  // of the whole picture; v down from the top
        int width = 0, height = 0;
    };
    TextureView viewOf(engine::Texture2D* texture);
    // Number of GL textures in use (atlas pages and standalone ones).
    size_t glTextureCount() const;

private:
    enum class Program : uint8_t { Textured, Gray, Stencil };
    enum class Blend : uint8_t { Normal, Additive };
    struct Vertex {
        float x, y, u, v;
        uint8_t r, g, b, a;
        bool operator==(const Vertex&) const = default;
    };
    struct Command {
        enum class Kind : uint8_t { Draw, ClipBegin, ClipContent, ClipEnd } kind = Kind::Draw;
        Program program = Program::Textured;
        Blend blend = Blend::Normal;
        bool inverted = false;
        int level = 0;
        float threshold = 1;
        unsigned texture = 0;
        uint32_t first = 0, count = 0;
        bool operator==(const Command&) const = default;
    };
    struct Corner {
        engine::Vec2 position;
        float u, v;
    };
    struct ProgramInfo {
        unsigned id = 0;
        int uScale = -1, uTexture = -1, uThreshold = -1;
    };
    class Entry;

    // Appends a quad (corners bottom left, bottom right, top left, top right) or triangles.
    void addQuad(unsigned texture, Program program, Blend blend, const Corner (&corners)[4],
                 const engine::AffineTransform& toWorld, const uint8_t (&rgba)[4]);
    Command& commandFor(unsigned texture, Program program, Blend blend);
    void drawPicture(engine::Texture2D* texture, const engine::Rect& rect, bool rotated, engine::Vec2 origin,
                     engine::Size size, bool flipX, bool flipY, const engine::AffineTransform& toWorld,
                     engine::Color3B color, uint8_t opacity, Program program, Blend blend);
    Entry* entryOf(engine::Texture2D* texture);
    bool uploadEntry(engine::Texture2D* texture, Entry& entry);
    bool buildPrograms();

    std::shared_ptr<bool> alive_;  // shared with the entries, false once the renderer is gone
    uint64_t serial_;              // tells this renderer's entries from an earlier one's
    std::unique_ptr<TextureAtlas> atlas_;
    ProgramInfo programs_[3];
    unsigned vertexBuffer_ = 0;
    engine::Size designSize_{640, 1136};
    engine::Color4B clearColor_{0, 0, 0, 255};
    bool ready_ = false;

    std::vector<Vertex> vertices_, submittedVertices_;
    std::vector<Command> commands_, submittedCommands_;
    bool submittedOnce_ = false;
    bool texturesChanged_ = false;
    int clipDepth_ = 0;           // open clipping nodes while recording
    bool writingStencil_ = false;  // between beginClip and beginClipContent
    float stencilThreshold_ = 1;
    Stats stats_;
};

}  // namespace desktop
