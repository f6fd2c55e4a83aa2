// Bone: one bone of an armature, a node whose transform and look follow the playing movement.
//
// Bones nest like the armature's bone tree: a bone at the root is a child of its armature, any
// other bone a child of its parent bone, so the usual node transforms give every bone's place
// (`getNodeToWorldTransform`, or `getArmatureTransform` for the armature's space). Each bone
// shows at most one picture at a time, centred on its origin: `getDisplayName()` names it
// ("" when the bone shows nothing), `getDisplayPath()` is the file name to draw. Position,
// scale, rotation, opacity and colour are the node's own (opacity and colour cascade from the
// armature). Bones are made by their armature; the game only reads them.
//
// Example (a renderer):
//   for (Bone* bone : armature->getBones())
//       if (!bone->getDisplayName().empty()) drawPicture(bone->getDisplayPath(), bone->getNodeToWorldTransform());
#pragma once

#include <string>
#include <vector>

#include "engine/ArmatureData.h"
#include "engine/Node.h"

namespace engine {

class Armature;

class Bone : public Node {
public:
    // Made by Armature: `data` belongs to the armature's record, which outlives the bone.
    bool init(Armature* armature, int index, const BoneData* data);
    using Node::init;

    // ---- Identity ---------------------------------------------------------------------------

    const std::string& getBoneName() const { return data_->name; }
    // Index in the armature's bone list (the file's order).
    int getBoneIndex() const { return index_; }
    // The armature this bone belongs to; null once the armature is gone.
    Armature* getArmature() const { return armature_; }
    // The parent bone, null for a bone at the armature's root.
    Bone* getParentBone() const { return parentBone_; }
    const BoneData& getBoneData() const { return *data_; }

    // ---- Display ----------------------------------------------------------------------------

    // The picture names this bone can show, in the file's order.
    const std::vector<std::string>& getDisplayNames() const { return data_->displays; }
    // The index shown now, -1 when none.
    int getDisplayIndex() const { return pose_.display; }
    // The picture shown now, "" when none.
    const std::string& getDisplayName() const;
    // The file of the picture shown now (ArmatureData::displayPath), "" when none.
    std::string getDisplayPath() const;

    // ---- Pose -------------------------------------------------------------------------------

    // The pose shown now, in the parent bone's space (the root offset of the armature's anchor
    // not included).
    const BonePose& getPose() const { return pose_; }
    // Shows `pose`: sets the node's transform, opacity and colour. Called by the animation.
    void setPose(const BonePose& pose);
    // Bone space to the armature's node space.
    AffineTransform getArmatureTransform() const;

    // ---- Drawing ----------------------------------------------------------------------------

    // Hands the bone to Renderer::drawBone when it shows a picture.
    void draw(Renderer* renderer, const AffineTransform& nodeToWorld) override;

private:
    friend class Armature;
    void applyPose();

    Armature* armature_ = nullptr;
    Bone* parentBone_ = nullptr;
    const BoneData* data_ = nullptr;
    int index_ = -1;
    BonePose pose_;
};

}  // namespace engine
