/*
 * Turns a BonePose into ordinary node properties and hands the bone to the renderer when it has a
 * picture to show. init stores the armature and data before applying the rest pose, since
 * applyPose reads armature_.
 */
#include "engine/Bone.h"

#include "engine/Armature.h"
#include "engine/Renderer.h"

namespace engine {

bool Bone::init(Armature* armature, int index, const BoneData* data) {
    if (!armature || !data) return false;
    armature_ = armature;
    index_ = index;
    data_ = data;
    setName(data->name);
    setLocalZOrder(data->z);
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);
    pose_ = data->rest;
    applyPose();
    return true;
}

const std::string& Bone::getDisplayName() const {
    static const std::string kNone;
    // An index of -1 or one past the list yields the empty name, which draw takes as nothing to
    // draw.
    if (pose_.display < 0 || pose_.display >= static_cast<int>(data_->displays.size())) return kNone;
    return data_->displays[static_cast<size_t>(pose_.display)];
}

std::string Bone::getDisplayPath() const {
    const std::string& name = getDisplayName();
    if (name.empty() || !armature_ || !armature_->getArmatureData()) return name;
    return armature_->getArmatureData()->displayPath(name);
}

void Bone::setPose(const BonePose& pose) {
    pose_ = pose;
    noteDrawChange();  // the picture shown may change with no transform changing
    applyPose();
}

void Bone::applyPose() {
    Vec2 offset;
    // Only root bones are shifted by the armature's anchor; children inherit the shift through
    // their parent. With an anchor at (50, 20), a pose at (3, 4) puts a root bone at (53, 24) and
    // a child bone at (3, 4) in its parent.
    if (!parentBone_ && armature_) offset = armature_->getAnchorPointInPoints();
    setPosition(Vec2(pose_.x, pose_.y) + offset);
    setScaleX(pose_.scaleX);
    setScaleY(pose_.scaleY);
    setRotation(pose_.rotation);
    setOpacity(pose_.opacity);
    setColor(pose_.color);
}

AffineTransform Bone::getArmatureTransform() const {
    AffineTransform t = getNodeToParentTransform();
    // Climbs towards the root, putting each parent's transform in front: for B under root bone A
    // the result is A.concat(B).
    for (const Bone* b = parentBone_; b; b = b->parentBone_) t = b->getNodeToParentTransform().concat(t);
    return t;
}

void Bone::draw(Renderer* renderer, const AffineTransform& nodeToWorld) {
    if (renderer && !getDisplayName().empty()) renderer->drawBone(*this, nodeToWorld);
}

}  // namespace engine
