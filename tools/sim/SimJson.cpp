#include "tools/sim/SimJson.h"

#include <cmath>
#include <cstdio>

namespace sim {

std::string formatNumber(double value) {
    if (!std::isfinite(value)) return "null";
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.4f", value);
    std::string s = buf;
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
    if (s == "-0") s = "0";
    return s;
}

std::string quote(const std::string& text) {
    std::string out = "\"";
    for (unsigned char c : text) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\t': out += "\\t"; break;
            case '\r': out += "\\r"; break;
            default:
                if (c < 0x20) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", c);
                    out += buf;
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    return out + "\"";
}

void JsonObject::key(const char* k) {
    if (!first_) body_ += ",";
    first_ = false;
    body_ += quote(k);
    body_ += ":";
}

JsonObject& JsonObject::num(const char* k, double value) {
    key(k);
    body_ += formatNumber(value);
    return *this;
}

JsonObject& JsonObject::integer(const char* k, long long value) {
    key(k);
    body_ += std::to_string(value);
    return *this;
}

JsonObject& JsonObject::boolean(const char* k, bool value) {
    key(k);
    body_ += value ? "true" : "false";
    return *this;
}

JsonObject& JsonObject::str(const char* k, const std::string& value) {
    key(k);
    body_ += quote(value);
    return *this;
}

JsonObject& JsonObject::raw(const char* k, const std::string& json) {
    key(k);
    body_ += json;
    return *this;
}

}  // namespace sim
