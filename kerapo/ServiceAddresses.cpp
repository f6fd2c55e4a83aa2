/*
 * Looks for a service's address in two places: first the map filled at run time, then the process
 * environment. The map is shared between threads under one mutex, which is released before the
 * environment is read. Nothing from the environment is kept, so a later lookup reads it again.
 */
#include "kerapo/ServiceAddresses.h"

#include <cstdlib>
#include <map>
#include <mutex>

namespace kerapo {

namespace {
std::mutex g_mutex;
std::map<ServiceAddresses::Service, std::string> g_set;
}  // namespace

const char* ServiceAddresses::environmentName(Service service) {
    switch (service) {
        case Time: return "TIVRA_TIME_HOST";
        case Channel: return "TIVRA_CHANNEL_URL";
        case AdNetwork: return "TIVRA_ADB_URL";
        case FreeGet: return "TIVRA_FREEGET_URL";
    }
    return "";
}

std::string ServiceAddresses::get(Service service) {
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        auto found = g_set.find(service);
        // An entry holding an empty text counts as not set, which is how set() with "" falls back
        // to the environment variable.
        if (found != g_set.end() && !found->second.empty()) return found->second;
    }
    const char* fromEnvironment = std::getenv(environmentName(service));
    return fromEnvironment ? fromEnvironment : "";
}

void ServiceAddresses::set(Service service, const std::string& address) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_set[service] = address;
}

void ServiceAddresses::resetForTests() {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_set.clear();
}

}  // namespace kerapo
