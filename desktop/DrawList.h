// DrawList: one frame as the renderer records it.
//
// Vertices are what the GPU draws. Commands batch runs of vertices that share a drawing state
// (one draw call each) and mark where clipping begins, where its content starts and where it
// ends. Pieces say who drew what: the vertices one node drew with one state inside one clip
// scope, with their bounds. Two frames are told apart piece by piece (FrameDiff), which is how
// the renderer knows which parts of the screen to draw again.
//
//   DrawList list;
//   list.setNode(sprite);
//   list.append(state, corners, 6);
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace desktop {

// ---- Types ----------------------------------------------------------------------------------

enum class Program : uint8_t { Textured, Gray, Stencil };
// Opaque draws replace what is under them, with blending off.
enum class Blend : uint8_t { Normal, Additive, Opaque };

struct DrawVertex {
    float x, y, u, v;  // design points; texture coordinates
    uint8_t r, g, b, a;  // premultiplied
    bool operator==(const DrawVertex&) const = default;
};

// A rectangle in design points; empty when min > max.
struct Bounds {
    float minX = 1e30f, minY = 1e30f, maxX = -1e30f, maxY = -1e30f;
    bool empty() const { return minX > maxX || minY > maxY; }
    void add(float x, float y) {
        minX = std::min(minX, x), maxX = std::max(maxX, x);
        minY = std::min(minY, y), maxY = std::max(maxY, y);
    }
    void add(const Bounds& b) {
        if (b.empty()) return;
        add(b.minX, b.minY);
        add(b.maxX, b.maxY);
    }
    bool intersects(const Bounds& b) const {
        return !empty() && !b.empty() && minX <= b.maxX && b.minX <= maxX && minY <= b.maxY && b.minY <= maxY;
    }
    bool operator==(const Bounds&) const = default;
};

// Everything that decides how vertices are drawn, besides the vertices themselves.
struct DrawState {
    unsigned texture = 0;
    uint32_t textureVersion = 0;  // which upload of the texture's pixels
    Program program = Program::Textured;
    Blend blend = Blend::Normal;
    float threshold = 1;  // the stencil's alpha threshold (Program::Stencil)
    bool operator==(const DrawState&) const = default;
};

struct DrawCommand {
    enum class Kind : uint8_t { Draw, ClipBegin, ClipContent, ClipEnd } kind = Kind::Draw;
    DrawState state;
    bool inverted = false;  // ClipBegin: content shows outside the stencil
    int level = 0;          // clip nesting level, from 0
    uint32_t first = 0, count = 0;  // vertices; `first` is also where a clip command stands
    Bounds bounds;                  // of a Draw command's vertices
};

// One clipping node's clip, nested in its parent scope (-1 for none).
struct ClipScope {
    int32_t parent = -1;
    const void* node = nullptr;
    uint32_t occurrence = 0;  // clips the node began earlier in the frame
    bool inverted = false;
    float threshold = 1;
};

// The vertices one node drew with one state in one clip scope.
struct DrawPiece {
    const void* node = nullptr;
    uint32_t occurrence = 0;  // pieces the node drew before this one in the frame
    DrawState state;
    int32_t scope = -1;
    uint32_t first = 0, count = 0;
    Bounds bounds;
};

// ---- The list -------------------------------------------------------------------------------

class DrawList {
public:
    void clear();
    // The node whose drawing follows (identity only; never dereferenced).
    void setNode(const void* node) { node_ = node; }
    // Appends `count` vertices drawn with `state`, extending the last command and piece when
    // they share it.
    void append(const DrawState& state, const DrawVertex* vertices, size_t count);
    // Clipping: the stencil's vertices follow beginClip, the content's beginClipContent.
    void beginClip(bool inverted, float threshold);
    void beginClipContent();
    void endClip();
    int clipDepth() const { return static_cast<int>(openScopes_.size()); }

    const std::vector<DrawVertex>& vertices() const { return vertices_; }
    const std::vector<DrawCommand>& commands() const { return commands_; }
    const std::vector<DrawPiece>& pieces() const { return pieces_; }
    const std::vector<ClipScope>& scopes() const { return scopes_; }
    // Whether the scope `a` of this list is the same clip as the scope `b` of `other`.
    bool sameScope(int32_t a, const DrawList& other, int32_t b) const;

private:
    std::vector<DrawVertex> vertices_;
    std::vector<DrawCommand> commands_;
    std::vector<DrawPiece> pieces_;
    std::vector<ClipScope> scopes_;
    std::vector<int32_t> openScopes_;
    // Pieces each node drew so far: a node may draw in two places (a clip's stencil is often
    // drawn as a picture too), and each piece must be known apart.
    std::unordered_map<const void*, uint32_t> occurrences_;
    const void* node_ = nullptr;
    bool newPiece_ = true;  // the next vertices start a piece even when the state is the same
};

}  // namespace desktop
