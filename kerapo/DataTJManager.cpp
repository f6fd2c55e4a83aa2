/*
 * Passes analytics calls straight to the dataTJ() object of the current platform and keeps no
 * state between them. The caller's argument types pick the overload: text values, attribute maps
 * and maps with a number each take their own route to the platform. Only setUserLevel ends here
 * without reaching it.
 */
#include "kerapo/DataTJManager.h"

#include "kerapo/Log.h"
#include "platform/Platform.h"

namespace kerapo {
namespace tj {

// Each call keeps the platform alive for its own length: the temporary returned by current()
// lives to the end of the statement.

void DataTJManager::init() {
    // Availability is only logged; the forwarding methods don't depend on this call and don't test
    // it themselves.
    log2("TJLog", "DataTJManager init: %s", platform::current()->isAvailable() ? "back-end ready" : "no back-end");
}

void DataTJManager::startLevel(const std::string& id) {
    platform::current()->dataTJ().startLevel(id);
}

void DataTJManager::finishLevel(const std::string& id, const std::string& reason) {
    platform::current()->dataTJ().finishLevel(id, reason);
}

void DataTJManager::failLevel(const std::string& id, const std::string& reason) {
    platform::current()->dataTJ().failLevel(id, reason);
}

void DataTJManager::event(const std::string& id, const std::optional<std::string>& value) {
    platform::current()->dataTJ().event(id, value);
}

// String literals land here. A null pointer becomes an empty optional, because building a
// std::string from null is undefined; the explicit optional type then selects the overload above,
// so this doesn't call itself.
void DataTJManager::event(const std::string& id, const char* value) {
    event(id, value ? std::optional<std::string>(value) : std::nullopt);
}

void DataTJManager::event(const std::string& id, const Attributes& attributes) {
    platform::current()->dataTJ().event(id, attributes);
}

// The number travels as a separate argument to eventValue, so it is not merged into the
// attributes.
void DataTJManager::event(const std::string& id, const Attributes& attributes, int number) {
    platform::current()->dataTJ().eventValue(id, attributes, number);
}

void DataTJManager::use(const std::string& item, int count, double price) {
    platform::current()->dataTJ().use(item, count, price);
}

void DataTJManager::buy(const std::string& item, int count, double price) {
    platform::current()->dataTJ().buy(item, count, price);
}

void DataTJManager::bonus(double amount, int source) {
    platform::current()->dataTJ().bonus(amount, source);
}

void DataTJManager::bonus(const std::string& item, int count, double price, int source) {
    platform::current()->dataTJ().bonus(item, count, price, source);
}

void DataTJManager::profileSignIn(const std::string& id, const std::string& provider) {
    platform::current()->dataTJ().profileSignIn(id, provider);
}

void DataTJManager::profileSignOff() {
    platform::current()->dataTJ().profileSignOff();
}

void DataTJManager::setUserLevel(int) {}

}  // namespace tj
}  // namespace kerapo
