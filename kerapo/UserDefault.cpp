/*
 * Forwards each call to the engine's settings store and holds no data of its own, so a value set
 * here is the same one the engine's store returns for that key.
 */
#include "kerapo/UserDefault.h"

#include "engine/UserDefault.h"

namespace kerapo {

UserDefault* UserDefault::getInstance() {
    static UserDefault facade;
    return &facade;
}

std::string UserDefault::getStringForKey(const std::string& key, const std::string& defaultValue) {
    return engine::UserDefault::getInstance()->getStringForKey(key, defaultValue);
}

void UserDefault::setStringForKey(const std::string& key, const std::string& value) {
    engine::UserDefault::getInstance()->setStringForKey(key, value);
}

bool UserDefault::flush() {
    return engine::UserDefault::getInstance()->flush();
}

}  // namespace kerapo
