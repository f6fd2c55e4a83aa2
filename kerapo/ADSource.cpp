/*
 * Answers whether a placement may serve a position, by exact comparison with the names in its
 * comma-separated list.
 */
#include "kerapo/ADSource.h"

#include "kerapo/utils.h"

namespace kerapo {

bool ADSource::placement::admits(const std::string& positionName) const {
    if (limitname.empty()) return true;
    for (const std::string& name : utils::splitString(limitname, ",")) {
        if (name == positionName) return true;
    }
    return false;
}

}  // namespace kerapo
