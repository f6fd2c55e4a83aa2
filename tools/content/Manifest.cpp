/*
 * Turns the line-based manifest into checked entries, and derives the path of a page picture from
 * that of its font or sheet. Each line first loses its comment, then its first word decides which
 * fields have to follow and which of them must be positive. The first line that fails a check ends
 * the read.
 */
#include "tools/content/Manifest.h"

#include <cstdio>
#include <fstream>
#include <sstream>

namespace content {

bool readManifest(const std::string& path, std::vector<ManifestEntry>& out) {
    std::ifstream in(path);
    if (!in) {
        std::fprintf(stderr, "tivra-content: cannot read manifest %s\n", path.c_str());
        return false;
    }
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        auto hash = line.find('#');
        // The cut comes before the kind is known, so the words of a text entry cannot hold a '#'
        // either.
        if (hash != std::string::npos) {
            line.erase(hash);
        }
        std::istringstream words(line);
        ManifestEntry e;
        e.line = number;
        if (!(words >> e.kind)) {
            continue;
        }
        bool ok = bool(words >> e.path);
        if (e.kind == "picture" || e.kind == "sheet") {
            ok = ok && (words >> e.width >> e.height) && e.width > 0 && e.height > 0;
        } else if (e.kind == "font") {
            ok = ok && (words >> e.size >> e.style >> e.glyphs) && e.size > 0;
        } else if (e.kind == "list") {
            ok = ok && (words >> e.folder);
        } else if (e.kind == "text") {
            ok = ok && (words >> e.width >> e.height >> e.style) && e.width > 0 && e.height > 0;
            // Skips the blanks before the words and takes the rest of the line, inner spaces
            // included.
            std::getline(words >> std::ws, e.text);
            while (!e.text.empty() && (e.text.back() == ' ' || e.text.back() == '\t' || e.text.back() == '\r')) e.text.pop_back();
            ok = ok && !e.text.empty();
        } else if (e.kind != "file") {
            ok = false;
        }
        if (!ok) {
            std::fprintf(stderr, "%s:%d: cannot read this entry\n", path.c_str(), number);
            return false;
        }
        // Entries are added to what `out` already holds, and those read before a bad line stay
        // there.
        out.push_back(e);
    }
    return true;
}

std::string fontPagePath(const std::string& fntPath) {
    auto dot = fntPath.rfind('.');
    return (dot == std::string::npos ? fntPath : fntPath.substr(0, dot)) + ".png";
}

}  // namespace content
