// DataTJManagerNative: the phone's analytics back-end. Every call is fire-and-forget; nothing
// comes back to the game. Method names are the phone class's (eventValue is the event with a
// map and a number).
#pragma once

#include <map>
#include <optional>
#include <string>

namespace platform {

class DataTJManagerNative {
public:
    using Attributes = std::map<std::string, std::string>;

    virtual ~DataTJManagerNative() = default;

    // ---- Levels and pages ----
    virtual void startLevel(const std::string& id) = 0;
    virtual void finishLevel(const std::string& id, const std::string& reason) = 0;
    virtual void failLevel(const std::string& id, const std::string& reason) = 0;

    // ---- Events ----
    // A named event with one text value; none stands for a null value.
    virtual void event(const std::string& id, const std::optional<std::string>& value) = 0;
    virtual void event(const std::string& id, const Attributes& attributes) = 0;
    virtual void eventValue(const std::string& id, const Attributes& attributes, int number) = 0;

    // ---- Items and grants ----
    virtual void use(const std::string& item, int count, double price) = 0;
    virtual void buy(const std::string& item, int count, double price) = 0;
    virtual void bonus(double amount, int source) = 0;
    virtual void bonus(const std::string& item, int count, double price, int source) = 0;

    // ---- Accounts ----
    virtual void profileSignIn(const std::string& id, const std::string& provider) = 0;
    virtual void profileSignOff() = 0;
};

}  // namespace platform
