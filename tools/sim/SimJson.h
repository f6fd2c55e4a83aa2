// SimJson: the small JSON writer of the simulator: objects written with their keys in the
// order given, numbers as short as they can be.
#pragma once

#include <string>

namespace sim {

// A JSON object under construction: `obj.num("t", 1.25).str("event", "x").raw("cells", "[...]")`.
class JsonObject {
public:
    JsonObject& num(const char* key, double value);
    JsonObject& integer(const char* key, long long value);
    JsonObject& boolean(const char* key, bool value);
    JsonObject& str(const char* key, const std::string& value);
    // `json` is written as it stands (an array, an object, null).
    JsonObject& raw(const char* key, const std::string& json);
    std::string text() const { return body_ + "}"; }

private:
    void key(const char* k);
    std::string body_ = "{";
    bool first_ = true;
};

// A number with at most 4 decimals and no trailing zeros ("1.25", "0", "-3").
std::string formatNumber(double value);
// A quoted JSON string.
std::string quote(const std::string& text);

}  // namespace sim
