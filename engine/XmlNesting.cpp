/*
 * Scans the text once with a single index and one depth counter, without recursion or a tree, so
 * deep input costs no stack here. Closing tags lower the counter and opening tags raise it, and
 * the scan stops at the first tag that passes the limit.
 */
#include "engine/XmlNesting.h"

namespace engine {

bool isXmlNestingWithin(std::string_view text, int limit) {
    int depth = 0;
    size_t i = 0;
    // Moves past `close`, or to the end when it is missing.
    auto skipPast = [&](std::string_view close) {
        const size_t at = text.find(close, i);
        i = at == std::string_view::npos ? text.size() : at + close.size();
    };
    while (i < text.size()) {
        const size_t open = text.find('<', i);
        if (open == std::string_view::npos) break;
        i = open + 1;
        const std::string_view rest = text.substr(i);
        if (rest.substr(0, 3) == "!--") {
            skipPast("-->");
        } else if (rest.substr(0, 8) == "![CDATA[") {
            skipPast("]]>");
        } else if (!rest.empty() && (rest[0] == '?' || rest[0] == '!')) {
            skipPast(">");
        } else if (!rest.empty() && rest[0] == '/') {
            // Stray closing tags leave the depth at 0 instead of taking it negative, which would
            // hide later nesting.
            if (depth > 0) --depth;
            skipPast(">");
        } else {
            // An opening tag: it nests unless it closes itself ("<a/>"). Quoted values may hold '>'.
            char quote = 0;
            while (i < text.size() && (quote || text[i] != '>')) {
                if (quote && text[i] == quote) quote = 0;
                else if (!quote && (text[i] == '"' || text[i] == '\'')) quote = text[i];
                ++i;
            }
            const bool selfClosing = i < text.size() && i > 0 && text[i - 1] == '/';
            if (i < text.size()) ++i;
            // With limit 2, "<a><b><c>" fails at the third tag, while "<a><b><c/>" passes.
            if (!selfClosing && ++depth > limit) return false;
        }
    }
    return true;
}

}  // namespace engine
