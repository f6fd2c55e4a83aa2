#include "desktop/GLRenderer.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "desktop/PngCodec.h"
#include "desktop/TextureAtlas.h"
#include "engine/Bone.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/ParticleSystem.h"
#include "engine/Sprite.h"

namespace desktop {
namespace {

constexpr int kMaxClipDepth = 8;  // one stencil bit each
uint64_t gNextSerial = 1;

const char* kVertexShader = R"(
attribute vec2 a_position;
attribute vec2 a_uv;
attribute vec4 a_color;
uniform vec2 u_scale;
varying vec2 v_uv;
varying vec4 v_color;
void main() {
    gl_Position = vec4(a_position * u_scale - 1.0, 0.0, 1.0);
    v_uv = a_uv;
    v_color = a_color;
}
)";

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

GLuint compileShader(GLenum type, const char* source) {
    GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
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
    std::vector<uint8_t> px(static_cast<size_t>(size) * size * 4);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            bool on = ((x / 8) + (y / 8)) % 2 == 0;
            uint8_t* p = &px[(static_cast<size_t>(y) * size + x) * 4];
            p[0] = on ? 255 : 0;
            p[1] = 0;
            p[2] = on ? 255 : 0;
            p[3] = 255;
        }
    return px;
}

void colorBytes(engine::Color3B color, float alpha, uint8_t (&out)[4]) {
    alpha = std::clamp(alpha, 0.0f, 1.0f);
    out[0] = static_cast<uint8_t>(std::lround(color.r * alpha));
    out[1] = static_cast<uint8_t>(std::lround(color.g * alpha));
    out[2] = static_cast<uint8_t>(std::lround(color.b * alpha));
    out[3] = static_cast<uint8_t>(std::lround(alpha * 255));
}

}  // namespace

// What the renderer keeps in a texture: where its pixels are on the GPU.
class GLRenderer::Entry : public engine::Texture2D::BackendData {
public:
    Entry(std::shared_ptr<bool> alive, uint64_t serial) : alive_(std::move(alive)), serial_(serial) {}
    ~Entry() override {
        if (standalone && texture && *alive_) glDeleteTextures(1, &texture);
    }
    uint64_t serial() const { return serial_; }

    unsigned texture = 0;
    bool standalone = false;
    TextureView view;
    uint32_t version = 0;

private:
    std::shared_ptr<bool> alive_;
    uint64_t serial_;
};

GLRenderer::GLRenderer() : alive_(std::make_shared<bool>(true)), serial_(gNextSerial++) {}

GLRenderer::~GLRenderer() {
    *alive_ = false;
    if (!ready_) return;
    engine::TextureCache::getInstance()->setDecoder(nullptr);
    atlas_.reset();
    for (ProgramInfo& p : programs_) glDeleteProgram(p.id);
    glDeleteBuffers(1, &vertexBuffer_);
}

bool GLRenderer::buildPrograms() {
    const char* fragments[3] = {kTexturedShader, kGrayShader, kStencilShader};
    GLuint vs = compileShader(GL_VERTEX_SHADER, kVertexShader);
    if (!vs) return false;
    for (int i = 0; i < 3; ++i) {
        GLuint fs = compileShader(GL_FRAGMENT_SHADER, fragments[i]);
        if (!fs) return false;
        GLuint program = glCreateProgram();
        glAttachShader(program, vs);
        glAttachShader(program, fs);
        glBindAttribLocation(program, 0, "a_position");
        glBindAttribLocation(program, 1, "a_uv");
        glBindAttribLocation(program, 2, "a_color");
        glLinkProgram(program);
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
        programs_[i].uScale = glGetUniformLocation(program, "u_scale");
        programs_[i].uTexture = glGetUniformLocation(program, "u_texture");
        programs_[i].uThreshold = glGetUniformLocation(program, "u_threshold");
    }
    glDeleteShader(vs);
    return true;
}

bool GLRenderer::init() {
    if (ready_) return true;
    if (!glGetString(GL_VERSION)) {
        engine::logError("desktop", "no current OpenGL context to draw with");
        return false;
    }
    if (!buildPrograms()) return false;
    glGenBuffers(1, &vertexBuffer_);
    atlas_ = std::make_unique<TextureAtlas>();
    ready_ = true;
    // Asynchronous loads decode on their worker, so the first draw only uploads.
    engine::TextureCache::getInstance()->setDecoder(
        [](const std::vector<uint8_t>& file, const std::string& name, std::vector<uint8_t>& rgba, int& w, int& h) {
            return decodePng(file.data(), file.size(), name, rgba, w, h);
        });
    engine::logInfo("desktop", "drawing with %s (%s)", reinterpret_cast<const char*>(glGetString(GL_RENDERER)),
                    reinterpret_cast<const char*>(glGetString(GL_VERSION)));
    return true;
}

size_t GLRenderer::glTextureCount() const {
    return atlas_ ? atlas_->pageCount() : 0;  // standalone textures are counted by their owners
}

// ---- Textures -------------------------------------------------------------------------------

bool GLRenderer::uploadEntry(engine::Texture2D* texture, Entry& entry) {
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    bool dynamic = texture->hasPixels();
    if (dynamic) {
        rgba = texture->getPixels();
        w = texture->getPixelsWide();
        h = texture->getPixelsHigh();
    } else if (texture->hasDecodedPixels()) {
        rgba = texture->takeDecodedPixels();
        w = texture->getPixelsWide();
        h = texture->getPixelsHigh();
    } else if (!texture->isPlaceholder()) {
        engine::Data data = engine::FileUtils::getInstance()->getDataFromFile(texture->getPath());
        if (decodePng(data.data(), data.size(), texture->getKey(), rgba, w, h)) {
            if (w != texture->getPixelsWide() || h != texture->getPixelsHigh()) texture->setPixelSize(w, h);
        } else {
            rgba.clear();
        }
    }
    if (rgba.empty()) {
        w = std::max(texture->getPixelsWide(), 1);
        h = std::max(texture->getPixelsHigh(), 1);
        rgba = placeholderPixels(std::max(w, h));
        w = h = std::max(w, h);
    }
    premultiply(rgba);
    entry.version = texture->getPixelsVersion();
    entry.view.width = w;
    entry.view.height = h;
    TextureAtlas::Place place;
    if (!dynamic && !entry.standalone && !entry.texture && atlas_->add(rgba.data(), w, h, place)) {
        const float page = static_cast<float>(atlas_->pageSize());
        entry.texture = place.texture;
        entry.view = {place.texture, place.x / page, place.y / page, (place.x + w) / page, (place.y + h) / page, w, h};
        return true;
    }
    // Large or changing pictures get a texture of their own.
    if (!entry.texture) {
        glGenTextures(1, &entry.texture);
        entry.standalone = true;
        glBindTexture(GL_TEXTURE_2D, entry.texture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    glBindTexture(GL_TEXTURE_2D, entry.texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    entry.view = {entry.texture, 0, 0, 1, 1, w, h};
    return true;
}

GLRenderer::Entry* GLRenderer::entryOf(engine::Texture2D* texture) {
    if (!texture || !ready_) return nullptr;
    auto* entry = dynamic_cast<Entry*>(texture->getBackendData());
    if (entry && entry->serial() != serial_) entry = nullptr;  // made by an earlier renderer
    if (!entry) {
        auto fresh = std::make_unique<Entry>(alive_, serial_);
        entry = fresh.get();
        texture->setBackendData(std::move(fresh));
        uploadEntry(texture, *entry);
        texturesChanged_ = true;
    } else if (texture->hasPixels() && entry->version != texture->getPixelsVersion()) {
        uploadEntry(texture, *entry);
        texturesChanged_ = true;
    }
    return entry;
}

GLRenderer::TextureView GLRenderer::viewOf(engine::Texture2D* texture) {
    Entry* entry = entryOf(texture);
    return entry ? entry->view : TextureView{};
}

// ---- Recording ------------------------------------------------------------------------------

void GLRenderer::beginFrame() {
    vertices_.clear();
    commands_.clear();
    texturesChanged_ = false;
    clipDepth_ = 0;
    writingStencil_ = false;
}

void GLRenderer::recordTree(engine::Node* root) {
    beginFrame();
    if (root) root->visit(this, engine::AffineTransform::identity());
}

bool GLRenderer::hasFrameChanged() const {
    return !submittedOnce_ || texturesChanged_ || vertices_ != submittedVertices_ || commands_ != submittedCommands_;
}

GLRenderer::Command& GLRenderer::commandFor(unsigned texture, Program program, Blend blend) {
    float threshold = program == Program::Stencil ? stencilThreshold_ : 1.0f;
    if (!commands_.empty()) {
        Command& last = commands_.back();
        if (last.kind == Command::Kind::Draw && last.texture == texture && last.program == program &&
            last.blend == blend && last.threshold == threshold)
            return last;
    }
    Command cmd;
    cmd.program = program;
    cmd.blend = blend;
    cmd.texture = texture;
    cmd.threshold = threshold;
    cmd.first = static_cast<uint32_t>(vertices_.size());
    commands_.push_back(cmd);
    return commands_.back();
}

void GLRenderer::addQuad(unsigned texture, Program program, Blend blend, const Corner (&corners)[4],
                         const engine::AffineTransform& toWorld, const uint8_t (&rgba)[4]) {
    engine::Vec2 w[4];
    float minX = 1e30f, maxX = -1e30f, minY = 1e30f, maxY = -1e30f;
    for (int i = 0; i < 4; ++i) {
        w[i] = toWorld.apply(corners[i].position);
        minX = std::min(minX, w[i].x);
        maxX = std::max(maxX, w[i].x);
        minY = std::min(minY, w[i].y);
        maxY = std::max(maxY, w[i].y);
    }
    if (maxX < 0 || maxY < 0 || minX > designSize_.width || minY > designSize_.height) return;  // off screen
    if (writingStencil_) program = Program::Stencil;
    Command& cmd = commandFor(texture, program, blend);
    static constexpr int kOrder[6] = {0, 1, 2, 2, 1, 3};
    for (int i : kOrder)
        vertices_.push_back({w[i].x, w[i].y, corners[i].u, corners[i].v, rgba[0], rgba[1], rgba[2], rgba[3]});
    cmd.count += 6;
}

void GLRenderer::drawPicture(engine::Texture2D* texture, const engine::Rect& rect, bool rotated, engine::Vec2 origin,
                             engine::Size size, bool flipX, bool flipY, const engine::AffineTransform& toWorld,
                             engine::Color3B color, uint8_t opacity, Program program, Blend blend) {
    if (opacity == 0 && !writingStencil_) return;
    Entry* entry = entryOf(texture);
    if (!entry) return;
    const TextureView& view = entry->view;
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
        uv(x, y + rh, q[0]);
        uv(x + rw, y + rh, q[1]);
        uv(x, y, q[2]);
        uv(x + rw, y, q[3]);
    } else {
        // Stored turned a quarter clockwise: the picture's top edge is the stored right edge.
        uv(x, y, q[0]);
        uv(x, y + rw, q[1]);
        uv(x + rh, y, q[2]);
        uv(x + rh, y + rw, q[3]);
    }
    auto swapUv = [](Corner& a, Corner& b) {
        std::swap(a.u, b.u);
        std::swap(a.v, b.v);
    };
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
    addQuad(view.glTexture, program, blend, q, toWorld, rgba);
}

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
    addQuad(atlas_->whiteTexture(), Program::Textured, Blend::Normal, q, nodeToWorld, rgba);
}

void GLRenderer::drawTriangles(const engine::ColorVertex* corners, size_t count,
                               const engine::AffineTransform& nodeToWorld, uint8_t opacity) {
    if (!ready_ || !corners || count < 3) return;
    const float u = atlas_->whiteU(), v = atlas_->whiteV();
    Command& cmd = commandFor(atlas_->whiteTexture(), writingStencil_ ? Program::Stencil : Program::Textured,
                              Blend::Normal);
    const size_t whole = count - count % 3;
    for (size_t i = 0; i < whole; ++i) {
        const engine::ColorVertex& c = corners[i];
        engine::Vec2 p = nodeToWorld.apply(c.position);
        uint8_t rgba[4];
        colorBytes({c.color.r, c.color.g, c.color.b}, c.color.a / 255.0f * opacity / 255.0f, rgba);
        vertices_.push_back({p.x, p.y, u, v, rgba[0], rgba[1], rgba[2], rgba[3]});
    }
    cmd.count += static_cast<uint32_t>(whole);
}

void GLRenderer::drawBone(const engine::Bone& bone, const engine::AffineTransform& nodeToWorld) {
    const std::string path = bone.getDisplayPath();
    if (path.empty()) return;
    engine::Texture2D* texture = engine::TextureCache::getInstance()->addImage(path);
    engine::Size s = texture->getContentSize();
    drawPicture(texture, engine::Rect(0, 0, s.width, s.height), false, {-s.width / 2, -s.height / 2}, s, false,
                false, nodeToWorld, bone.getDisplayedColor(), bone.getDisplayedOpacity(), Program::Textured,
                Blend::Normal);
}

void GLRenderer::drawParticles(const engine::ParticleSystem& system, const engine::AffineTransform& nodeToWorld) {
    if (!ready_) return;
    const std::vector<engine::ParticleView> views = system.getParticleViews();
    if (views.empty()) return;
    const std::string path = system.getTexturePath();
    TextureView view;
    if (path.empty()) {
        const TextureAtlas::Place& dot = atlas_->dot();
        const float page = static_cast<float>(atlas_->pageSize());
        view = {dot.texture, dot.x / page, dot.y / page, (dot.x + TextureAtlas::kDotSize) / page,
                (dot.y + TextureAtlas::kDotSize) / page, TextureAtlas::kDotSize, TextureAtlas::kDotSize};
    } else {
        view = viewOf(engine::TextureCache::getInstance()->addImage(path));
    }
    const Blend blend = system.isAdditive() ? Blend::Additive : Blend::Normal;
    const float opacity = system.getDisplayedOpacity() / 255.0f;
    for (const engine::ParticleView& p : views) {
        const float half = p.size / 2;
        if (half <= 0) continue;
        const float a = -p.rotation * std::numbers::pi_v<float> / 180.0f;
        const float cs = std::cos(a) * half, sn = std::sin(a) * half;
        auto at = [&](float dx, float dy) { return engine::Vec2(p.position.x + dx * cs - dy * sn, p.position.y + dx * sn + dy * cs); };
        Corner q[4] = {{at(-1, -1), view.u0, view.v1},
                       {at(1, -1), view.u1, view.v1},
                       {at(-1, 1), view.u0, view.v0},
                       {at(1, 1), view.u1, view.v0}};
        auto byte = [](float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
        const float alpha = std::clamp(p.color.a * opacity, 0.0f, 1.0f);
        uint8_t rgba[4] = {byte(p.color.r * alpha), byte(p.color.g * alpha), byte(p.color.b * alpha), byte(alpha)};
        addQuad(view.glTexture, Program::Textured, blend, q, nodeToWorld, rgba);
    }
}

void GLRenderer::beginClip(bool inverted, float alphaThreshold) {
    Command cmd;
    cmd.kind = Command::Kind::ClipBegin;
    cmd.inverted = inverted;
    cmd.level = clipDepth_++;
    commands_.push_back(cmd);
    writingStencil_ = true;
    stencilThreshold_ = alphaThreshold >= 1.0f ? -1.0f : alphaThreshold;
}

void GLRenderer::beginClipContent() {
    Command cmd;
    cmd.kind = Command::Kind::ClipContent;
    cmd.level = clipDepth_ - 1;
    commands_.push_back(cmd);
    writingStencil_ = false;
}

void GLRenderer::endClip() {
    if (clipDepth_ == 0) return;
    Command cmd;
    cmd.kind = Command::Kind::ClipEnd;
    cmd.level = --clipDepth_;
    commands_.push_back(cmd);
}

// ---- Submitting -----------------------------------------------------------------------------

void GLRenderer::submit(int width, int height) {
    submit(engine::Rect(0, 0, static_cast<float>(width), static_cast<float>(height)));
}

void GLRenderer::submit(const engine::Rect& viewport) {
    if (!ready_) return;
    stats_ = {};
    stats_.vertices = vertices_.size();
    glViewport(static_cast<GLint>(std::lround(viewport.origin.x)), static_cast<GLint>(std::lround(viewport.origin.y)),
               static_cast<GLsizei>(std::lround(viewport.size.width)),
               static_cast<GLsizei>(std::lround(viewport.size.height)));
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_STENCIL_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glStencilMask(0xFF);
    glClearStencil(0);
    glClearColor(clearColor_.r / 255.0f, clearColor_.g / 255.0f, clearColor_.b / 255.0f, clearColor_.a / 255.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    glEnable(GL_BLEND);

    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)), vertices_.data(),
                 GL_STREAM_DRAW);
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, x)));
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, u)));
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, r)));
    glActiveTexture(GL_TEXTURE0);

    const float sx = 2.0f / designSize_.width, sy = 2.0f / designSize_.height;
    for (ProgramInfo& p : programs_) {
        glUseProgram(p.id);
        glUniform2f(p.uScale, sx, sy);
        glUniform1i(p.uTexture, 0);
    }
    int currentProgram = -1;
    unsigned currentTexture = 0;
    int currentBlend = -1;
    float currentThreshold = -2;
    for (const Command& cmd : commands_) {
        switch (cmd.kind) {
        case Command::Kind::Draw: {
            if (cmd.count == 0) break;
            const int p = static_cast<int>(cmd.program);
            if (p != currentProgram) {
                glUseProgram(programs_[p].id);
                currentProgram = p;
            }
            if (cmd.program == Program::Stencil && cmd.threshold != currentThreshold) {
                glUniform1f(programs_[p].uThreshold, cmd.threshold);
                currentThreshold = cmd.threshold;
            }
            if (cmd.texture != currentTexture) {
                glBindTexture(GL_TEXTURE_2D, cmd.texture);
                currentTexture = cmd.texture;
            }
            if (static_cast<int>(cmd.blend) != currentBlend) {
                if (cmd.blend == Blend::Additive)
                    glBlendFunc(GL_ONE, GL_ONE);
                else
                    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
                currentBlend = static_cast<int>(cmd.blend);
            }
            glDrawArrays(GL_TRIANGLES, static_cast<GLint>(cmd.first), static_cast<GLsizei>(cmd.count));
            ++stats_.drawCalls;
            break;
        }
        case Command::Kind::ClipBegin: {
            ++stats_.clips;
            if (cmd.level >= kMaxClipDepth) break;
            const GLuint bit = 1u << cmd.level;
            glEnable(GL_STENCIL_TEST);
            glStencilMask(bit);
            glClearStencil(cmd.inverted ? 0xFF : 0);
            glClear(GL_STENCIL_BUFFER_BIT);
            glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
            glStencilFunc(GL_NEVER, cmd.inverted ? 0 : 0xFF, bit);
            glStencilOp(GL_REPLACE, GL_KEEP, GL_KEEP);
            break;
        }
        case Command::Kind::ClipContent: {
            if (cmd.level >= kMaxClipDepth) break;
            const GLuint mask = (2u << cmd.level) - 1;
            glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
            glStencilMask(0);
            glStencilFunc(GL_EQUAL, static_cast<GLint>(mask), mask);
            glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
            break;
        }
        case Command::Kind::ClipEnd: {
            if (cmd.level >= kMaxClipDepth) break;
            if (cmd.level == 0) {
                glDisable(GL_STENCIL_TEST);
            } else {
                const GLuint mask = (1u << cmd.level) - 1;
                glStencilFunc(GL_EQUAL, static_cast<GLint>(mask), mask);
            }
            glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
            break;
        }
        }
    }
    glDisable(GL_STENCIL_TEST);
    glStencilMask(0xFF);
    submittedVertices_ = vertices_;
    submittedCommands_ = commands_;
    submittedOnce_ = true;
    texturesChanged_ = false;
}

std::vector<uint8_t> GLRenderer::readPixels(int width, int height) const {
    std::vector<uint8_t> bottomUp(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    std::vector<uint8_t> rows(bottomUp.size());
    const size_t stride = static_cast<size_t>(width) * 4;
    for (int y = 0; y < height; ++y)
        std::copy_n(&bottomUp[static_cast<size_t>(height - 1 - y) * stride], stride, &rows[static_cast<size_t>(y) * stride]);
    return rows;
}

}  // namespace desktop
