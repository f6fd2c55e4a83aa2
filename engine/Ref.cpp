/*
 * Counts references by hand and lets the pool drop one per autorelease call when it is cleared,
 * deleting an object at its last release.
 */
#include "engine/Ref.h"

#include <algorithm>
#include <cassert>

#include "engine/Log.h"

namespace engine {
namespace {
int64_t gLive = 0;
}

Ref::Ref() { ++gLive; }
Ref::~Ref() { --gLive; }

int64_t Ref::liveCount() { return gLive; }

void Ref::retain() { ++refCount_; }

void Ref::release() {
    if (refCount_ == 0) {
        logError("engine", "release() on an object with no references left: a retain is missing");
        return;
    }
    // The object may be gone after this, so no member is touched below.
    if (--refCount_ == 0) delete this;
}

Ref* Ref::autorelease() {
    AutoreleasePool::getInstance().addObject(this);
    return this;
}

AutoreleasePool& AutoreleasePool::getInstance() {
    static AutoreleasePool pool;
    return pool;
}

void AutoreleasePool::addObject(Ref* object) { objects_.push_back(object); }

void AutoreleasePool::clear() {
    std::vector<Ref*> releasing;
    // Emptying the list first lets a destructor autorelease other objects without disturbing this
    // loop.
    releasing.swap(objects_);
    for (Ref* object : releasing) object->release();
}

bool AutoreleasePool::contains(const Ref* object) const {
    return std::find(objects_.begin(), objects_.end(), object) != objects_.end();
}

}  // namespace engine
