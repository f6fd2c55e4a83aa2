/*
 * Records a frame in drawing order: one vertex array, with commands and pieces as two separate
 * ways of cutting it into runs. append() extends the last run of each kind or starts a new one,
 * and the clip calls insert marker commands and keep a stack of open scopes. setNode() has to
 * precede a node's drawing, and clear() the next frame.
 */
#include "desktop/DrawList.h"

namespace desktop {

void DrawList::clear() {
    vertices_.clear();
    commands_.clear();
    pieces_.clear();
    scopes_.clear();
    openScopes_.clear();
    // Numbering restarts each frame, so a node's second piece is number 1 in every frame and can
    // be matched with the previous one.
    occurrences_.clear();
    node_ = nullptr;
    newPiece_ = true;
}

void DrawList::append(const DrawState& state, const DrawVertex* vertices, size_t count) {
    if (count == 0) return;
    const auto at = static_cast<uint32_t>(vertices_.size());
    // A batch grows while the state stays the same and no clip command intervenes. Two sprites of
    // 6 vertices sharing a state give one command of 12, but two pieces of 6.
    if (commands_.empty() || commands_.back().kind != DrawCommand::Kind::Draw || !(commands_.back().state == state) ||
        commands_.back().first + commands_.back().count != at) {
        DrawCommand cmd;
        cmd.state = state;
        cmd.first = at;
        cmd.level = clipDepth();
        commands_.push_back(cmd);
    }
    const int32_t scope = openScopes_.empty() ? -1 : openScopes_.back();
    if (newPiece_ || pieces_.empty() || pieces_.back().node != node_ || !(pieces_.back().state == state) ||
        pieces_.back().scope != scope || pieces_.back().first + pieces_.back().count != at) {
        DrawPiece piece;
        piece.node = node_;
        piece.occurrence = occurrences_[node_]++;
        piece.state = state;
        piece.scope = scope;
        piece.first = at;
        pieces_.push_back(piece);
        newPiece_ = false;
    }
    Bounds bounds;
    for (size_t i = 0; i < count; ++i) bounds.add(vertices[i].x, vertices[i].y);
    vertices_.insert(vertices_.end(), vertices, vertices + count);
    DrawCommand& cmd = commands_.back();
    cmd.count += static_cast<uint32_t>(count);
    cmd.bounds.add(bounds);
    DrawPiece& piece = pieces_.back();
    piece.count += static_cast<uint32_t>(count);
    piece.bounds.add(bounds);
}

void DrawList::beginClip(bool inverted, float threshold) {
    ClipScope scope;
    scope.parent = openScopes_.empty() ? -1 : openScopes_.back();
    scope.node = node_;
    // Closed scopes stay in scopes_, so a node's second clip in the frame gets occurrence 1.
    for (const ClipScope& s : scopes_)
        if (s.node == node_) ++scope.occurrence;
    scope.inverted = inverted;
    scope.threshold = threshold;
    DrawCommand cmd;
    cmd.kind = DrawCommand::Kind::ClipBegin;
    cmd.inverted = inverted;
    // Taken before the scope is pushed: 0 for an outermost clip, 1 for one inside it.
    // beginClipContent() subtracts one and endClip() pops first, so the three commands of a clip
    // carry the same level.
    cmd.level = clipDepth();
    cmd.first = static_cast<uint32_t>(vertices_.size());
    commands_.push_back(cmd);
    openScopes_.push_back(static_cast<int32_t>(scopes_.size()));
    scopes_.push_back(scope);
    newPiece_ = true;
}

void DrawList::beginClipContent() {
    if (openScopes_.empty()) return;
    DrawCommand cmd;
    cmd.kind = DrawCommand::Kind::ClipContent;
    cmd.level = clipDepth() - 1;
    cmd.first = static_cast<uint32_t>(vertices_.size());
    commands_.push_back(cmd);
    // Keeps stencil and content in separate pieces, even when node, state and scope are equal.
    newPiece_ = true;
}

void DrawList::endClip() {
    if (openScopes_.empty()) return;
    openScopes_.pop_back();
    DrawCommand cmd;
    cmd.kind = DrawCommand::Kind::ClipEnd;
    cmd.level = clipDepth();
    cmd.first = static_cast<uint32_t>(vertices_.size());
    commands_.push_back(cmd);
    newPiece_ = true;
}

bool DrawList::sameScope(int32_t a, const DrawList& other, int32_t b) const {
    // Climbs both parent chains together. Each pair must match, and both must run out at once, so
    // clips nested at different depths differ; two -1 scopes are equal.
    while (a >= 0 && b >= 0) {
        const ClipScope& x = scopes_[static_cast<size_t>(a)];
        const ClipScope& y = other.scopes_[static_cast<size_t>(b)];
        if (x.node != y.node || x.occurrence != y.occurrence || x.inverted != y.inverted || x.threshold != y.threshold)
            return false;
        a = x.parent;
        b = y.parent;
    }
    return a < 0 && b < 0;
}

}  // namespace desktop
