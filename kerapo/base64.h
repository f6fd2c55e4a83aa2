// base64: standard base64 (RFC 4648 alphabet, "=" padding), for the values the services put in
// their requests. Built on Boost's serialization iterators (base64_from_binary and
// binary_from_base64 over transform_width), which do the bit work; padding is ours.
#pragma once

#include <optional>
#include <string>

namespace kerapo {

// The base64 text of `bytes`.
std::string base64_encode(const std::string& bytes);
// The bytes of a base64 text (padding optional); none when it holds anything else.
std::optional<std::string> base64_decode(const std::string& text);

}  // namespace kerapo
