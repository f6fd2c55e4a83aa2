#include "tools/content/LineBreak.h"

namespace content {

std::vector<std::string> utf8Characters(const std::string& s) {
    std::vector<std::string> out;
    size_t i = 0;
    while (i < s.size()) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        const size_t n = c < 0x80 ? 1 : c < 0xe0 ? 2 : c < 0xf0 ? 3 : 4;
        out.push_back(s.substr(i, n));
        i += n;
    }
    return out;
}

bool breakLines(const std::string& text, bool cjk, int width, const std::function<int(const std::string&)>& widthOf,
                std::vector<std::string>& lines) {
    // A closing mark stays with the character before it and an opening one with the character
    // after it, so that no line starts with "。" or ends with "《".
    static const std::string kClosing = "，。！？、；：）」』”’》〉…,.!?;:)";
    static const std::string kOpening = "（「『“‘《〈(";
    lines.clear();
    // Lines broken by hand are kept as they are: when one is too wide the text must shrink.
    const bool byHand = text.find('|') != std::string::npos;
    size_t start = 0;
    while (start <= text.size()) {
        const size_t bar = text.find('|', start);
        const std::string para = text.substr(start, bar == std::string::npos ? std::string::npos : bar - start);
        // Pieces that may not be split: words, or characters (with their marks) in Chinese.
        std::vector<std::string> pieces;
        if (cjk) {
            for (const std::string& ch : utf8Characters(para)) {
                const bool closes = !pieces.empty() && kClosing.find(ch) != std::string::npos;
                const bool afterOpening = !pieces.empty() && kOpening.find(utf8Characters(pieces.back()).back()) != std::string::npos;
                if (closes || afterOpening) pieces.back() += ch;
                else pieces.push_back(ch);
            }
        } else {
            size_t i = 0;
            while (i < para.size()) {
                const size_t sp = para.find(' ', i);
                pieces.push_back(para.substr(i, sp == std::string::npos ? std::string::npos : sp - i));
                if (sp == std::string::npos) break;
                i = sp + 1;
            }
        }
        std::string line;
        for (const std::string& piece : pieces) {
            // Spaces that open a line are kept, so that a line can leave room for a number.
            const std::string joined = line.empty() && !piece.empty() ? piece : line + (cjk ? "" : " ") + piece;
            if (widthOf(joined) <= width) {
                line = joined;
                continue;
            }
            if (line.empty() || byHand) return false;
            lines.push_back(line);
            line = piece;
            if (widthOf(line) > width) return false;
        }
        lines.push_back(line);
        if (bar == std::string::npos) break;
        start = bar + 1;
    }
    return true;
}

}  // namespace content
