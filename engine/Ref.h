// Ref: the reference-counted base of every engine object with identity (nodes, actions,
// listeners, textures).
//
// Ownership rules, the ones the game relies on:
// - `X::create()` returns an object with one reference held by the autorelease pool; the pool
//   drops it at the end of the current frame (`Director::step`), so an object nobody retained by
//   then is destroyed.
// - A parent retains its children, a node retains its running actions, a listener list retains
//   its listeners. `retain()` and `release()` do the same by hand; the last release destroys.
// - `RefPtr<T>` holds one reference for C++ owners (a member that keeps a node alive).
// Objects are used on the main thread only; counts are not atomic.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace engine {

// ---- Types ----------------------------------------------------------------------------------

class Ref {
public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    virtual ~Ref();

    // Takes one more reference; each retain is matched by one release.
    void retain();
    // Drops one reference; destroys the object at zero.
    void release();
    // Hands one reference to the autorelease pool, which releases it at the end of the frame.
    Ref* autorelease();
    // References held now, the pool's included.
    unsigned getReferenceCount() const { return refCount_; }

    // Number of Ref objects alive in the process (leak checks in tests).
    static int64_t liveCount();

protected:
    Ref();

private:
    unsigned refCount_ = 1;
};

// Keeps one reference to a Ref for as long as it holds it.
template <typename T>
class RefPtr {
public:
    RefPtr() = default;
    RefPtr(T* p) : p_(p) { if (p_) p_->retain(); }
    RefPtr(const RefPtr& o) : RefPtr(o.p_) {}
    RefPtr(RefPtr&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
    ~RefPtr() { if (p_) p_->release(); }
    RefPtr& operator=(RefPtr o) noexcept { std::swap(p_, o.p_); return *this; }
    void reset(T* p = nullptr) { *this = RefPtr(p); }

    T* get() const { return p_; }
    T* operator->() const { return p_; }
    T& operator*() const { return *p_; }
    explicit operator bool() const { return p_ != nullptr; }
    bool operator==(const RefPtr& o) const { return p_ == o.p_; }
    bool operator==(const T* o) const { return p_ == o; }

private:
    T* p_ = nullptr;
};

// ---- The autorelease pool -------------------------------------------------------------------

// Holds the references handed over by `autorelease` until the end of the frame.
class AutoreleasePool {
public:
    // The process-wide pool, drained by the director at the end of every frame.
    static AutoreleasePool& getInstance();
    // Takes over one reference of `object` (autorelease calls this).
    void addObject(Ref* object);
    // Releases every object added so far (objects added while clearing wait for the next clear).
    void clear();
    // Whether the pool holds a reference to `object`; the number of references it holds.
    bool contains(const Ref* object) const;
    size_t size() const { return objects_.size(); }

private:
    std::vector<Ref*> objects_;
};

// Creates a T with `new`, runs `init(args...)`, and autoreleases it; null when init fails.
template <typename T, typename... Args>
T* createAutoreleased(Args&&... args) {
    T* object = new T();
    if (object->init(std::forward<Args>(args)...)) {
        object->autorelease();
        return object;
    }
    delete object;
    return nullptr;
}

}  // namespace engine
