// lexical: the services layer's text and number conversions, with the C library's lenient
// rules: leading blanks skipped, leading digits read, 0 for a text that is no number.
#pragma once

#include <cstdint>
#include <string>

namespace kerapo {
namespace lexical {

// Decimal text of `value`.
std::string toString(int value);
std::string toString(int64_t value);
// The leading decimal number of `text` ("12abc" is 12); 0 when there is none. Values beyond the
// type's range are clamped to it.
int toInt(const std::string& text);
int64_t toInt64(const std::string& text);
// The leading number of `text`, counting at most 7 digits after the decimal point; 0 when none.
float toFloat(const std::string& text);

}  // namespace lexical
}  // namespace kerapo
