// Manifest: the list of content files the game names and how each one is made.
//
// One entry per line; '#' starts a comment:
//   picture PATH WIDTH HEIGHT        drawn by tivra-content
//   font PATH SIZE STYLE GLYPHS      a bitmap font PATH (".fnt") and its page (same name, ".png")
//   list PATH FOLDER                 a list of the pictures of FOLDER, one file name a line
//   sheet PATH WIDTH HEIGHT          a picture sheet PATH (".plist") and its picture (".png")
//   file PATH                        hand-written, kept in assets/
//   text PATH WIDTH HEIGHT STYLE TEXT  a picture of TEXT (the rest of the line, '|' breaks a
//                                    line) in STYLE "words", "button", "badge" or "title"
// Paths are relative to the content root, as the game asks for them.
#pragma once

#include <string>
#include <vector>

namespace content {

// ---- Types ----------------------------------------------------------------------------------

struct ManifestEntry {
    std::string kind;      // "picture", "sheet", "font", "list", "file" or "text"
    std::string path;
    int width = 0;         // picture, sheet
    int height = 0;        // picture, sheet
    int size = 0;          // font: pixel size
    std::string style;     // font: colour scheme
    std::string glyphs;    // font: "ascii" or "zh"
    std::string folder;    // list
    std::string text;      // text: the words (style in `style`)
    int line = 0;          // line in the manifest, for messages
};

// ---- Operations -----------------------------------------------------------------------------

// Reads the manifest; false (with the bad line on stderr) when it cannot be read or a line is
// malformed.
bool readManifest(const std::string& path, std::vector<ManifestEntry>& out);

// The page picture that goes with a font or a sheet: "GUI/fonts/x.fnt" -> "GUI/fonts/x.png".
std::string fontPagePath(const std::string& fntPath);

}  // namespace content
