// Armature: a skeletal animation node made from an armature of a loaded ".ExportJson" file.
//
// The armature's bones are child nodes (see Bone.h); its `ArmatureAnimation` plays movements and
// reports their events. The armature updates itself every frame while it is in the running
// scene. Its content size is the file's "size" (0 by 0 without one) and its anchor the centre, so
// the bones' origin sits at the armature's position.
// An armature whose name no loaded file defines is logged once by name and comes out empty: no
// bones, no movements, and every play completes at once. The game never gets null from create.
//
// Example:
//   ArmatureDataManager::getInstance()->addArmatureFileInfo("armature/shizi_3/shizi_3.ExportJson");
//   auto* cross = Armature::create("shizi_3");
//   cross->getAnimation()->playWithIndex(0);
//   board->addChild(cross, 22);
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/ArmatureAnimation.h"
#include "engine/ArmatureData.h"
#include "engine/Bone.h"
#include "engine/Node.h"

namespace engine {

class Armature : public Node {
public:
    // The armature `name` of the loaded files, autoreleased; an empty one when none is loaded.
    static Armature* create(const std::string& name);
    // An empty armature.
    static Armature* create();
    Armature();
    ~Armature() override;
    bool init() override { return init(std::string()); }
    bool init(const std::string& name);

    // ---- Parts ------------------------------------------------------------------------------

    // The animation, owned by the armature (valid while it lives).
    ArmatureAnimation* getAnimation() const { return animation_.get(); }
    // The name asked for at creation.
    const std::string& getArmatureName() const { return armatureName_; }
    // The record played, null for an empty armature.
    const std::shared_ptr<const ArmatureData>& getArmatureData() const { return data_; }
    bool isEmpty() const { return data_ == nullptr; }
    // The bone of that name, null when none.
    Bone* getBone(const std::string& boneName) const;
    Bone* getBoneAt(int index) const;
    // Every bone in the file's order (parents before children).
    std::vector<Bone*> getBones() const;

    // ---- Node -------------------------------------------------------------------------------

    // Moves the animation on by dt; runs every frame while the armature is running.
    void update(float dt) override;
    void onEnter() override;
    // Stops the movement (pending events are dropped) as well as actions and timers.
    void cleanup() override;
    void setAnchorPoint(const Vec2& anchor) override;
    void setContentSize(const Size& size) override;

private:
    void placeRootBones();

    std::string armatureName_;
    std::shared_ptr<const ArmatureData> data_;
    std::vector<RefPtr<Bone>> bones_;
    std::unique_ptr<ArmatureAnimation> animation_;
    bool updateScheduled_ = false;
};

}  // namespace engine
