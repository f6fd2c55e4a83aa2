#include "kerapo/lexical.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

namespace kerapo {
namespace lexical {

std::string toString(int value) { return std::to_string(value); }
std::string toString(int64_t value) { return std::to_string(value); }

int64_t toInt64(const std::string& text) {
    // strtoll clamps out-of-range values to its limits, where atoll is undefined.
    errno = 0;
    const long long value = std::strtoll(text.c_str(), nullptr, 10);
    return static_cast<int64_t>(value);
}

int toInt(const std::string& text) {
    const int64_t value = toInt64(text);
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

float toFloat(const std::string& text) {
    std::string copy = text.substr(0, 256);
    const size_t point = copy.find('.');
    if (point != std::string::npos && copy.size() > point + 8) {
        copy.resize(point + 8);  // the point and 7 digits after it
    }
    return std::strtof(copy.c_str(), nullptr);
}

}  // namespace lexical
}  // namespace kerapo
