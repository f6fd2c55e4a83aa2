/*
 * Registers the character's armature file first, because the armature is then built by name.
 */
#include "session/CPerson.h"

#include "engine/ArmatureDataManager.h"

bool CPerson::initPerson(const std::string& file, const std::string& name) {
    engine::ArmatureDataManager::getInstance()->addArmatureFileInfo(file);
    return engine::Armature::init(name);
}
