// DataTJManager: the analytics back-end of the services layer. Static operations hand every
// event to the platform's analytics class (DataTJManagerNative); nothing comes back and nothing
// is stored. Callable from any thread; the game calls from the main thread.
//
// Example: kerapo::tj::DataTJManager::event("tap_map", "wheel");
#pragma once

#include <map>
#include <optional>
#include <string>

namespace kerapo {
namespace tj {

class DataTJManager {
public:
    using Attributes = std::map<std::string, std::string>;

    // ---- Start ----
    // Called once by the start-up; logs whether a back-end is there.
    static void init();

    // ---- Levels and pages ----
    // A level (its number as text) or a page ("ui_title", "ui_map") is entered.
    static void startLevel(const std::string& id);
    // A level is won or a page left; the game passes an empty reason.
    static void finishLevel(const std::string& id, const std::string& reason);
    // A level is lost or abandoned; empty reason.
    static void failLevel(const std::string& id, const std::string& reason);

    // ---- Events ----
    // A named event with one value; none reaches the back-end as a null value.
    static void event(const std::string& id, const std::optional<std::string>& value);
    static void event(const std::string& id, const char* value);
    static void event(const std::string& id, const Attributes& attributes);
    // A named event with a map and a number.
    static void event(const std::string& id, const Attributes& attributes, int number);

    // ---- Items and grants ----
    // Items consumed, with a price in gems.
    static void use(const std::string& item, int count, double price);
    // Items bought for gems.
    static void buy(const std::string& item, int count, double price);
    // Gems granted, with a source code (8 video, 10 sign-in, ...).
    static void bonus(double amount, int source);
    // Items granted, with a price in gems and a source code.
    static void bonus(const std::string& item, int count, double price, int source);

    // ---- Accounts ----
    static void profileSignIn(const std::string& id, const std::string& provider);
    static void profileSignOff();
    // Accepted; sends nothing.
    static void setUserLevel(int level);
};

}  // namespace tj
}  // namespace kerapo
