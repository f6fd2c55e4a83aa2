// GLRenderer: draws the node tree with OpenGL ES 2.0 level features.
//
// Recording and drawing are apart. While the director visits the tree the renderer only records
// a DrawList: every sprite, coloured rectangle, triangle list, bone picture and particle
// becomes vertices, runs that share a texture, a shader and a blend mode become one draw call,
// and what each node drew is a piece of the list. Pictures loaded from files are packed into
// shared atlas pages (with a white texel for plain colours), so a board of many pictures costs
// a handful of draw calls. Clipping nodes use the stencil buffer, one bit per nesting level.
// Textures are premultiplied on upload.
//
// Drawing costs what changed. `draw` compares the recorded frame with the last one drawn
// (FrameDiff) and draws only the changed areas again, each clipped with the scissor; a frame in
// which nothing changed draws nothing and has nothing to present. Under the changed areas lies
// the background cache: the leading pieces of the frame that stayed the same for a while,
// drawn once into a texture and copied in with blending off. Pictures without a transparent
// pixel draw with blending off too, and fully transparent ones are not drawn. The full redraw
// stays available (`RedrawMode::Full`); both give the same pixels.
//
// Placement: the design area goes where the view's resolution policy puts it. The scene draws
// into the design area and the margins the fit keeps visible around it; a backdrop (a vertical
// gradient) fills the rest of the framebuffer.
//
// The renderer needs a current OpenGL ES 2 context from `init` to its destruction, on the
// thread that runs the director.
//
//   GLRenderer renderer;
//   renderer.init();
//   director->setRenderer(&renderer);
//   renderer.beginFrame(); director->step(dt);
//   const auto& rects = renderer.draw(placement, window.keepsBackBuffer());
//   if (!rects.empty()) window.present(rects);
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "desktop/DamageRegion.h"
#include "desktop/DrawList.h"
#include "desktop/FrameTexture.h"
#include "engine/Node.h"
#include "engine/Renderer.h"
#include "engine/Texture2D.h"

namespace desktop {

class TextureAtlas;

// Where frames go: the framebuffer's size, where the design area lies in it, and the part of
// it the scene may draw into.
struct Placement {
    int width = 0, height = 0;  // framebuffer pixels
    engine::Rect viewport;      // the design area, pixels from the bottom left corner
    engine::Rect sceneArea;     // pixels; an empty one means the whole framebuffer
    bool operator==(const Placement&) const = default;
    // The whole framebuffer is the design area, stretched as it must be.
    static Placement whole(int width, int height);
};

enum class RedrawMode : uint8_t {
    ChangedRegions,  // only what changed, over the background cache
    Full,            // the whole framebuffer whenever anything changed
};

class GLRenderer : public engine::Renderer {
public:
    // What the last drawn frame cost.
    struct Stats {
        size_t drawCalls = 0;
        size_t vertices = 0;        // sent to the draw calls
        size_t clips = 0;
        int64_t pixels = 0;         // framebuffer pixels drawn again
        size_t rects = 0;           // scissor rectangles they were drawn in
        bool full = false;          // the whole framebuffer was drawn
        size_t cachedPieces = 0;    // pieces copied from the background cache
    };

    GLRenderer();
    ~GLRenderer() override;
    GLRenderer(const GLRenderer&) = delete;
    GLRenderer& operator=(const GLRenderer&) = delete;

    // Compiles the shaders and makes the first atlas page; false (logged) when the context
    // cannot. Call with the context current. The same as initContext, then decodeForTextureCache.
    bool init();
    // The part of init that needs only the context: it may run on a thread of its own (the
    // window's opening), as it touches nothing of the engine.
    bool initContext();
    // Gives the engine's texture cache the picture decoder (asynchronous loads, pictures decoded
    // ahead of their first draw). Main thread.
    static void decodeForTextureCache();
    // Whether the context draws with Mesa's software rasteriser (known after init).
    bool isSoftware() const { return software_; }
    // The design size the tree is drawn in (640 by 1136 by default).
    void setDesignSize(engine::Size size);
    // What the design area shows where nothing is drawn, and the backdrop around it.
    void setClearColor(engine::Color4B color) { clearColor_ = color; }
    void setBackdrop(engine::Color4B top, engine::Color4B bottom);
    void setRedrawMode(RedrawMode mode) { mode_ = mode; }
    RedrawMode getRedrawMode() const { return mode_; }
    // Where the next frames go; `draw` takes it too. Recording leaves out what lies wholly
    // outside the scene area.
    void setPlacement(const Placement& placement);

    // ---- Recording --------------------------------------------------------------------------

    // Starts recording the next frame; the director's visit records it.
    void beginFrame();
    // Records the whole tree under `root`: beginFrame, then the visit.
    void recordTree(engine::Node* root);
    // Whether the recorded frame looks different from the last one drawn (or none was drawn).
    bool hasFrameChanged() const;
    const DrawList& recorded() const { return lists_[current_]; }
    size_t recordedVertexCount() const { return recorded().vertices().size(); }
    size_t recordedCommandCount() const { return recorded().commands().size(); }

    // ---- Drawing ----------------------------------------------------------------------------

    // Draws the recorded frame into the bound framebuffer as the redraw mode says, and returns
    // the framebuffer rectangles that changed (empty when nothing did). `framebufferKeeps`: the
    // framebuffer still holds what this renderer drew into it last (an FBO, or a window that
    // presents without swapping); when it does not, frames are drawn into a canvas texture of
    // the renderer's own and copied out whole.
    const std::vector<PixelRect>& draw(const Placement& placement, bool framebufferKeeps = true);
    // The next `draw` draws everything (the framebuffer lost its pixels).
    void forgetDrawnFrame();
    // Draws the whole recorded frame over the bound framebuffer of `width` by `height`
    // pixels, the design area stretched over it.
    void submit(int width, int height);
    // The same with the design area placed at `viewport` (pixels from the bottom left corner).
    void submit(int width, int height, const engine::Rect& viewport);
    // The bound framebuffer's pixels, RGBA, rows from the top.
    std::vector<uint8_t> readPixels(int width, int height) const;
    const Stats& getStats() const { return stats_; }

    // ---- engine::Renderer -------------------------------------------------------------------

    void beginScene() override { beginFrame(); }
    void beginNode(const engine::Node& node) override { lists_[current_].setNode(&node); }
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
    enum class Space : uint8_t { Design, Pixels };
    struct Corner {
        engine::Vec2 position;
        float u, v;
    };
    struct ProgramInfo {
        unsigned id = 0;
        int uScale = -1, uOffset = -1, uTexture = -1, uThreshold = -1;
    };
    // A stretch of the recorded commands: from command `firstCommand` at vertex `firstVertex`
    // up to (not including) vertex `endVertex`.
    struct Span {
        size_t firstCommand = 0;
        uint32_t firstVertex = 0, endVertex = UINT32_MAX;
    };
    class Entry;

    // Recording.
    void addQuad(const DrawState& state, const Corner (&corners)[4], const engine::AffineTransform& toWorld,
                 const uint8_t (&rgba)[4]);
    DrawState stateFor(unsigned texture, uint32_t version, Program program, Blend blend) const;
    void drawPicture(engine::Texture2D* texture, const engine::Rect& rect, bool rotated, engine::Vec2 origin,
                     engine::Size size, bool flipX, bool flipY, const engine::AffineTransform& toWorld,
                     engine::Color3B color, uint8_t opacity, Program program, Blend blend);
    Entry* entryOf(engine::Texture2D* texture);
    bool uploadEntry(engine::Texture2D* texture, Entry& entry);
    bool buildPrograms();

    // Drawing.
    PixelRect sceneRect(const Placement& placement) const;
    PixelRect toPixels(const Bounds& bounds, const Placement& placement) const;
    Span spanFrom(size_t piece) const;
    void beginDrawing(const Placement& placement);
    // Draws `span` of the recorded frame inside `rect`, over the cache or over the backdrop
    // and the clear colour.
    void drawPass(const PixelRect& rect, const Placement& placement, const Span& span, bool overCache);
    void drawCommands(const PixelRect& rect, const Placement& placement, const Span& span);
    // The last piece from `from` on that is an opaque upright rectangle outside every clip
    // covering every pixel of `rect`, or SIZE_MAX.
    size_t coveringPiece(const PixelRect& rect, const Placement& placement, size_t from) const;
    // Draws `span` inside `rect`, which its first piece covers wholly.
    void drawCovered(const PixelRect& rect, const Placement& placement, const Span& span);
    void drawScreenQuad(Program program, unsigned texture, const engine::Color4B& top, const engine::Color4B& bottom,
                        const Placement& placement, const PixelRect* area = nullptr);
    // Binds a program (an index of programs_) with the transform of `space`.
    void useProgram(int program, Space space, const Placement& placement);
    void useBlend(Blend blend);
    void copyFrame(const FrameTexture& from, const PixelRect& rect, const Placement& placement);
    void bindVertices(unsigned buffer);
    // Keeps the background cache in step with the frame; true when it may be drawn over.
    // Builds it again when the frame's leading pieces have stayed the same long enough.
    bool keepCache(const Placement& placement, bool lost, size_t samePrefix, unsigned destination);

    std::shared_ptr<bool> alive_;  // shared with the entries, false once the renderer is gone
    uint64_t serial_;              // tells this renderer's entries from an earlier one's
    std::unique_ptr<TextureAtlas> atlas_;
    ProgramInfo programs_[4];      // Textured, Gray, Stencil, then the exact copy
    unsigned vertexBuffer_ = 0, quadBuffer_ = 0;
    engine::Size designSize_{640, 1136};
    engine::Color4B clearColor_{0, 0, 0, 255};
    engine::Color4B backdropTop_{58, 26, 72, 255}, backdropBottom_{24, 12, 40, 255};
    RedrawMode mode_ = RedrawMode::ChangedRegions;
    Placement placement_;
    Bounds cullBounds_;
    bool ready_ = false;
    bool software_ = false;
    bool canBlit_ = false;    // OpenGL ES 3: framebuffer rectangles copy without shading
    unsigned target_ = 0;     // the framebuffer being drawn into
    uint32_t uploads_ = 0;  // texture uploads so far: each gets its own version

    // The frame being recorded and the last one drawn.
    DrawList lists_[2];
    int current_ = 0;
    int drawn_ = -1;             // index of the list last drawn, -1 for none
    Placement drawnPlacement_;
    enum class Holder : uint8_t { None, Framebuffer, Canvas } holder_ = Holder::None;
    bool writingStencil_ = false;  // between beginClip and beginClipContent
    float stencilThreshold_ = 1;

    // The background cache: the first `cachePieces_` pieces drawn into `cache_`.
    FrameTexture cache_, canvas_;
    bool cacheValid_ = false;
    size_t cachePieces_ = 0;
    size_t stableMin_ = SIZE_MAX;  // the shortest same prefix since the window began
    size_t stableFrames_ = 0;

    // While drawing: what GL state is set.
    int boundProgram_ = -1;
    Space boundSpace_ = Space::Design;
    int boundBlend_ = -1;
    unsigned boundTexture_ = 0, boundBuffer_ = 0;
    float boundThreshold_ = -2;

    std::vector<PixelRect> changedRects_;
    std::vector<std::pair<uint32_t, uint32_t>> runs_;  // vertex ranges of one draw command to draw
    std::vector<DrawVertex> scratch_;                  // a shape's corners while they are recorded
    Stats stats_;
};

}  // namespace desktop
