/*
 * Draws a stencil node to define a clip, then draws its own children within it. The stencil is
 * retained but is not a child, so the node events and the transform that children get from Node
 * must be passed to it by hand. That forwarding depends on ownsStencilLifecycle, which is false
 * for a null stencil and for one that has a parent of its own.
 */
#include "engine/ClippingNode.h"

#include "engine/Renderer.h"

namespace engine {

ClippingNode* ClippingNode::create() { return create(nullptr); }

ClippingNode* ClippingNode::create(Node* stencil) {
    auto* node = new ClippingNode();
    if (node->init(stencil)) return static_cast<ClippingNode*>(node->autorelease());
    delete node;
    return nullptr;
}

bool ClippingNode::init(Node* stencil) {
    setStencil(stencil);
    return true;
}

ClippingNode::~ClippingNode() {
    if (stencil_) {
        if (stencil_->isRunning()) stencil_->onExit();
        stencil_->cleanup();
        stencil_->release();
    }
}

void ClippingNode::setStencil(Node* stencil) {
    if (stencil == stencil_) return;
    // Retained before the old stencil is released, in case the old one holds the last reference to
    // the new.
    if (stencil) stencil->retain();
    if (stencil_) {
        // Here the ownership test concerns the old stencil; after the assignment below, the same
        // call tests the new one.
        if (ownsStencilLifecycle() && stencil_->isRunning()) {
            stencil_->onExitTransitionDidStart();
            stencil_->onExit();
        }
        stencil_->release();
    }
    stencil_ = stencil;
    noteDrawChange();
    // Gives a stencil set on a running node the two enter events it missed.
    if (ownsStencilLifecycle() && isRunning() && !stencil_->isRunning()) {
        stencil_->onEnter();
        stencil_->onEnterTransitionDidFinish();
    }
}

// A stencil that also stands in the tree (the board's cells are drawn and clip the pieces) is
// entered, exited and cleaned up by its own parent; only a free stencil follows this node.
bool ClippingNode::ownsStencilLifecycle() const { return stencil_ && !stencil_->getParent(); }

void ClippingNode::onEnter() {
    Node::onEnter();
    if (ownsStencilLifecycle() && !stencil_->isRunning()) stencil_->onEnter();
}

void ClippingNode::onEnterTransitionDidFinish() {
    Node::onEnterTransitionDidFinish();
    if (ownsStencilLifecycle()) stencil_->onEnterTransitionDidFinish();
}

void ClippingNode::onExitTransitionDidStart() {
    // Leaving runs stencil first and node second, the reverse of entering.
    if (ownsStencilLifecycle()) stencil_->onExitTransitionDidStart();
    Node::onExitTransitionDidStart();
}

void ClippingNode::onExit() {
    if (ownsStencilLifecycle() && stencil_->isRunning()) stencil_->onExit();
    Node::onExit();
}

void ClippingNode::cleanup() {
    if (ownsStencilLifecycle()) stencil_->cleanup();
    Node::cleanup();
}

void ClippingNode::visit(Renderer* renderer, const AffineTransform& parentToWorld) {
    if (!isVisible()) return;
    if (!renderer || !stencil_) {
        Node::visit(renderer, parentToWorld);
        return;
    }
    // Needed for the stencil alone, which lives in this node's space; Node::visit below is given
    // the parent's transform instead.
    const AffineTransform toWorld = parentToWorld.concat(getNodeToParentTransform());
    renderer->beginNode(*this);
    // What is drawn up to beginClipContent forms the clip, and what follows until endClip is
    // subject to it, so these calls must keep their order.
    renderer->beginClip(inverted_, alphaThreshold_);
    stencil_->visit(renderer, toWorld);
    renderer->beginClipContent();
    Node::visit(renderer, parentToWorld);
    renderer->endClip();
}

}  // namespace engine
