// Boxed: a plain value (an integer, a number, a flag, a text) carried as a reference-counted
// object, for the places that take a Ref: a node's user object, a notification's object, a
// message handed between threads.
//
//   marker->setUserObject(Integer::create(2));          // the node retains it
//   int kind = static_cast<Integer*>(marker->getUserObject())->getValue();
//   NotificationCenter::getInstance()->postNotification("MSG_TEXT", String::create("hello"));
#pragma once

#include <string>
#include <type_traits>
#include <utility>

#include "engine/Ref.h"

namespace engine {

// ---- Types ----------------------------------------------------------------------------------

// An immutable value of T in a Ref. Made autoreleased by create (see Ref.h): whoever keeps
// it past the frame retains it.
template <typename T>
class Boxed : public Ref {
public:
    static Boxed* create(T value) { return createAutoreleased<Boxed>(std::move(value)); }
    Boxed() = default;
    bool init(T value) {
        value_ = std::move(value);
        return true;
    }

    const T& getValue() const { return value_; }
    // The text of a boxed string, valid while the box lives.
    const char* getCString() const
        requires std::is_same_v<T, std::string>
    {
        return value_.c_str();
    }

private:
    T value_{};
};

using Integer = Boxed<int>;
using Float = Boxed<float>;
using Double = Boxed<double>;
using Bool = Boxed<bool>;
using String = Boxed<std::string>;

}  // namespace engine
