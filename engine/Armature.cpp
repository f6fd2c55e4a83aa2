/*
 * Builds a node tree from a loaded armature record and hands each frame's time to the animation
 * that poses it. init creates the bones in record order, so index i in the bone list matches index
 * i in the record; the animation depends on this when it writes poses by index. Bones are held by
 * the list and also sit in the tree under their parent bone or the armature itself.
 */
#include "engine/Armature.h"

#include "engine/ArmatureDataManager.h"

namespace engine {

Armature* Armature::create(const std::string& name) { return createAutoreleased<Armature>(name); }

Armature* Armature::create() { return createAutoreleased<Armature>(std::string()); }

Armature::Armature() : animation_(std::make_unique<ArmatureAnimation>(this)) {}

// A bone retained elsewhere can outlive the armature, so its plain back pointer is cleared here.
Armature::~Armature() {
    for (const RefPtr<Bone>& bone : bones_) bone->armature_ = nullptr;
}

bool Armature::init(const std::string& name) {
    armatureName_ = name;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);
    ArmatureDataManager* manager = ArmatureDataManager::getInstance();
    data_ = name.empty() ? nullptr : manager->getArmatureData(name);
    if (!data_ && !name.empty())
        manager->logMissingOnce("armature:" + name, "armature \"" + name + "\" is not loaded; it plays as empty");
    if (data_) {
        setContentSize(data_->size);
        bones_.reserve(data_->bones.size());
        for (size_t i = 0; i < data_->bones.size(); ++i) {
            const BoneData& boneData = data_->bones[i];
            RefPtr<Bone> bone(createAutoreleased<Bone>(this, static_cast<int>(i), &boneData));
            if (boneData.parentIndex >= 0) {
                // The list holds just the bones built so far, so a parent must come earlier in the
                // record: bone 2 may name parent 0 or 1, not 3.
                Bone* parent = bones_[static_cast<size_t>(boneData.parentIndex)].get();
                bone->parentBone_ = parent;
                parent->addChild(bone.get(), boneData.z);
            } else {
                addChild(bone.get(), boneData.z);
            }
            bones_.push_back(bone);
        }
        // The anchor and size were set while the list was still empty, so no bone has been placed
        // by them yet.
        for (const RefPtr<Bone>& bone : bones_) bone->applyPose();
    }
    scheduleUpdate();
    updateScheduled_ = true;
    return true;
}

Bone* Armature::getBone(const std::string& boneName) const {
    for (const RefPtr<Bone>& bone : bones_)
        if (bone->getBoneName() == boneName) return bone.get();
    return nullptr;
}

Bone* Armature::getBoneAt(int index) const {
    if (index < 0 || index >= static_cast<int>(bones_.size())) return nullptr;
    return bones_[static_cast<size_t>(index)].get();
}

std::vector<Bone*> Armature::getBones() const {
    std::vector<Bone*> list;
    list.reserve(bones_.size());
    for (const RefPtr<Bone>& bone : bones_) list.push_back(bone.get());
    return list;
}

void Armature::update(float dt) { animation_->update(dt); }

void Armature::onEnter() {
    // On the first entry the flag is still set by init, which keeps the update from being
    // scheduled twice.
    Node::onEnter();
    // A cleanup (removal) drops the update; an armature added again resumes playing.
    if (!updateScheduled_) {
        scheduleUpdate();
        updateScheduled_ = true;
    }
}

void Armature::cleanup() {
    animation_->stop();
    Node::cleanup();
    updateScheduled_ = false;
}

void Armature::setAnchorPoint(const Vec2& anchor) {
    Node::setAnchorPoint(anchor);
    placeRootBones();
}

void Armature::setContentSize(const Size& size) {
    Node::setContentSize(size);
    placeRootBones();
}

// Root bones are posed again when the anchor or size changes; the others hang below a parent bone
// and move with it.
void Armature::placeRootBones() {
    for (const RefPtr<Bone>& bone : bones_)
        if (!bone->parentBone_) bone->applyPose();
}

}  // namespace engine
