/*
 * Builds JSON text on top of a RapidJSON document that stays hidden behind JsonObject. The setters
 * turn a value into a RapidJSON value, add it to that document and return the object, so calls
 * chain until text() writes the whole as one line. Strings, keys and raw JSON pass through
 * validUtf8 first, and fractional numbers through setNumber, which formatNumber shares so that
 * loose numbers look the same as members.
 */
#include "tools/sim/SimJson.h"

#include <cmath>

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

namespace sim {

namespace {

// The number as it is written: a whole number as an integer, otherwise rounded to 4 decimals
// (its shortest form then has at most 4).
void setNumber(rapidjson::Value& v, double value) {
    // JSON has no form for NaN or infinity, so these become null and the line stays parseable.
    if (!std::isfinite(value)) {
        v.SetNull();
        return;
    }
    // 1.23456 becomes 12345.6, rounds to 12346 and comes out as 1.2346.
    const double rounded = std::round(value * 10000.0) / 10000.0;
    // The bound lies below 2^53, where a double still holds whole numbers exactly, and keeps the
    // cast inside int64. A tiny negative such as -0.00001 rounds to -0.0 and is written as 0 here.
    if (rounded == std::floor(rounded) && std::fabs(rounded) < 9.0e15) v.SetInt64(static_cast<int64_t>(rounded));
    else v.SetDouble(rounded);
}

std::string write(const rapidjson::Value& v) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    v.Accept(writer);
    return std::string(buffer.GetString(), buffer.GetSize());
}

}  // namespace

std::string validUtf8(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const size_t n = text.size();
    for (size_t i = 0; i < n;) {
        const unsigned char c = s[i];
        // The top bits of the lead byte give the sequence length; 0 marks a stray continuation
        // byte or a byte that can't start a sequence.
        size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
        bool ok = len > 0 && i + len <= n;
        for (size_t k = 1; ok && k < len; ++k) ok = (s[i + k] & 0xC0) == 0x80;
        if (ok && len > 1) {
            // No overlong forms, no surrogates, nothing above U+10FFFF.
            uint32_t cp = c & (0xFF >> (len + 1));
            for (size_t k = 1; k < len; ++k) cp = (cp << 6) | (s[i + k] & 0x3F);
            // Smallest code point for each length: the bytes C0 80 decode to 0, below 0x80, and
            // are refused as overlong.
            const uint32_t least[5] = {0, 0, 0x80, 0x800, 0x10000};
            ok = cp >= least[len] && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF);
        }
        if (!ok) {
            out += "\xEF\xBF\xBD";
            // Skips one byte, not the claimed length, so good text after a broken lead survives:
            // E2 41 gives U+FFFD and then A.
            ++i;
            continue;
        }
        out.append(text, i, len);
        i += len;
    }
    return out;
}

struct JsonObject::Doc {
    rapidjson::Document d;
    Doc() { d.SetObject(); }
    void add(const char* key, rapidjson::Value& v) {
        const std::string k = validUtf8(key);
        // The key is copied into the document's allocator because `k` dies on return. AddMember
        // then takes over the contents of `v` and doesn't look for an existing member of the same
        // name.
        rapidjson::Value name(k.c_str(), static_cast<rapidjson::SizeType>(k.size()), d.GetAllocator());
        d.AddMember(name, v, d.GetAllocator());
    }
};

JsonObject::JsonObject() : doc_(std::make_unique<Doc>()) {}
// Defaulted here, where Doc is complete, because unique_ptr can't delete an incomplete type.
JsonObject::~JsonObject() = default;
JsonObject::JsonObject(JsonObject&&) noexcept = default;
JsonObject& JsonObject::operator=(JsonObject&&) noexcept = default;

JsonObject& JsonObject::num(const char* key, double value) {
    rapidjson::Value v;
    setNumber(v, value);
    doc_->add(key, v);
    return *this;
}

JsonObject& JsonObject::integer(const char* key, long long value) {
    rapidjson::Value v(static_cast<int64_t>(value));
    doc_->add(key, v);
    return *this;
}

JsonObject& JsonObject::boolean(const char* key, bool value) {
    rapidjson::Value v(value);
    doc_->add(key, v);
    return *this;
}

JsonObject& JsonObject::str(const char* key, const std::string& value) {
    const std::string text = validUtf8(value);
    rapidjson::Value v(text.c_str(), static_cast<rapidjson::SizeType>(text.size()), doc_->d.GetAllocator());
    doc_->add(key, v);
    return *this;
}

JsonObject& JsonObject::raw(const char* key, const std::string& json) {
    rapidjson::Document parsed(&doc_->d.GetAllocator());
    const std::string text = validUtf8(json);
    parsed.Parse(text.c_str(), text.size());
    // Starts as null and stays so when the text does not parse.
    rapidjson::Value v;
    if (!parsed.HasParseError()) v.CopyFrom(parsed, doc_->d.GetAllocator());
    doc_->add(key, v);
    return *this;
}

std::string JsonObject::text() const { return write(doc_->d); }

std::string formatNumber(double value) {
    rapidjson::Value v;
    setNumber(v, value);
    return write(v);
}

std::string quote(const std::string& text) {
    const std::string valid = validUtf8(text);
    // StringRef borrows the characters without copying them, so `valid` has to live until write()
    // returns.
    rapidjson::Value v(rapidjson::StringRef(valid.c_str(), valid.size()));
    return write(v);
}

}  // namespace sim
