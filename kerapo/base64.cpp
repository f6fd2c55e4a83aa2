/*
 * Converts between bytes and base64 text by regrouping bits, 8 to 6 when encoding and 6 to 8 when
 * decoding. Decoding strips the padding and checks length and alphabet before the iterators see a
 * character.
 */
#include "kerapo/base64.h"

#include <boost/archive/iterators/base64_from_binary.hpp>
#include <boost/archive/iterators/binary_from_base64.hpp>
#include <boost/archive/iterators/transform_width.hpp>

#include <exception>

namespace kerapo {

namespace {
namespace it = boost::archive::iterators;
using Encoder = it::base64_from_binary<it::transform_width<std::string::const_iterator, 6, 8>>;
using Decoder = it::transform_width<it::binary_from_base64<std::string::const_iterator>, 8, 6>;
}  // namespace

std::string base64_encode(const std::string& bytes) {
    std::string text(Encoder(bytes.begin()), Encoder(bytes.end()));
    text.append((3 - bytes.size() % 3) % 3, '=');
    return text;
}

std::optional<std::string> base64_decode(const std::string& text) {
    size_t length = text.size();
    size_t padding = 0;
    // Takes off at most two "=" signs. A third one stays in the body and fails the alphabet check
    // below, as in "A===".
    while (length > 0 && text[length - 1] == '=' && padding < 2) {
        --length;
        ++padding;
    }
    // One leftover character holds only 6 bits, too few for a byte. "QQ==" passes with length 2
    // and padding 2, and gives 2 * 6 / 8 = 1 byte.
    if (length % 4 == 1 || (padding > 0 && (length + padding) % 4 != 0)) {
        return std::nullopt;
    }
    for (size_t i = 0; i < length; ++i) {
        const char c = text[i];
        const bool digit = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' ||
                           c == '/';
        if (!digit) return std::nullopt;
    }
    try {
        const std::string body = text.substr(0, length);
        // Each 4 characters make 3 bytes; the leftover bits of a short last group are dropped.
        std::string bytes(Decoder(body.begin()), Decoder(body.end()));
        bytes.resize(length * 6 / 8);
        return bytes;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

}  // namespace kerapo
