// SimJson: the JSON the simulator writes, one object per line, with RapidJSON: members in the
// order they are given, numbers as short as they can be (at most 4 decimals, whole numbers
// without a point), and every text valid UTF-8 (bytes that are not become U+FFFD), so that every
// line is valid JSON whatever the board, a level file or a command line holds.
#pragma once

#include <memory>
#include <string>

namespace sim {

// A JSON object under construction: `obj.num("t", 1.25).str("event", "x").raw("cells", "[...]")`.
class JsonObject {
public:
    JsonObject();
    ~JsonObject();
    JsonObject(JsonObject&&) noexcept;
    JsonObject& operator=(JsonObject&&) noexcept;

    JsonObject& num(const char* key, double value);
    JsonObject& integer(const char* key, long long value);
    JsonObject& boolean(const char* key, bool value);
    JsonObject& str(const char* key, const std::string& value);
    // `json` is a JSON value in text (an array, an object, null); text that does not parse is
    // written as null.
    JsonObject& raw(const char* key, const std::string& json);
    // The object on one line.
    std::string text() const;

private:
    struct Doc;
    std::unique_ptr<Doc> doc_;
};

// A number with at most 4 decimals and no trailing zeros ("1.25", "0", "-3").
std::string formatNumber(double value);
// A quoted JSON string of `text` (valid UTF-8, bytes that are not replaced).
std::string quote(const std::string& text);
// `text` with every byte sequence that is not UTF-8 replaced by U+FFFD.
std::string validUtf8(const std::string& text);

}  // namespace sim
