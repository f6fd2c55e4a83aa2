// XmlNesting: how deep the elements of an XML text nest, found by a quick scan before a
// recursive parser sees the text (Boost's property-tree reader recurses once per level, so a
// file nested a few hundred thousand deep would overflow the stack).
#pragma once

#include <string_view>

namespace engine {

// The nesting no configuration, string table or preferences file of the game comes near.
constexpr int kMaxXmlNesting = 256;

// True when no element of `text` nests deeper than `limit`. Comments, CDATA sections,
// declarations and processing instructions are skipped; the scan never fails on bad XML (the
// parser reports that).
bool isXmlNestingWithin(std::string_view text, int limit = kMaxXmlNesting);

}  // namespace engine
