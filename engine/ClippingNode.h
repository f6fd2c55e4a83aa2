// ClippingNode: shows its children only where its stencil node draws (or, inverted, only where
// it does not).
//
// The stencil is any node (a sprite, a drawing node, a tree of them) placed in the clipping
// node's space; it is not a child and is not drawn as the stencil. A stencil may also stand in
// the tree elsewhere (drawn there, entered by its own parent), as the board's cells do. With an alpha threshold below 1
// only the stencil pixels whose alpha is above the threshold count, so a picture with
// transparent parts clips to its shape; at 1 (the default) every drawn quad counts whole.
// Headless nothing is drawn, and children are visited as by any node.
//
//   auto* mask = Sprite::create("images/chessStencial.png");
//   auto* clip = ClippingNode::create(mask);
//   clip->setAlphaThreshold(0.05f);
//   clip->addChild(pieces);
#pragma once

#include "engine/Node.h"

namespace engine {

class ClippingNode : public Node {
public:
    // A clipping node without a stencil (it draws its children unclipped until it has one).
    static ClippingNode* create();
    // A clipping node clipping to `stencil` (retained).
    static ClippingNode* create(Node* stencil);
    bool init() override { return init(nullptr); }
    bool init(Node* stencil);
    ~ClippingNode() override;

    // ---- Stencil ----------------------------------------------------------------------------

    Node* getStencil() const { return stencil_; }
    // Replaces the stencil (retained; null for none). A running clipping node enters the new
    // stencil and exits the old one.
    void setStencil(Node* stencil);
    // Alpha above which a stencil pixel counts, 0 to 1; 1 counts every drawn quad.
    float getAlphaThreshold() const { return alphaThreshold_; }
    void setAlphaThreshold(float threshold) {
        alphaThreshold_ = threshold;
        noteDrawChange();
    }
    // Shows the children outside the stencil instead of inside.
    bool isInverted() const { return inverted_; }
    void setInverted(bool inverted) {
        inverted_ = inverted;
        noteDrawChange();
    }

    // ---- Node -------------------------------------------------------------------------------

    // The stencil enters and exits with the clipping node, so its actions run.
    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExitTransitionDidStart() override;
    void onExit() override;
    void cleanup() override;
    void visit(Renderer* renderer, const AffineTransform& parentToWorld) override;

private:
    bool ownsStencilLifecycle() const;
    Node* stencil_ = nullptr;  // retained
    float alphaThreshold_ = 1.0f;
    bool inverted_ = false;
};

}  // namespace engine
