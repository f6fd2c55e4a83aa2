/*
 * Turns a visited node tree into a list of textured, coloured triangles in design points, then
 * replays on the GPU just the parts of the screen that differ from the frame drawn last. Between
 * beginFrame and draw the node tree calls the drawing methods, which append to lists_[current_];
 * draw compares that with lists_[drawn_] and repaints the differing rectangles. A repaint may
 * start from a cached picture of the long unchanged leading pieces, or from an opaque piece that
 * hides what lies under it. Vertex colours and texels are premultiplied by alpha. The bound...
 * fields mirror the GL state, so code that binds anything around them must update or reset them.
 */
#include "desktop/GLRenderer.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <numbers>

#include "desktop/FrameDiff.h"
#include "desktop/PngCodec.h"
#include "desktop/TextureAtlas.h"
#include "engine/Bone.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/ParticleSystem.h"
#include "engine/Sprite.h"

namespace desktop {
namespace {

// Levels 0 to 7 fit the eight bits of the stencil that drawCommands masks and tests.
constexpr int kMaxClipDepth = 8;  // one stencil bit each
// Index in programs_ of the copy shader, the last entry of the list in buildPrograms. The other
// three are reached by casting a Program to int, so that list and the enum must keep the same
// order.
constexpr int kCopyProgram = 3;
// Frames in a row the leading pieces must stay the same before they are cached, and before a
// valid cache is made again with more of them.
constexpr size_t kCacheAfterFrames = 10;
// The wait is longer than the first one because remaking the cache redraws the whole screen into
// it, while the cache already there goes on saving work.
constexpr size_t kGrowCacheAfterFrames = 120;
// A draw command whose pieces reach a rectangle in more runs than this is drawn in one call.
constexpr size_t kMaxRunsPerCommand = 8;
// A picture's opaque rows are drawn apart from the rest when there are at least this many.
constexpr int kOpaqueBandRows = 64;
// A changed region above this share of the scene is drawn as one rectangle.
constexpr double kWholeSceneShare = 0.6;
// Tells entries of different renderers apart: a texture can outlive the renderer that filled its
// backend data, and entryOf compares this number before it uses them.
uint64_t gNextSerial = 1;

// Positions arrive in design points or in framebuffer pixels; u_scale and u_offset, set by
// useProgram, carry either into clip space. In pixels on a 1280 wide framebuffer the scale is
// 2/1280 and the offset -1, so x = 640 lands at 0, the middle.
const char* kVertexShader = R"(
attribute vec2 a_position;
attribute vec2 a_uv;
attribute vec4 a_color;
uniform vec2 u_scale;
uniform vec2 u_offset;
varying vec2 v_uv;
varying vec4 v_color;
void main() {
    gl_Position = vec4(a_position * u_scale + u_offset, 0.0, 1.0);
    v_uv = a_uv;
    v_color = a_color;
}
)";

// Both factors are premultiplied, so their product is too, which is what useBlend's blend
// functions expect. Plain shapes sample the atlas's white texel and so come out in their vertex
// colour.
const char* kTexturedShader = R"(
precision mediump float;
uniform sampler2D u_texture;
varying vec2 v_uv;
varying vec4 v_color;
void main() {
    gl_FragColor = texture2D(u_texture, v_uv) * v_color;
}
)";

// A disabled button's look: the picture's luminance, its alpha kept.
const char* kGrayShader = R"(
precision mediump float;
uniform sampler2D u_texture;
varying vec2 v_uv;
varying vec4 v_color;
void main() {
    vec4 c = texture2D(u_texture, v_uv);
    float g = dot(c.rgb, vec3(0.299, 0.587, 0.114));
    gl_FragColor = vec4(g, g, g, c.a) * v_color;
}
)";

// Writes the stencil: pixels at or below the threshold leave it alone.
const char* kStencilShader = R"(
precision mediump float;
uniform sampler2D u_texture;
uniform float u_threshold;
varying vec2 v_uv;
varying vec4 v_color;
void main() {
    vec4 c = texture2D(u_texture, v_uv) * v_color;
    if (c.a <= u_threshold) discard;
    gl_FragColor = c;
}
)";

// Copies a frame texture's pixels as they are.
const char* kCopyShader = R"(
precision mediump float;
uniform sampler2D u_texture;
varying vec2 v_uv;
void main() {
    gl_FragColor = texture2D(u_texture, v_uv);
}
)";

// Returns 0 on failure, which GL does not hand out as a shader name, so callers can test the
// result with a plain !.
GLuint compileShader(GLenum type, const char* source) {
    GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    // A bad source raises no GL error by itself; the failure shows only in this status.
    if (!ok) {
        char log[1024] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        engine::logError("desktop", "shader does not compile: %s", log);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

// Magenta and black squares: what a missing picture looks like.
std::vector<uint8_t> placeholderPixels(int size) {
    // The size is widened before multiplying: as an int, size * size * 4 would overflow from 23171
    // on.
    std::vector<uint8_t> px(static_cast<size_t>(size) * size * 4);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Squares of 8 pixels: pixel (8, 0) gives 1 + 0, odd, black; pixel (8, 8) gives 1 + 1,
            // even, magenta.
            bool on = ((x / 8) + (y / 8)) % 2 == 0;
            uint8_t* p = &px[(static_cast<size_t>(y) * size + x) * 4];
            p[0] = on ? 255 : 0;
            p[1] = 0;
            p[2] = on ? 255 : 0;
            p[3] = 255;
        }
    return px;
}

// Premultiplies: the colour (200, 100, 0) at alpha 0.5 becomes 100, 50, 0, 128. The clamp keeps
// the products within a byte.
void colorBytes(engine::Color3B color, float alpha, uint8_t (&out)[4]) {
    alpha = std::clamp(alpha, 0.0f, 1.0f);
    out[0] = static_cast<uint8_t>(std::lround(color.r * alpha));
    out[1] = static_cast<uint8_t>(std::lround(color.g * alpha));
    out[2] = static_cast<uint8_t>(std::lround(color.b * alpha));
    out[3] = static_cast<uint8_t>(std::lround(alpha * 255));
}

DrawVertex vertexAt(engine::Vec2 p, float u, float v, const uint8_t (&rgba)[4]) {
    return {p.x, p.y, u, v, rgba[0], rgba[1], rgba[2], rgba[3]};
}

}  // namespace

// The design area fills the framebuffer, each axis scaled on its own, and the scene area is the
// same rectangle, so no margin is left for the backdrop.
Placement Placement::whole(int width, int height) {
    const engine::Rect all(0, 0, static_cast<float>(width), static_cast<float>(height));
    return {width, height, all, all};
}

// What the renderer keeps in a texture: where its pixels are on the GPU, and whether any of
// them is transparent.
class GLRenderer::Entry : public engine::Texture2D::BackendData {
public:
    // The flag is shared with the renderer, so it can still be read after the renderer is gone.
    Entry(std::shared_ptr<bool> alive, uint64_t serial) : alive_(std::move(alive)), serial_(serial) {}
    // Only a texture made for this picture alone is deleted: an atlas page is shared with other
    // pictures. Once the renderer has cleared the flag no GL call is made, as the context may have
    // gone with it.
    ~Entry() override {
        if (standalone && texture && *alive_) glDeleteTextures(1, &texture);
    }
    uint64_t serial() const { return serial_; }

    // 0 until the first upload; then the name of an atlas page or, with `standalone` set, of a
    // texture this entry owns.
    unsigned texture = 0;
    bool standalone = false;
    TextureView view;
    // Compared by entryOf with the texture's own counter, to upload changing pictures again.
    uint32_t version = 0;        // the texture's pixels version last uploaded
    // Goes into DrawState::textureVersion, so a picture uploaded again gets a different state
    // though its GL name stays the same. 0 marks a place on an atlas page.
    uint32_t upload = 0;         // which upload of the renderer the pixels came with
    // Lets drawPicture turn blending off when the opacity is full as well.
    bool opaque = false;         // every pixel's alpha is 255
    bool empty = false;          // every pixel's alpha is 0
    // Rows from the top: the fully transparent ones above `shownFrom` and from `shownTo` on, and
    // the longest run of fully opaque ones, [opaqueFrom, opaqueTo).
    int shownFrom = 0, shownTo = 0, opaqueFrom = 0, opaqueTo = 0;

private:
    std::shared_ptr<bool> alive_;
    uint64_t serial_;
};

namespace {

// The rows of a picture that are wholly transparent at its top and bottom, and its longest run of
// wholly opaque rows.
template <typename E>
void rowBands(const std::vector<uint8_t>& rgba, int w, int h, E& entry) {
    // These values stand when the size is not positive or the buffer is too short: all rows shown
    // and no opaque band, which keeps drawPicture from cutting the picture up.
    entry.shownFrom = 0;
    entry.shownTo = h;
    entry.opaqueFrom = entry.opaqueTo = 0;
    if (w <= 0 || h <= 0 || rgba.size() < static_cast<size_t>(w) * static_cast<size_t>(h) * 4) return;
    auto rowIs = [&](int row, uint8_t alpha) {
        // Starts at the alpha byte of the row's first pixel and steps a pixel at a time.
        const uint8_t* p = &rgba[static_cast<size_t>(row) * static_cast<size_t>(w) * 4 + 3];
        for (int x = 0; x < w; ++x, p += 4)
            if (*p != alpha) return false;
        return true;
    };
    while (entry.shownFrom < h && rowIs(entry.shownFrom, 0)) ++entry.shownFrom;
    while (entry.shownTo > entry.shownFrom && rowIs(entry.shownTo - 1, 0)) --entry.shownTo;
    // `run` counts the opaque rows that end at this one. With rows 2 to 4 opaque, row 4 has a run
    // of 3 and sets the band to [4 + 1 - 3, 5) = [2, 5). The strict comparison keeps the first of
    // two equally long runs. A wholly transparent picture has shownFrom == shownTo and skips the
    // loop.
    for (int row = entry.shownFrom, run = 0; row < entry.shownTo; ++row) {
        run = rowIs(row, 255) ? run + 1 : 0;
        if (run > entry.opaqueTo - entry.opaqueFrom) {
            entry.opaqueFrom = row + 1 - run;
            entry.opaqueTo = row + 1;
        }
    }
}

}  // namespace

// Makes no GL call, so a renderer may be built before there is a context. Setting the design size
// again fills the placement and the cull bounds that recording needs.
GLRenderer::GLRenderer() : alive_(std::make_shared<bool>(true)), serial_(gNextSerial++) {
    setDesignSize(designSize_);
}

GLRenderer::~GLRenderer() {
    *alive_ = false;
    // ready_ is set at the very end of initContext, so a renderer that never found a context
    // touches no GL here.
    if (!ready_) return;
    engine::TextureCache::getInstance()->setDecoder(nullptr);
    // From here on the GL objects go, so the context they were made in must still be current.
    atlas_.reset();
    cache_.release();
    canvas_.release();
    for (ProgramInfo& p : programs_) glDeleteProgram(p.id);
    glDeleteBuffers(1, &vertexBuffer_);
    glDeleteBuffers(1, &quadBuffer_);
}

// Links one shared vertex shader with each fragment shader in turn; the position in the list
// becomes the index in programs_. The first failure ends it, and initContext then leaves ready_
// unset.
bool GLRenderer::buildPrograms() {
    const char* fragments[4] = {kTexturedShader, kGrayShader, kStencilShader, kCopyShader};
    GLuint vs = compileShader(GL_VERTEX_SHADER, kVertexShader);
    if (!vs) return false;
    for (int i = 0; i < 4; ++i) {
        GLuint fs = compileShader(GL_FRAGMENT_SHADER, fragments[i]);
        if (!fs) return false;
        GLuint program = glCreateProgram();
        glAttachShader(program, vs);
        glAttachShader(program, fs);
        // The locations are fixed before linking, when they take effect, so that the one vertex
        // layout set in bindVertices fits all four programs.
        glBindAttribLocation(program, 0, "a_position");
        glBindAttribLocation(program, 1, "a_uv");
        glBindAttribLocation(program, 2, "a_color");
        glLinkProgram(program);
        // An attached shader is only marked here and lives on until its program is deleted.
        glDeleteShader(fs);
        GLint ok = 0;
        glGetProgramiv(program, GL_LINK_STATUS, &ok);
        if (!ok) {
            char log[1024] = {};
            glGetProgramInfoLog(program, sizeof log, nullptr, log);
            engine::logError("desktop", "shader program does not link: %s", log);
            return false;
        }
        programs_[i].id = program;
        // A uniform that a program does not have gets location -1, which glUniform calls ignore;
        // u_threshold exists in the stencil shader alone.
        programs_[i].uScale = glGetUniformLocation(program, "u_scale");
        programs_[i].uOffset = glGetUniformLocation(program, "u_offset");
        // A sampler uniform is 0 after linking, meaning texture unit 0, the unit that beginDrawing
        // makes active.
        programs_[i].uTexture = glGetUniformLocation(program, "u_texture");
        programs_[i].uThreshold = glGetUniformLocation(program, "u_threshold");
    }
    glDeleteShader(vs);
    return true;
}

// initContext together with the decoder for asynchronous loads. A caller that wants the drawing
// without touching the texture cache can call initContext alone.
bool GLRenderer::init() {
    if (!initContext()) return false;
    decodeForTextureCache();
    return true;
}

void GLRenderer::decodeForTextureCache() {
    // Asynchronous loads decode on their worker, so the first draw only uploads.
    engine::TextureCache::getInstance()->setDecoder(
        [](const std::vector<uint8_t>& file, const std::string& name, std::vector<uint8_t>& rgba, int& w, int& h) {
            // The decoder captures nothing and makes no GL call, so it can run on a thread without
            // the context. Premultiplying is left to uploadEntry, which does it for pixels from
            // each source.
            return decodePng(file.data(), file.size(), name, rgba, w, h);
        });
}

// Needs a current GL context. A second call returns at once, so the objects are made a single
// time.
bool GLRenderer::initContext() {
    if (ready_) return true;
    // Without a current context glGetString gives null.
    if (!glGetString(GL_VERSION)) {
        engine::logError("desktop", "no current OpenGL context to draw with");
        return false;
    }
    if (!buildPrograms()) return false;
    // OpenGL ES 3 copies framebuffer rectangles without shading them (glBlitFramebuffer).
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    int major = 0;
    // "OpenGL ES 3.2 ..." reads as major 3 and allows blits. "OpenGL ES 2.0" is too low, and a
    // desktop version string, which starts with its number, does not match at all; copyFrame then
    // draws a quad instead.
    canBlit_ = std::sscanf(version, "OpenGL ES %d", &major) == 1 && major >= 3;
    glGenBuffers(1, &vertexBuffer_);
    glGenBuffers(1, &quadBuffer_);
    atlas_ = std::make_unique<TextureAtlas>();
    // Set last: entryOf, the drawing methods and draw take it to mean that the programs, buffers
    // and atlas are there.
    ready_ = true;
    const char* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const std::string rasteriser = name ? name : "";
    // These are the names that Mesa's software rasterisers put in the renderer string.
    software_ = rasteriser.find("llvmpipe") != std::string::npos || rasteriser.find("softpipe") != std::string::npos ||
                rasteriser.find("swrast") != std::string::npos;
    engine::logInfo("desktop", "drawing with %s (%s)", rasteriser.c_str(), reinterpret_cast<const char*>(glGetString(GL_VERSION)));
    return true;
}

// Also replaces the placement by one pixel per design point, so a placement set earlier is lost
// and has to be given again.
void GLRenderer::setDesignSize(engine::Size size) {
    designSize_ = size;
    const int w = static_cast<int>(std::lround(size.width)), h = static_cast<int>(std::lround(size.height));
    setPlacement(Placement::whole(w, h));
}

void GLRenderer::setBackdrop(engine::Color4B top, engine::Color4B bottom) {
    backdropTop_ = top;
    backdropBottom_ = bottom;
    // The backdrop is not part of the recorded list, so comparing frames would not notice the new
    // colours. Forgetting the frame makes the next draw repaint everything and drop the cache,
    // which holds the old backdrop.
    forgetDrawnFrame();
}

// Call it before recording: addQuad checks each quad against these bounds as it is recorded, and a
// quad dropped there is missing until the next recording.
void GLRenderer::setPlacement(const Placement& placement) {
    placement_ = placement;
    // The scene area in design points: what lies wholly outside it is not recorded.
    const PixelRect area = sceneRect(placement);
    const engine::Rect& vp = placement.viewport;
    const float sx = vp.size.width / designSize_.width, sy = vp.size.height / designSize_.height;
    cullBounds_ = {};
    // Guards the divisions below; an empty viewport leaves the bounds as they start out.
    if (sx > 0 && sy > 0) {
        // Pixels back to design points: with the viewport starting at pixel 320 at scale 2 and the
        // scene area at pixel 304, the left bound is (304 - 320) / 2 = -8.
        cullBounds_.add((static_cast<float>(area.x0) - vp.origin.x) / sx, (static_cast<float>(area.y0) - vp.origin.y) / sy);
        cullBounds_.add((static_cast<float>(area.x1) - vp.origin.x) / sx, (static_cast<float>(area.y1) - vp.origin.y) / sy);
    }
}

size_t GLRenderer::glTextureCount() const {
    return atlas_ ? atlas_->pageCount() : 0;  // standalone textures are counted by their owners
}

// ---- Textures -------------------------------------------------------------------------------

bool GLRenderer::uploadEntry(engine::Texture2D* texture, Entry& entry) {
    // Fills the entry from the first source that has pixels: the texture's own buffer, pixels
    // decoded ahead, then the file at its path. When none gives any, the chequered placeholder is
    // used, so the entry ends up with a drawable view either way.
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    // Such pixels may change later, so they are kept out of the atlas and can be uploaded again.
    bool dynamic = texture->hasPixels();
    if (dynamic) {
        // rgba is this method's own buffer, so premultiplying it below leaves the texture's pixels
        // as they are.
        rgba = texture->getPixels();
        w = texture->getPixelsWide();
        h = texture->getPixelsHigh();
    } else if (texture->hasDecodedPixels()) {
        rgba = texture->takeDecodedPixels();
        w = texture->getPixelsWide();
        h = texture->getPixelsHigh();
    } else if (!texture->isPlaceholder()) {
        // A picture that was not decoded ahead is read and decoded right here, in the middle of
        // recording the frame that first shows it.
        engine::Data data = engine::FileUtils::getInstance()->getDataFromFile(texture->getPath());
        if (decodePng(data.data(), data.size(), texture->getKey(), rgba, w, h)) {
            // The size found in the file wins over the one the texture had until now.
            if (w != texture->getPixelsWide() || h != texture->getPixelsHigh()) texture->setPixelSize(w, h);
        } else {
            rgba.clear();
        }
    }
    if (rgba.empty()) {
        w = std::max(texture->getPixelsWide(), 1);
        h = std::max(texture->getPixelsHigh(), 1);
        // The placeholder is a square of the longer side: a 30 by 100 picture gets 100 by 100
        // pixels, and a 30 by 100 rectangle then shows a corner of it with its squares
        // undistorted.
        rgba = placeholderPixels(std::max(w, h));
        w = h = std::max(w, h);
    }
    // Must come before the upload: linear filtering mixes neighbouring texels, and with straight
    // alpha the hidden colour of transparent ones would show as fringes.
    premultiply(rgba);
    bool opaque = true, empty = true;
    for (size_t i = 3; i < rgba.size(); i += 4) {
        opaque = opaque && rgba[i] == 255;
        empty = empty && rgba[i] == 0;
    }
    entry.opaque = opaque;
    entry.empty = empty;
    rowBands(rgba, w, h, entry);
    entry.version = texture->getPixelsVersion();
    // Counted up first, so a real upload number starts at 1 and differs from the 0 of atlas
    // places, unless the 32-bit counter wraps.
    entry.upload = ++uploads_;
    entry.view.width = w;
    entry.view.height = h;
    TextureAtlas::Place place;
    // The atlas takes fixed pictures on their first upload. A picture it turns down, and one whose
    // pixels can change, goes on to a texture of its own.
    if (!dynamic && !entry.standalone && !entry.texture && atlas_->add(rgba.data(), w, h, place)) {
        const float page = static_cast<float>(atlas_->pageSize());
        entry.texture = place.texture;
        entry.upload = 0;  // a place on a page never changes its pixels
        // Texture coordinates are fractions of the page: on a page 1024 wide, a picture at x = 256
        // starts at u = 0.25.
        entry.view = {place.texture, place.x / page, place.y / page, (place.x + w) / page, (place.y + h) / page, w, h};
        return true;
    }
    // Large or changing pictures get a texture of their own.
    if (!entry.texture) {
        // Happens once per entry; later uploads keep the name and replace the contents, even at
        // another size.
        glGenTextures(1, &entry.texture);
        entry.standalone = true;
        glBindTexture(GL_TEXTURE_2D, entry.texture);
        // There are no mipmaps, and the default minifying filter needs them, so without this the
        // texture would count as incomplete. Clamping keeps the filter from fetching the opposite
        // edge at the border.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    glBindTexture(GL_TEXTURE_2D, entry.texture);
    boundTexture_ = entry.texture;
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    // The picture's top row is uploaded first, so v = 0 is the top of the picture.
    entry.view = {entry.texture, 0, 0, 1, 1, w, h};
    return true;
}

// Finds or makes the renderer's data for a texture, uploading on first use and whenever a changing
// picture has a new version. Null comes back for a null texture or before initContext has
// succeeded.
GLRenderer::Entry* GLRenderer::entryOf(engine::Texture2D* texture) {
    if (!texture || !ready_) return nullptr;
    auto* entry = dynamic_cast<Entry*>(texture->getBackendData());
    if (entry && entry->serial() != serial_) entry = nullptr;  // made by an earlier renderer
    if (!entry) {
        auto fresh = std::make_unique<Entry>(alive_, serial_);
        entry = fresh.get();
        // The texture owns the entry from here on; the pointer returned is borrowed and lasts as
        // long as the texture keeps this backend data.
        texture->setBackendData(std::move(fresh));
        uploadEntry(texture, *entry);
    } else if (texture->hasPixels() && entry->version != texture->getPixelsVersion()) {
        uploadEntry(texture, *entry);
    }
    return entry;
}

GLRenderer::TextureView GLRenderer::viewOf(engine::Texture2D* texture) {
    Entry* entry = entryOf(texture);
    return entry ? entry->view : TextureView{};
}

// ---- Recording ------------------------------------------------------------------------------

void GLRenderer::beginFrame() {
    // The list last drawn is kept to compare the new frame with.
    if (current_ == drawn_) current_ = 1 - current_;
    // A frame recorded but not drawn is simply overwritten; just the list last drawn is protected.
    lists_[current_].clear();
    // Puts recording back to normal even if the last recording stopped inside a stencil.
    writingStencil_ = false;
}

// The nodes call this renderer's drawing methods back during the visit. A null root records an
// empty frame.
void GLRenderer::recordTree(engine::Node* root) {
    beginFrame();
    if (root) root->visit(this, engine::AffineTransform::identity());
}

// True before the first draw, and false when the current list is the one on the screen. It looks
// at the lists alone: a new placement or forgetDrawnFrame makes draw repaint without showing here.
bool GLRenderer::hasFrameChanged() const {
    if (drawn_ < 0) return true;
    if (drawn_ == current_) return false;
    return !compareFrames(lists_[drawn_], lists_[current_]).areas.empty();
}

DrawState GLRenderer::stateFor(unsigned texture, uint32_t version, Program program, Blend blend) const {
    DrawState state;
    state.texture = texture;
    state.textureVersion = version;
    // While a clip's shape is recorded its pieces go to the stencil, whatever program the caller
    // asked for.
    state.program = writingStencil_ ? Program::Stencil : program;
    state.blend = writingStencil_ && blend == Blend::Opaque ? Blend::Normal : blend;
    // Pieces outside a stencil share one fixed threshold, so the value left from an earlier clip
    // does not make equal states differ.
    state.threshold = state.program == Program::Stencil ? stencilThreshold_ : 1.0f;
    return state;
}

// Applies the node's transform on the CPU, so that quads of different nodes can share a draw call.
// The corners come as bottom left, bottom right, top left, top right.
void GLRenderer::addQuad(const DrawState& state, const Corner (&corners)[4], const engine::AffineTransform& toWorld,
                         const uint8_t (&rgba)[4]) {
    engine::Vec2 w[4];
    Bounds bounds;
    for (int i = 0; i < 4; ++i) {
        w[i] = toWorld.apply(corners[i].position);
        bounds.add(w[i].x, w[i].y);
    }
    // Tests the box around the transformed corners, so a turned quad just off a corner may be
    // kept, which costs a little but hides nothing.
    if (!bounds.intersects(cullBounds_)) return;  // off screen
    // Two triangles, 0-1-2 and 2-1-3, that share the diagonal. coveringPiece relies on a quad
    // having six vertices.
    static constexpr int kOrder[6] = {0, 1, 2, 2, 1, 3};
    DrawVertex v[6];
    for (int i = 0; i < 6; ++i) v[i] = vertexAt(w[kOrder[i]], corners[kOrder[i]].u, corners[kOrder[i]].v, rgba);
    lists_[current_].append(state, v, 6);
}

void GLRenderer::drawPicture(engine::Texture2D* texture, const engine::Rect& rect, bool rotated, engine::Vec2 origin,
                             engine::Size size, bool flipX, bool flipY, const engine::AffineTransform& toWorld,
                             engine::Color3B color, uint8_t opacity, Program program, Blend blend) {
    // In a stencil an invisible picture may still count, since a threshold of 1 or more takes
    // whole quads.
    if (opacity == 0 && !writingStencil_) return;
    Entry* entry = entryOf(texture);
    if (!entry) return;
    // A picture without a visible pixel changes nothing on the screen (the stencil, which
    // may count the whole quad, still takes it).
    if (entry->empty && !writingStencil_) return;
    // Turns blending off, which is cheaper and also lets coveringPiece use the quad to hide what
    // is below it. An additive picture stays additive.
    if (blend == Blend::Normal && opacity == 255 && entry->opaque) blend = Blend::Opaque;
    const TextureView& view = entry->view;
    // Texture coordinate per picture pixel, so the same arithmetic serves an atlas place and a
    // whole texture. The max avoids dividing by zero.
    const float su = (view.u1 - view.u0) / static_cast<float>(std::max(view.width, 1));
    const float sv = (view.v1 - view.v0) / static_cast<float>(std::max(view.height, 1));
    auto uv = [&](float px, float py, Corner& c) {
        c.u = view.u0 + px * su;
        c.v = view.v0 + py * sv;
    };
    Corner q[4];  // bottom left, bottom right, top left, top right
    q[0].position = origin;
    q[1].position = {origin.x + size.width, origin.y};
    q[2].position = {origin.x, origin.y + size.height};
    q[3].position = {origin.x + size.width, origin.y + size.height};
    const float x = rect.origin.x, y = rect.origin.y, rw = rect.size.width, rh = rect.size.height;
    if (!rotated) {
        // Picture rows run down while the quad's y runs up, so the bottom corners take the larger
        // y.
        uv(x, y + rh, q[0]);
        uv(x + rw, y + rh, q[1]);
        uv(x, y, q[2]);
        uv(x + rw, y, q[3]);
    } else {
        // Stored turned a quarter clockwise: the picture's top edge is the stored right edge.
        uv(x, y, q[0]);
        // rect keeps the upright size; the stored area is rh wide and rw high. A 30 by 50 picture
        // at (0, 0) is stored 50 by 30: its bottom right corner is at (0, 30) and its top left at
        // (50, 0).
        uv(x, y + rw, q[1]);
        uv(x + rh, y, q[2]);
        uv(x + rh, y + rw, q[3]);
    }
    auto swapUv = [](Corner& a, Corner& b) {
        std::swap(a.u, b.u);
        std::swap(a.v, b.v);
    };
    // A flip exchanges texture coordinates and leaves the positions alone, so it works the same
    // for turned pictures.
    if (flipX) {
        swapUv(q[0], q[1]);
        swapUv(q[2], q[3]);
    }
    if (flipY) {
        swapUv(q[0], q[2]);
        swapUv(q[1], q[3]);
    }
    uint8_t rgba[4];
    colorBytes(color, opacity / 255.0f, rgba);
    // A whole large picture with transparent rows at its ends or a wide opaque band (a backdrop
    // that fades out at its top) is drawn as bands: the transparent rows not at all, the opaque
    // ones with blending off, so that a changed area over it costs one cheap layer. A texel of
    // margin keeps the filtering of each band's edge rows as it was.
    const bool whole = entry->standalone && !rotated && !flipY && x == 0 && y == 0 && rw == static_cast<float>(view.width) &&
                       rh == static_cast<float>(view.height);
    // Cutting needs at least one transparent row left over after the margin, or an opaque band
    // tall enough to be worth extra quads. In a stencil, or when not fully opaque, the picture
    // stays in one piece.
    if (whole && !writingStencil_ && blend == Blend::Normal && opacity == 255 && program != Program::Stencil &&
        (entry->shownFrom > 1 || entry->shownTo < view.height - 1 || entry->opaqueTo - entry->opaqueFrom >= kOpaqueBandRows)) {
        const int h = view.height;
        // The bounds of up to three bands. A 1000-row picture shown from row 200 and opaque from
        // row 300 to its end gives 199, 301, 999, 1000: a blended band, an opaque one and a last
        // blended row.
        int cuts[4] = {std::max(0, entry->shownFrom - 1), 0, 0, std::min(h, entry->shownTo + 1)};
        const bool band = entry->opaqueTo - entry->opaqueFrom >= kOpaqueBandRows;
        cuts[1] = band ? entry->opaqueFrom + 1 : cuts[3];
        // Without an opaque band the two middle cuts equal the last, so the second and third bands
        // are empty and the first holds all shown rows.
        cuts[2] = band ? entry->opaqueTo - 1 : cuts[3];
        const float scale = size.height / rh;
        for (int b = 0; b < 3; ++b) {
            if (cuts[b + 1] <= cuts[b]) continue;
            // Rows run down from the picture's top; the quad's y runs up from its bottom.
            const float top = static_cast<float>(cuts[b]), bottom = static_cast<float>(cuts[b + 1]);
            Corner part[4] = {q[0], q[1], q[2], q[3]};
            // Neighbouring bands compute their common edge from the same cut with the same
            // arithmetic, so no gap opens between them. In the example, with one point a row, the
            // opaque band runs from y = 1 to y = 699 above the origin.
            part[0].position.y = part[1].position.y = origin.y + (rh - bottom) * scale;
            part[2].position.y = part[3].position.y = origin.y + (rh - top) * scale;
            uv(0, bottom, part[0]);
            uv(rw, bottom, part[1]);
            uv(0, top, part[2]);
            uv(rw, top, part[3]);
            // The coordinates were set afresh for the band, so the flip is applied again; flipY
            // cannot occur here, as `whole` excludes it.
            if (flipX) {
                swapUv(part[0], part[1]);
                swapUv(part[2], part[3]);
            }
            addQuad(stateFor(view.glTexture, entry->upload, program, b == 1 && band ? Blend::Opaque : blend), part,
                    toWorld, rgba);
        }
        return;
    }
    addQuad(stateFor(view.glTexture, entry->upload, program, blend), q, toWorld, rgba);
}

// Places the texture rectangle, which may be smaller than the sprite, inside its content size:
// centred, then moved by the offset. With a content width of 100, a rectangle of 60 and an offset
// of 5 it starts at 20 + 5 = 25, and flipped in x at 20 - 5 = 15.
void GLRenderer::drawSprite(const engine::Sprite& sprite, const engine::AffineTransform& nodeToWorld) {
    engine::Texture2D* texture = sprite.getTexture();
    if (!texture) return;
    const engine::Rect& rect = sprite.getTextureRect();
    const engine::Size content = sprite.getContentSize();
    engine::Vec2 offset = sprite.getUnflippedOffset();
    if (sprite.isFlippedX()) offset.x = -offset.x;
    if (sprite.isFlippedY()) offset.y = -offset.y;
    engine::Vec2 origin{(content.width - rect.size.width) / 2 + offset.x, (content.height - rect.size.height) / 2 + offset.y};
    if (offset == engine::Vec2() && content == rect.size) origin = {};
    drawPicture(texture, rect, sprite.isTextureRectRotated(), origin, rect.size, sprite.isFlippedX(),
                sprite.isFlippedY(), nodeToWorld, sprite.getDisplayedColor(), sprite.getDisplayedOpacity(),
                sprite.isGray() ? Program::Gray : Program::Textured,
                sprite.getBlendMode() == engine::BlendMode::Additive ? Blend::Additive : Blend::Normal);
}

// Samples the same white texel at all four corners, so the vertex colour alone decides the result
// and the rectangle shares a texture with the shapes of drawTriangles.
void GLRenderer::drawColorRect(const engine::Rect& rect, const engine::AffineTransform& nodeToWorld,
                               const engine::Color4B& color) {
    if (!ready_ || (color.a == 0 && !writingStencil_)) return;
    const float u = atlas_->whiteU(), v = atlas_->whiteV();
    Corner q[4] = {{{rect.getMinX(), rect.getMinY()}, u, v},
                   {{rect.getMaxX(), rect.getMinY()}, u, v},
                   {{rect.getMinX(), rect.getMaxY()}, u, v},
                   {{rect.getMaxX(), rect.getMaxY()}, u, v}};
    uint8_t rgba[4];
    colorBytes({color.r, color.g, color.b}, color.a / 255.0f, rgba);
    addQuad(stateFor(atlas_->whiteTexture(), 0, Program::Textured, color.a == 255 ? Blend::Opaque : Blend::Normal), q,
            nodeToWorld, rgba);
}

// Takes three corners per triangle, transforms and premultiplies them and appends them all under
// one state. Nothing is culled here.
void GLRenderer::drawTriangles(const engine::ColorVertex* corners, size_t count,
                               const engine::AffineTransform& nodeToWorld, uint8_t opacity) {
    if (!ready_ || !corners || count < 3) return;
    const float u = atlas_->whiteU(), v = atlas_->whiteV();
    // A member, so its memory is reused from call to call.
    std::vector<DrawVertex>& out = scratch_;
    out.clear();
    bool opaque = opacity == 255;
    // Leftover corners that make no full triangle are dropped: of 7 corners 6 are used.
    const size_t whole = count - count % 3;
    // Premultiplied in integers: shapes are thousands of corners a frame.
    auto scale = [](unsigned value, unsigned by) { return static_cast<uint8_t>((value * by + 127) / 255); };
    for (size_t i = 0; i < whole; i += 3) {
        DrawVertex t[3];
        bool visible = writingStencil_;
        for (size_t k = 0; k < 3; ++k) {
            const engine::ColorVertex& c = corners[i + k];
            // The alpha is scaled first because the colours are then multiplied by the result.
            const uint8_t a = scale(c.color.a, opacity);
            const uint8_t rgba[4] = {scale(c.color.r, a), scale(c.color.g, a), scale(c.color.b, a), a};
            t[k] = vertexAt(nodeToWorld.apply(c.position), u, v, rgba);
            visible = visible || a || rgba[0] || rgba[1] || rgba[2];
            // A single corner below 255 makes the whole call blended, since one state covers all
            // its triangles.
            opaque = opaque && a == 255;
        }
        // A triangle of nothing but transparent black changes no pixel.
        if (visible) out.insert(out.end(), t, t + 3);
    }
    if (out.empty()) return;
    lists_[current_].append(stateFor(atlas_->whiteTexture(), 0, Program::Textured, opaque ? Blend::Opaque : Blend::Normal),
                            out.data(), out.size());
}

void GLRenderer::drawBone(const engine::Bone& bone, const engine::AffineTransform& nodeToWorld) {
    const std::string path = bone.getDisplayPath();
    // A bone without a picture to show draws nothing.
    if (path.empty()) return;
    engine::Texture2D* texture = engine::TextureCache::getInstance()->addImage(path);
    engine::Size s = texture->getContentSize();
    // Centred on the bone's origin: a 40 by 20 picture reaches from -20 to 20 and from -10 to 10.
    drawPicture(texture, engine::Rect(0, 0, s.width, s.height), false, {-s.width / 2, -s.height / 2}, s, false,
                false, nodeToWorld, bone.getDisplayedColor(), bone.getDisplayedOpacity(), Program::Textured,
                Blend::Normal);
}

// Draws each particle as a turned square, all with one state. A system without a picture uses the
// round-the-clock available dot on the atlas.
void GLRenderer::drawParticles(const engine::ParticleSystem& system, const engine::AffineTransform& nodeToWorld) {
    if (!ready_) return;
    const std::vector<engine::ParticleView> views = system.getParticleViews();
    if (views.empty()) return;
    const std::string path = system.getTexturePath();
    TextureView view;
    uint32_t version = 0;
    if (path.empty()) {
        const TextureAtlas::Place& dot = atlas_->dot();
        const float page = static_cast<float>(atlas_->pageSize());
        view = {dot.texture, dot.x / page, dot.y / page, (dot.x + TextureAtlas::kDotSize) / page,
                (dot.y + TextureAtlas::kDotSize) / page, TextureAtlas::kDotSize, TextureAtlas::kDotSize};
    } else {
        Entry* entry = entryOf(engine::TextureCache::getInstance()->addImage(path));
        if (!entry) return;
        view = entry->view;
        version = entry->upload;
    }
    const DrawState state = stateFor(view.glTexture, version, Program::Textured,
                                     system.isAdditive() ? Blend::Additive : Blend::Normal);
    const float opacity = system.getDisplayedOpacity() / 255.0f;
    for (const engine::ParticleView& p : views) {
        const float half = p.size / 2;
        if (half <= 0) continue;
        // Rotation is given in degrees clockwise; with y running up a positive angle turns the
        // other way, hence the sign.
        const float a = -p.rotation * std::numbers::pi_v<float> / 180.0f;
        // Already scaled by half the size, so the corners can be written as plus or minus 1:
        // unturned and 10 wide, (1, 1) lands 5 right of and 5 above the centre.
        const float cs = std::cos(a) * half, sn = std::sin(a) * half;
        auto at = [&](float dx, float dy) { return engine::Vec2(p.position.x + dx * cs - dy * sn, p.position.y + dx * sn + dy * cs); };
        Corner q[4] = {{at(-1, -1), view.u0, view.v1},
                       {at(1, -1), view.u1, view.v1},
                       {at(-1, 1), view.u0, view.v0},
                       {at(1, 1), view.u1, view.v0}};
        auto byte = [](float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
        // The colours are multiplied by this alpha, so an additive particle fades too, although
        // its blend function ignores alpha.
        const float alpha = std::clamp(p.color.a * opacity, 0.0f, 1.0f);
        uint8_t rgba[4] = {byte(p.color.r * alpha), byte(p.color.g * alpha), byte(p.color.b * alpha), byte(alpha)};
        addQuad(state, q, nodeToWorld, rgba);
    }
}

// What is recorded from here until beginClipContent shapes the stencil; what follows, up to
// endClip, is cut by it.
void GLRenderer::beginClip(bool inverted, float alphaThreshold) {
    lists_[current_].beginClip(inverted, alphaThreshold);
    writingStencil_ = true;
    // The stencil shader discards alpha at or below the threshold. With -1 nothing is discarded,
    // so a threshold of 1 or more makes whole quads count, transparent pixels included.
    stencilThreshold_ = alphaThreshold >= 1.0f ? -1.0f : alphaThreshold;
}

void GLRenderer::beginClipContent() {
    lists_[current_].beginClipContent();
    writingStencil_ = false;
}

void GLRenderer::endClip() { lists_[current_].endClip(); }

// ---- Drawing --------------------------------------------------------------------------------

PixelRect GLRenderer::sceneRect(const Placement& placement) const {
    const PixelRect all{0, 0, placement.width, placement.height};
    const engine::Rect& a = placement.sceneArea;
    // An empty scene area means no limit: the whole framebuffer is used.
    if (a.size.width <= 0 || a.size.height <= 0) return all;
    // Rounded outwards, so a pixel partly inside the area belongs to it.
    return PixelRect{static_cast<int>(std::floor(a.getMinX())), static_cast<int>(std::floor(a.getMinY())),
                     static_cast<int>(std::ceil(a.getMaxX())), static_cast<int>(std::ceil(a.getMaxY()))}
        .intersect(all);
}

// Every pixel a piece of these bounds can touch, with a pixel to spare for rounding.
PixelRect GLRenderer::toPixels(const Bounds& b, const Placement& placement) const {
    const engine::Rect& vp = placement.viewport;
    const float sx = vp.size.width / designSize_.width, sy = vp.size.height / designSize_.height;
    // The clamp keeps huge coordinates within what an int can hold. An edge at 10.3 becomes 9 as a
    // lower bound and 12 as an upper one.
    auto lo = [](float v) { return static_cast<int>(std::clamp(std::floor(v) - 1.0f, -1e6f, 1e6f)); };
    auto hi = [](float v) { return static_cast<int>(std::clamp(std::ceil(v) + 1.0f, -1e6f, 1e6f)); };
    return {lo(vp.origin.x + b.minX * sx), lo(vp.origin.y + b.minY * sy), hi(vp.origin.x + b.maxX * sx),
            hi(vp.origin.y + b.maxY * sy)};
}

// The commands that draw pieces `piece` onwards. Only a piece outside every clip can start a
// span, so every clip command belongs wholly to one side.
GLRenderer::Span GLRenderer::spanFrom(size_t piece) const {
    const DrawList& list = recorded();
    Span span;
    span.endVertex = static_cast<uint32_t>(list.vertices().size());
    if (piece == 0) return span;
    // An index past the last piece gives an empty span at the end of the list.
    span.firstVertex = piece < list.pieces().size() ? list.pieces()[piece].first : span.endVertex;
    const auto& commands = list.commands();
    while (span.firstCommand < commands.size()) {
        const DrawCommand& c = commands[span.firstCommand];
        // A draw command that starts before the piece and reaches into it is kept; drawCommands
        // then skips its first vertices. A clip command at the very vertex belongs to this span.
        const bool after = c.kind == DrawCommand::Kind::Draw ? c.first + c.count > span.firstVertex
                                                             : c.first >= span.firstVertex;
        if (after) break;
        ++span.firstCommand;
    }
    return span;
}

void GLRenderer::bindVertices(unsigned buffer) {
    // When this returns early the buffer is still bound, which the glBufferData calls after it
    // depend on.
    if (boundBuffer_ == buffer) return;
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    // An attribute pointer remembers the buffer bound when it is set, so all three are set again
    // at each change of buffer. The colour bytes are normalised, 255 arriving as 1.0.
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(DrawVertex), reinterpret_cast<void*>(offsetof(DrawVertex, x)));
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(DrawVertex), reinterpret_cast<void*>(offsetof(DrawVertex, u)));
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(DrawVertex),
                          reinterpret_cast<void*>(offsetof(DrawVertex, r)));
    boundBuffer_ = buffer;
}

void GLRenderer::useProgram(int program, Space space, const Placement& placement) {
    // Relies on the placement staying the same between two calls of beginDrawing, which resets
    // boundProgram_; otherwise stale uniforms would remain.
    if (program == boundProgram_ && space == boundSpace_) return;
    const ProgramInfo& info = programs_[program];
    if (program != boundProgram_) glUseProgram(info.id);
    const float w = static_cast<float>(placement.width), h = static_cast<float>(placement.height);
    if (space == Space::Pixels) {
        // Uniforms belong to a program, so they are sent again after each switch.
        glUniform2f(info.uScale, 2 / w, 2 / h);
        glUniform2f(info.uOffset, -1, -1);
    } else {
        const engine::Rect& vp = placement.viewport;
        // With a 640 wide design on pixels 320 to 960 of 1280, the scale is 1/640 and the offset
        // -0.5: x = 0 goes to -0.5 and x = 640 to 0.5.
        glUniform2f(info.uScale, 2 * vp.size.width / designSize_.width / w, 2 * vp.size.height / designSize_.height / h);
        glUniform2f(info.uOffset, 2 * vp.origin.x / w - 1, 2 * vp.origin.y / h - 1);
    }
    boundProgram_ = program;
    boundSpace_ = space;
    // -2 means unknown and makes the next stencil draw send its threshold; -1 would not do, as
    // beginClip uses it.
    boundThreshold_ = -2;
}

// Source factors are GL_ONE because the colours are already multiplied by their alpha.
void GLRenderer::useBlend(Blend blend) {
    const int b = static_cast<int>(blend);
    if (b == boundBlend_) return;
    if (blend == Blend::Opaque) {
        glDisable(GL_BLEND);
    } else {
        glEnable(GL_BLEND);
        if (blend == Blend::Additive)
            glBlendFunc(GL_ONE, GL_ONE);
        else
            glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    }
    boundBlend_ = b;
}

// Must run before any pass of a frame. It puts the GL state in a known condition and forgets the
// mirrored bindings, which uploads or other code may have changed since, and uploads the recorded
// vertices once for all passes.
void GLRenderer::beginDrawing(const Placement& placement) {
    stats_ = {};
    glViewport(0, 0, placement.width, placement.height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_STENCIL_TEST);
    // glClear obeys the colour and stencil masks, so masks left over from elsewhere would spoil
    // the clears.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glStencilMask(0xFF);
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glEnableVertexAttribArray(2);
    glActiveTexture(GL_TEXTURE0);
    boundProgram_ = boundBlend_ = -1;
    boundTexture_ = boundBuffer_ = 0;
    boundThreshold_ = -2;
    const std::vector<DrawVertex>& vertices = recorded().vertices();
    bindVertices(vertexBuffer_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(DrawVertex)), vertices.data(),
                 GL_STREAM_DRAW);
}

// A quad over the whole framebuffer: the backdrop's gradient (Textured, on the white texel) or
// a frame texture copied pixel for pixel.
void GLRenderer::drawScreenQuad(Program program, unsigned texture, const engine::Color4B& top,
                                const engine::Color4B& bottom, const Placement& placement, const PixelRect* area) {
    const float w = static_cast<float>(placement.width), h = static_cast<float>(placement.height);
    // The texture decides the use: anything but the page with the white texel is a frame to copy,
    // and `program` is then ignored.
    const bool copy = texture != atlas_->whiteTexture();
    // A copy covers only its rectangle (pixel for pixel, so exact wherever it stands); the
    // backdrop's gradient always spans the whole framebuffer.
    const PixelRect all{0, 0, placement.width, placement.height};
    const PixelRect& r = copy && area ? *area : all;
    const float x0 = static_cast<float>(r.x0), y0 = static_cast<float>(r.y0);
    const float x1 = static_cast<float>(r.x1), y1 = static_cast<float>(r.y1);
    // A frame texture is as large as the framebuffer and the same way up, so pixel x samples at x
    // / w and each pixel meets its own texel.
    const float u0 = copy ? x0 / w : atlas_->whiteU(), v0 = copy ? y0 / h : atlas_->whiteV();
    const float u1 = copy ? x1 / w : u0, v1 = copy ? y1 / h : v0;
    const uint8_t lo[4] = {bottom.r, bottom.g, bottom.b, 255}, hi[4] = {top.r, top.g, top.b, 255};
    const DrawVertex quad[6] = {vertexAt({x0, y0}, u0, v0, lo), vertexAt({x1, y0}, u1, v0, lo),
                                vertexAt({x0, y1}, u0, v1, hi), vertexAt({x0, y1}, u0, v1, hi),
                                vertexAt({x1, y0}, u1, v0, lo), vertexAt({x1, y1}, u1, v1, hi)};
    // A buffer of its own, since filling vertexBuffer_ would overwrite the frame's vertices.
    bindVertices(quadBuffer_);
    glBufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STREAM_DRAW);
    useProgram(copy ? kCopyProgram : static_cast<int>(program), Space::Pixels, placement);
    useBlend(Blend::Opaque);
    if (boundTexture_ != texture) {
        glBindTexture(GL_TEXTURE_2D, texture);
        boundTexture_ = texture;
    }
    glDrawArrays(GL_TRIANGLES, 0, 6);
    ++stats_.drawCalls;
    // drawCommands draws ranges of the recorded vertices and expects this buffer to be bound.
    bindVertices(vertexBuffer_);
}

// Copies `rect` of a frame texture into the target framebuffer: a blit between frame textures
// where the context has one (a plain copy of memory, several times cheaper than shading), else
// a textured quad.
void GLRenderer::copyFrame(const FrameTexture& from, const PixelRect& rect, const Placement& placement) {
    // Into a window's buffer a blit takes a shading path of its own, no cheaper than the quad.
    if (!canBlit_ || target_ == 0) {
        glEnable(GL_SCISSOR_TEST);
        glScissor(rect.x0, rect.y0, rect.width(), rect.height());
        drawScreenQuad(Program::Textured, from.texture(), {}, {}, placement, &rect);
        return;
    }
    glDisable(GL_SCISSOR_TEST);  // a scissored blit takes the slow path
    glBindFramebuffer(GL_READ_FRAMEBUFFER, from.framebuffer());
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, target_);
    glBlitFramebuffer(rect.x0, rect.y0, rect.x1, rect.y1, rect.x0, rect.y0, rect.x1, rect.y1, GL_COLOR_BUFFER_BIT,
                      GL_NEAREST);
    // Binds the target for reading and drawing alike, undoing the split above.
    glBindFramebuffer(GL_FRAMEBUFFER, target_);
    glEnable(GL_SCISSOR_TEST);
    glScissor(rect.x0, rect.y0, rect.width(), rect.height());
}

// Repaints one rectangle from the ground up: first the cached picture, or else backdrop and clear
// colour, then the commands of `span`. With overCache the span has to start where the cache ends.
void GLRenderer::drawPass(const PixelRect& rect, const Placement& placement, const Span& span, bool overCache) {
    glEnable(GL_SCISSOR_TEST);
    glScissor(rect.x0, rect.y0, rect.width(), rect.height());
    if (overCache) {
        copyFrame(cache_, rect, placement);
    } else {
        // The backdrop where the rectangle reaches past the design area, the clear colour in it.
        const engine::Rect& vp = placement.viewport;
        const PixelRect design{static_cast<int>(std::lround(vp.getMinX())), static_cast<int>(std::lround(vp.getMinY())),
                               static_cast<int>(std::lround(vp.getMaxX())), static_cast<int>(std::lround(vp.getMaxY()))};
        // The gradient spans the framebuffer, but the scissor confines it to the rectangle, so its
        // colours match those of its surroundings.
        if (!(rect.intersect(design) == rect))
            drawScreenQuad(Program::Textured, atlas_->whiteTexture(), backdropTop_, backdropBottom_, placement);
        const PixelRect inside = rect.intersect(design);
        if (!inside.empty()) {
            // glClear keeps to the scissor, so just the design part of the rectangle is cleared.
            glScissor(inside.x0, inside.y0, inside.width(), inside.height());
            glClearColor(clearColor_.r / 255.0f, clearColor_.g / 255.0f, clearColor_.b / 255.0f, clearColor_.a / 255.0f);
            glClear(GL_COLOR_BUFFER_BIT);
        }
    }
    // Nodes are drawn within the scene area only; beyond it the backdrop stays.
    const PixelRect scene = rect.intersect(sceneRect(placement));
    if (scene.empty()) return;
    glScissor(scene.x0, scene.y0, scene.width(), scene.height());
    drawCommands(scene, placement, span);
    stats_.pixels += rect.area();
    ++stats_.rects;
}

// Finds the topmost piece, at index `from` or above, that hides the whole rectangle; SIZE_MAX when
// there is none. Searching from the end finds the one that saves the most drawing.
size_t GLRenderer::coveringPiece(const PixelRect& rect, const Placement& placement, size_t from) const {
    const DrawList& list = recorded();
    const auto& pieces = list.pieces();
    const engine::Rect& vp = placement.viewport;
    const float sx = vp.size.width / designSize_.width, sy = vp.size.height / designSize_.height;
    for (size_t i = pieces.size(); i-- > from;) {
        const DrawPiece& p = pieces[i];
        // Candidates are opaque quads outside every clip: a blended, clipped or stencil piece
        // would let something below show through.
        if (p.state.blend != Blend::Opaque || p.scope >= 0 || p.count != 6 || p.state.program == Program::Stencil) continue;
        // Whole pixels whose centres lie inside the piece's bounds.
        const PixelRect inner{static_cast<int>(std::ceil(vp.origin.x + p.bounds.minX * sx)),
                              static_cast<int>(std::ceil(vp.origin.y + p.bounds.minY * sy)),
                              static_cast<int>(std::floor(vp.origin.x + p.bounds.maxX * sx)),
                              static_cast<int>(std::floor(vp.origin.y + p.bounds.maxY * sy))};
        if (!(rect.intersect(inner) == rect)) continue;
        // An upright rectangle: every corner on the bounds' edges.
        bool upright = true;
        for (uint32_t k = p.first; k < p.first + p.count && upright; ++k) {
            const DrawVertex& v = list.vertices()[k];
            // A quad turned by 45 degrees has its corners in the middle of its bounds' edges and
            // fails here, as it does not fill its bounds.
            upright = (v.x == p.bounds.minX || v.x == p.bounds.maxX) && (v.y == p.bounds.minY || v.y == p.bounds.maxY);
        }
        if (upright) return i;
    }
    return SIZE_MAX;
}

// Like drawPass without any ground: no backdrop, clear or cache copy, because the span's first
// piece paints the whole rectangle. Use it only with a span from coveringPiece for the same
// rectangle.
void GLRenderer::drawCovered(const PixelRect& rect, const Placement& placement, const Span& span) {
    const PixelRect scene = rect.intersect(sceneRect(placement));
    if (scene.empty()) return;
    glEnable(GL_SCISSOR_TEST);
    glScissor(scene.x0, scene.y0, scene.width(), scene.height());
    drawCommands(scene, placement, span);
    stats_.pixels += rect.area();
    ++stats_.rects;
}

// Replays the commands of a span. The caller sets the scissor to `rect`; the rectangle passed here
// serves to skip what cannot reach it.
void GLRenderer::drawCommands(const PixelRect& rect, const Placement& placement, const Span& span) {
    const DrawList& list = recorded();
    const auto& commands = list.commands();
    // The rectangle in design points, to pass over the draw calls that cannot reach it.
    const engine::Rect& vp = placement.viewport;
    const float sx = vp.size.width / designSize_.width, sy = vp.size.height / designSize_.height;
    Bounds area;
    area.add((static_cast<float>(rect.x0) - vp.origin.x) / sx, (static_cast<float>(rect.y0) - vp.origin.y) / sy);
    area.add((static_cast<float>(rect.x1) - vp.origin.x) / sx, (static_cast<float>(rect.y1) - vp.origin.y) / sy);
    // Pieces lie in vertex order, each wholly inside one draw command.
    const auto& pieces = list.pieces();
    // Moves forward only, as commands and pieces are both in vertex order, so the pieces passed
    // over are not searched again for each command.
    size_t piece = 0;
    for (size_t i = span.firstCommand; i < commands.size(); ++i) {
        const DrawCommand& cmd = commands[i];
        // The end vertex belongs to what follows, so a clip command standing there is left to the
        // next span.
        if (cmd.first >= span.endVertex && (cmd.kind != DrawCommand::Kind::Draw || cmd.count > 0)) break;
        switch (cmd.kind) {
        case DrawCommand::Kind::Draw: {
            // The cache may end inside a draw command, so the command is cut to the span.
            const uint32_t first = std::max(cmd.first, span.firstVertex);
            const uint32_t end = std::min(cmd.first + cmd.count, span.endVertex);
            if (first >= end || !cmd.bounds.intersects(area)) break;
            // The runs of the command's pieces that reach the area, as few calls as there are
            // runs; many runs make one call of the whole range.
            while (piece < pieces.size() && pieces[piece].first + pieces[piece].count <= first) ++piece;
            runs_.clear();
            for (size_t k = piece; k < pieces.size() && pieces[k].first < end; ++k) {
                if (!pieces[k].bounds.intersects(area)) continue;
                const uint32_t from = std::max(pieces[k].first, first);
                const uint32_t to = std::min(pieces[k].first + pieces[k].count, end);
                // Adjoining pieces merge: pieces at vertices 0 to 6, 6 to 12 and 18 to 24 make the
                // runs 0 to 12 and 18 to 24, two calls.
                if (!runs_.empty() && runs_.back().second == from) runs_.back().second = to;
                else runs_.emplace_back(from, to);
            }
            if (runs_.empty()) break;
            // The pieces in between lie outside the scissor, so drawing them changes no pixel and
            // costs just their vertices.
            if (runs_.size() > kMaxRunsPerCommand) runs_.assign(1, {runs_.front().first, runs_.back().second});
            const int p = static_cast<int>(cmd.state.program);
            useProgram(p, Space::Design, placement);
            if (cmd.state.program == Program::Stencil && cmd.state.threshold != boundThreshold_) {
                glUniform1f(programs_[p].uThreshold, cmd.state.threshold);
                boundThreshold_ = cmd.state.threshold;
            }
            if (cmd.state.texture != boundTexture_) {
                glBindTexture(GL_TEXTURE_2D, cmd.state.texture);
                boundTexture_ = cmd.state.texture;
            }
            useBlend(cmd.state.blend);
            for (const auto& [from, to] : runs_) {
                glDrawArrays(GL_TRIANGLES, static_cast<GLint>(from), static_cast<GLsizei>(to - from));
                ++stats_.drawCalls;
                stats_.vertices += to - from;
            }
            break;
        }
        case DrawCommand::Kind::ClipBegin: {
            ++stats_.clips;
            if (cmd.level >= kMaxClipDepth) break;
            const GLuint bit = 1u << cmd.level;
            glEnable(GL_STENCIL_TEST);
            // Limits the clear and the writes below to this level's bit, so the bits of the clips
            // around it survive.
            glStencilMask(bit);
            // An inverted clip starts with the bit set and its shapes clear it; a normal one
            // starts clear and its shapes set it. Either way a set bit means that content shows.
            glClearStencil(cmd.inverted ? 0xFF : 0);
            glClear(GL_STENCIL_BUFFER_BIT);
            glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
            // The test fails for each fragment, and failing runs GL_REPLACE, which writes the
            // reference value. Fragments that the shader discards do not get this far and leave
            // the bit alone.
            glStencilFunc(GL_NEVER, cmd.inverted ? 0 : 0xFF, bit);
            glStencilOp(GL_REPLACE, GL_KEEP, GL_KEEP);
            break;
        }
        case DrawCommand::Kind::ClipContent: {
            if (cmd.level >= kMaxClipDepth) break;
            // This level's bit and those of all outer levels: level 0 gives 1, level 1 gives 3,
            // level 2 gives 7. Content shows where all of them are set.
            const GLuint mask = (2u << cmd.level) - 1;
            glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
            // Content must not alter the mask it is tested against.
            glStencilMask(0);
            glStencilFunc(GL_EQUAL, static_cast<GLint>(mask), mask);
            glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
            break;
        }
        case DrawCommand::Kind::ClipEnd: {
            if (cmd.level >= kMaxClipDepth) break;
            if (cmd.level == 0) {
                glDisable(GL_STENCIL_TEST);
            } else {
                // Back to the outer clips alone: leaving level 2 tests bits 0 and 1, a mask of 3.
                const GLuint mask = (1u << cmd.level) - 1;
                glStencilFunc(GL_EQUAL, static_cast<GLint>(mask), mask);
            }
            glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
            break;
        }
        }
    }
    // The loop can stop at the span's end without meeting a ClipEnd, so the state is put back here
    // for the next pass.
    glDisable(GL_STENCIL_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glStencilMask(0xFF);
}

// Decides whether the cache texture may be used for this frame, and makes or enlarges it when the
// leading pieces have kept still long enough. Needs the vertices that beginDrawing uploads, and
// leaves `destination` bound.
bool GLRenderer::keepCache(const Placement& placement, bool lost, size_t samePrefix, unsigned destination) {
    if (mode_ == RedrawMode::Full || lost) {
        cacheValid_ = false;
        stableMin_ = SIZE_MAX;
        stableFrames_ = 0;
        if (mode_ == RedrawMode::Full) return false;
    }
    // A change among the cached pieces makes the stored picture wrong; changes after them do not
    // matter.
    if (cacheValid_ && samePrefix < cachePieces_) cacheValid_ = false;
    // The smallest count over the waiting time: with 40, 55 and 38 equal pieces in three frames,
    // only the first 38 stood still throughout.
    stableMin_ = std::min(stableMin_, samePrefix);
    // Counts drawn frames, since draw returns before this when nothing has changed.
    if (++stableFrames_ < (cacheValid_ ? kGrowCacheAfterFrames : kCacheAfterFrames)) return cacheValid_;
    const auto& pieces = recorded().pieces();
    size_t p = std::min(stableMin_, pieces.size());
    // The cache must end outside every clip, so that each clip is drawn whole on one side.
    while (p > 0 && !(pieces[p - 1].scope < 0 && (p == pieces.size() || pieces[p].scope < 0))) --p;
    // The waiting starts over, whether or not a cache is made now.
    stableMin_ = SIZE_MAX;
    stableFrames_ = 0;
    // Remade only if it would hold more pieces than now; with no valid cache, at least one piece
    // is needed.
    if (p <= (cacheValid_ ? cachePieces_ : 0)) return cacheValid_;
    // A stencil only when the cached pieces hold a clip.
    Span span;
    span.endVertex = p < pieces.size() ? pieces[p].first : static_cast<uint32_t>(recorded().vertices().size());
    bool clips = false;
    for (const DrawCommand& c : recorded().commands()) {
        if (c.first >= span.endVertex) break;
        clips = clips || c.kind == DrawCommand::Kind::ClipBegin;
    }
    if (!cache_.resize(placement.width, placement.height, clips)) return cacheValid_ = false;
    boundTexture_ = 0;  // making the texture bound it
    glBindFramebuffer(GL_FRAMEBUFFER, cache_.framebuffer());
    target_ = cache_.framebuffer();
    // Covers the whole framebuffer with backdrop and clear colour included, so a copy of any
    // rectangle is a finished ground for the later pieces.
    drawPass({0, 0, placement.width, placement.height}, placement, span, false);
    // Draw goes on into the frame's own target, so both the field and the binding return to it.
    target_ = destination;
    glBindFramebuffer(GL_FRAMEBUFFER, destination);
    cachePieces_ = p;
    return cacheValid_ = true;
}

// Draws the recorded frame into the framebuffer bound at the call and returns the rectangles that
// changed; none means there is nothing to present. Pass framebufferKeeps when that framebuffer
// still holds the last frame's pixels; otherwise the frame is kept in the canvas texture and
// copied out whole. The returned vector is a member, overwritten by the next call.
const std::vector<PixelRect>& GLRenderer::draw(const Placement& placement, bool framebufferKeeps) {
    changedRects_.clear();
    if (!ready_ || placement.width <= 0 || placement.height <= 0) return changedRects_;
    if (!(placement == placement_)) setPlacement(placement);
    const Holder holder = framebufferKeeps ? Holder::Framebuffer : Holder::Canvas;
    // Without the last frame's pixels in the expected place and at the same placement, partial
    // repainting has nothing to build on, so everything is drawn.
    const bool lost = drawn_ < 0 || holder_ != holder || !(placement == drawnPlacement_);
    FrameChanges changes;
    if (!lost) {
        if (drawn_ == current_) return changedRects_;  // drawn already
        changes = compareFrames(lists_[drawn_], recorded());
        if (changes.areas.empty()) return changedRects_;  // nothing changed: nothing to draw or present
    }
    // Asked for rather than taken as 0, since the caller may have bound a framebuffer of its own.
    GLint destination = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &destination);
    // Comes before beginDrawing, which resets the mirrored texture binding that making a texture
    // would upset. If the canvas cannot be made, the frame goes straight to the destination.
    const bool intoCanvas = holder == Holder::Canvas && canvas_.resize(placement.width, placement.height);
    beginDrawing(placement);
    target_ = intoCanvas ? canvas_.framebuffer() : static_cast<unsigned>(destination);
    if (intoCanvas) glBindFramebuffer(GL_FRAMEBUFFER, target_);
    const bool overCache = keepCache(placement, lost, changes.samePrefix, target_);
    const PixelRect all{0, 0, placement.width, placement.height};
    if (lost || mode_ == RedrawMode::Full) {
        drawPass(all, placement, {}, false);
        stats_.full = true;
        changedRects_.push_back(all);
    } else {
        const PixelRect scene = sceneRect(placement);
        // The region stays within the scene area, as no node draws outside it and the margins
        // still hold their backdrop.
        DamageRegion damage(scene);
        for (const Bounds& b : changes.areas) damage.add(toPixels(b, placement));
        // With a scene of 1,000,000 pixels, more than 600,000 damaged ones turn into a single
        // rectangle, sparing the work of many passes.
        if (static_cast<double>(damage.area()) > kWholeSceneShare * static_cast<double>(scene.area())) {
            damage = DamageRegion(scene);
            damage.addAll();
        }
        // With a cache only the pieces after it are drawn; the default span is the whole list.
        const Span span = overCache ? spanFrom(cachePieces_) : Span{};
        for (const PixelRect& r : damage.rects()) {
            // An opaque piece after the cache that covers the whole rectangle hides everything
            // under it: the rectangle is drawn from that piece on.
            const size_t cover = coveringPiece(r, placement, overCache ? cachePieces_ : 0);
            if (cover != SIZE_MAX) {
                drawCovered(r, placement, spanFrom(cover));
            } else {
                drawPass(r, placement, span, overCache);
            }
        }
        changedRects_ = damage.rects();
        stats_.cachedPieces = overCache ? cachePieces_ : 0;
    }
    if (intoCanvas) {
        // The framebuffer holds nothing reliable: the whole canvas goes out.
        target_ = static_cast<unsigned>(destination);
        glBindFramebuffer(GL_FRAMEBUFFER, target_);
        copyFrame(canvas_, all, placement);
        changedRects_.assign(1, all);
    }
    // Left on, the scissor would also limit clears and draws made by code outside.
    glDisable(GL_SCISSOR_TEST);
    // From now on this list is the one to compare with, and beginFrame switches to the other.
    drawn_ = current_;
    drawnPlacement_ = placement;
    // Records where the pixels really went; after a failed canvas this differs from what the next
    // draw expects, which makes it repaint everything.
    holder_ = intoCanvas ? Holder::Canvas : Holder::Framebuffer;
    return changedRects_;
}

// None matches neither place that draw can ask for, so the next draw counts the frame as lost and
// repaints it in full. The recorded lists stay.
void GLRenderer::forgetDrawnFrame() { holder_ = Holder::None; }

void GLRenderer::submit(int width, int height) { submit(width, height, engine::Rect(0, 0, static_cast<float>(width), static_cast<float>(height))); }

// Draws the recorded list in full into the bound framebuffer, with no comparison, cache or canvas.
// The viewport is also the scene area, so outside it there is just the backdrop.
void GLRenderer::submit(int width, int height, const engine::Rect& viewport) {
    if (!ready_ || width <= 0 || height <= 0) return;
    const Placement placement{width, height, viewport, viewport};
    if (!(placement == placement_)) setPlacement(placement);
    beginDrawing(placement);
    drawPass({0, 0, width, height}, placement, {}, false);
    glDisable(GL_SCISSOR_TEST);
    stats_.full = true;
    // Drawn without looking at the cache, which may no longer match.
    cacheValid_ = false;
    stableMin_ = SIZE_MAX;
    stableFrames_ = 0;
    drawn_ = current_;
    drawnPlacement_ = placement;
    // Lets a later draw with framebufferKeeps and the same placement continue from these pixels
    // with partial repaints.
    holder_ = Holder::Framebuffer;
}

// Reads the framebuffer bound at the call and returns RGBA rows from the top down. Both sizes must
// be positive, and the call waits until the GPU has finished drawing.
std::vector<uint8_t> GLRenderer::readPixels(int width, int height) const {
    std::vector<uint8_t> bottomUp(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    std::vector<uint8_t> rows(bottomUp.size());
    const size_t stride = static_cast<size_t>(width) * 4;
    // GL delivers the bottom row first, so output row 0 is taken from row height - 1.
    for (int y = 0; y < height; ++y)
        std::copy_n(&bottomUp[static_cast<size_t>(height - 1 - y) * stride], stride, &rows[static_cast<size_t>(y) * stride]);
    return rows;
}

}  // namespace desktop
