// tivra-content: makes the content that the build generates.
//
//   tivra-content --manifest FILE --assets DIR --out DIR [--contact-sheet FILE.png]
//                 [--latin-font FILE] [--cjk-font FILE]
//
// Reads the manifest, draws every picture, bakes every bitmap font and writes the picture
// lists into the output folder; checks that every hand-written file the manifest names is in
// the assets folder. With --contact-sheet it also composes a board mock-up of the pictures.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tools/content/Canvas.h"
#include "tools/content/FontBaker.h"
#include "tools/content/Manifest.h"
#include "tools/content/Painters.h"
#include "tools/content/ScreenArt.h"
#include "tools/content/TextArt.h"
#include "tools/content/TextPictures.h"

namespace fs = std::filesystem;

namespace {

// A file that cannot be opened reads as an empty string, so a missing glyph list or text simply
// adds no characters. Binary mode keeps the bytes as they are.
std::string readText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The Chinese glyph set: the list in assets/fonts plus every character of the game's texts.
std::vector<char32_t> chineseGlyphs(const fs::path& assets) {
    // The set drops repeats and sorts by code point, so the result does not depend on which file a
    // character came from.
    std::set<char32_t> set;
    for (char32_t cp : content::nonAsciiCodePoints(readText(assets / "fonts" / "glyphs-zh.txt"))) {
        set.insert(cp);
    }
    for (const char* folder : {"strings", "config", "GUI"}) {
        fs::path dir = assets / folder;
        std::error_code ec;
        // With the error code a missing folder is skipped instead of throwing.
        if (!fs::is_directory(dir, ec)) {
            continue;
        }
        std::vector<fs::path> files;
        for (const auto& e : fs::recursive_directory_iterator(dir, ec)) {
            std::string ext = e.path().extension().string();
            if (e.is_regular_file() && (ext == ".xml" || ext == ".json" || ext == ".csv" || ext == ".txt")) {
                files.push_back(e.path());
            }
        }
        std::sort(files.begin(), files.end());
        for (const auto& f : files) {
            for (char32_t cp : content::nonAsciiCodePoints(readText(f))) {
                set.insert(cp);
            }
        }
    }
    // Punctuation and symbols count; spacing marks and private-use code points do not.
    std::vector<char32_t> out;
    for (char32_t cp : set) {
        // The lower bound drops ASCII, which the caller supplies itself, and accented Latin such
        // as U+00E9; the ideographic full stop U+3002 stays. 0xfeff is the byte order mark that
        // may open a text file, and 0xe000 to 0xf8ff is the private-use area.
        if (cp >= 0x2000 && cp != 0xfeff && !(cp >= 0xe000 && cp < 0xf900)) {
            out.push_back(cp);
        }
    }
    return out;
}

void usage() {
    std::fprintf(stderr,
                 "usage: tivra-content --manifest FILE --assets DIR --out DIR [--contact-sheet FILE.png]\n"
                 "                     [--latin-font FILE] [--cjk-font FILE]\n");
}

}  // namespace

int main(int argc, char** argv) {
    std::string manifestPath, assets, out, sheetPath;
    // Defaults that the two font options may replace. They are passed to paintText and bakeFont
    // directly, and to drawText through setTextFonts.
    content::FontSources fonts{"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
                               "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc"};
    for (int i = 1; i < argc; ++i) {
        // Takes the argument after the option and moves i past it, so the loop does not see the
        // value as an option. An option at the very end stops the program with the usage text.
        auto next = [&](std::string& v) {
            if (i + 1 >= argc) {
                usage();
                std::exit(2);
            }
            v = argv[++i];
        };
        if (!std::strcmp(argv[i], "--manifest")) next(manifestPath);
        else if (!std::strcmp(argv[i], "--assets")) next(assets);
        else if (!std::strcmp(argv[i], "--out")) next(out);
        else if (!std::strcmp(argv[i], "--contact-sheet")) next(sheetPath);
        else if (!std::strcmp(argv[i], "--latin-font")) next(fonts.latin);
        else if (!std::strcmp(argv[i], "--cjk-font")) next(fonts.cjk);
        else {
            usage();
            return 2;
        }
    }
    // The three required paths. Exit code 2 stands for a wrong command line, 1 for work that
    // failed.
    if (manifestPath.empty() || assets.empty() || out.empty()) {
        usage();
        return 2;
    }
    // Has to come before the first picture is painted, because opened fonts are kept by size and
    // would not follow a later change of path.
    content::setTextFonts(fonts);
    std::vector<content::ManifestEntry> entries;
    if (!content::readManifest(manifestPath, entries)) {
        return 1;
    }
    // Failures are counted rather than ending the run, so one run reports the problems of all
    // entries.
    int failures = 0;
    std::vector<char32_t> ascii;
    // The printable ASCII characters, 32 to 126, which go into each font.
    for (char32_t c = 32; c < 127; ++c) {
        ascii.push_back(c);
    }
    // Filled by the first font that asks for "zh" and reused by later ones, so the assets are
    // scanned once.
    std::vector<char32_t> chinese;
    int pictures = 0, fontsBaked = 0;
    for (const auto& e : entries) {
        if (e.kind == "picture") {
            content::Canvas canvas(e.width, e.height);
            // An unpainted canvas is not saved; the message carries the manifest's line so that
            // the entry can be found.
            if (!content::paintPicture(e.path, canvas)) {
                std::fprintf(stderr, "%s:%d: no painter draws %s\n", manifestPath.c_str(), e.line, e.path.c_str());
                ++failures;
                continue;
            }
            if (!canvas.savePng(out + "/" + e.path)) {
                ++failures;
            }
            ++pictures;
        } else if (e.kind == "sheet") {
            // The sheet's picture and its frame list, the property list the engine reads.
            content::Canvas canvas(e.width, e.height);
            std::vector<content::SheetFrame> frames;
            if (!content::paintSheet(e.path, canvas, frames)) {
                std::fprintf(stderr, "%s:%d: no painter draws the sheet %s\n", manifestPath.c_str(), e.line, e.path.c_str());
                ++failures;
                continue;
            }
            // The entry's own path is that of the frame list; the picture's path is derived from
            // it.
            const std::string picture = content::fontPagePath(e.path);
            if (!canvas.savePng(out + "/" + picture)) {
                ++failures;
            }
            std::string plist =
                "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n    <key>frames</key>\n    <dict>\n";
            for (const auto& f : frames) {
                char entry[512];
                // A frame at (64, 0) of 32 by 32 is written as {{64,0},{32,32}}. sourceSize
                // repeats the frame size and the offset is zero, as the frames are stored
                // untrimmed and unrotated. The markup takes roughly half of the buffer, so frame
                // names have to stay short for the closing tags to fit.
                std::snprintf(entry, sizeof entry,
                              "        <key>%s</key>\n        <dict>\n"
                              "            <key>frame</key><string>{{%d,%d},{%d,%d}}</string>\n"
                              "            <key>offset</key><string>{0,0}</string>\n"
                              "            <key>rotated</key><false/>\n"
                              "            <key>sourceSize</key><string>{%d,%d}</string>\n"
                              "        </dict>\n",
                              f.name.c_str(), f.x, f.y, f.width, f.height, f.width, f.height);
                plist += entry;
            }
            // The list names its picture by file name alone, without the folder.
            plist += "    </dict>\n    <key>metadata</key>\n    <dict>\n        <key>textureFileName</key><string>" +
                     fs::path(picture).filename().string() + "</string>\n    </dict>\n</dict>\n</plist>\n";
            fs::path target = fs::path(out) / e.path;
            std::error_code ec;
            // Opening a stream does not create folders, so they are made first. The error code can
            // be ignored, because a folder that is still missing makes the stream fail below.
            fs::create_directories(target.parent_path(), ec);
            std::ofstream f(target, std::ios::binary);
            f << plist;
            // One test covers a failed open, a failed write and a failed flush. Left to the
            // destructor, a late write error would go unnoticed.
            if (!f.flush()) {
                ++failures;
            }
            ++pictures;
        } else if (e.kind == "text") {
            content::Canvas canvas(e.width, e.height);
            // The picture is saved only if painting succeeded. paintText prints its own reason,
            // and this message adds the place in the manifest.
            if (!content::paintText(fonts, e.style, e.text, canvas) || !canvas.savePng(out + "/" + e.path)) {
                std::fprintf(stderr, "%s:%d: cannot make %s\n", manifestPath.c_str(), e.line, e.path.c_str());
                ++failures;
                continue;
            }
            ++pictures;
        } else if (e.kind == "font") {
            // A copy, so that adding the Chinese glyphs leaves ascii as it is for the next font.
            // The added ones start at 0x2000 and cannot repeat an ASCII character.
            std::vector<char32_t> set = ascii;
            if (e.glyphs == "zh") {
                if (chinese.empty()) {
                    chinese = chineseGlyphs(assets);
                }
                set.insert(set.end(), chinese.begin(), chinese.end());
            } else if (e.glyphs != "ascii") {
                std::fprintf(stderr, "%s:%d: glyph set must be ascii or zh\n", manifestPath.c_str(), e.line);
                ++failures;
                continue;
            }
            if (!content::bakeFont(fonts, out, e.path, e.size, e.style, set)) {
                ++failures;
            }
            ++fontsBaked;
        } else if (e.kind == "file") {
            // Hand-written files are checked for presence and not copied.
            if (!fs::exists(fs::path(assets) / e.path)) {
                std::fprintf(stderr, "%s:%d: %s is missing from %s\n", manifestPath.c_str(), e.line, e.path.c_str(),
                             assets.c_str());
                ++failures;
            }
        }
    }
    // Picture lists: the file names of the manifest's pictures in a folder, one a line.
    for (const auto& e : entries) {
        // Lists get a pass of their own over the entries, so an entry may name pictures that stand
        // after it in the manifest.
        if (e.kind != "list") {
            continue;
        }
        std::string text;
        for (const auto& p : entries) {
            // Keeps paths that start with the folder and have no further slash. For the folder
            // "art/", "art/a.png" is listed as "a.png" and "art/x/b.png" is not. The folder needs
            // its closing slash: with "art" the slash after it would rule out every path. The
            // names come from the manifest, not from the files on disk.
            if ((p.kind == "picture" || p.kind == "text") && p.path.rfind(e.folder, 0) == 0 && p.path.find('/', e.folder.size()) == std::string::npos) {
                text += p.path.substr(e.folder.size()) + "\n";
            }
        }
        fs::path target = fs::path(out) / e.path;
        std::error_code ec;
        fs::create_directories(target.parent_path(), ec);
        std::ofstream f(target, std::ios::binary);
        f << text;
        // As with the frame lists, this catches a file that could not be opened or written.
        if (!f.flush()) {
            ++failures;
        }
    }
    // Comes last because contactSheet is given the output folder, which has to hold the finished
    // pictures by then.
    if (!sheetPath.empty()) {
        if (!content::contactSheet(out).savePng(sheetPath)) {
            ++failures;
        }
    }
    std::printf("tivra-content: %d pictures, %d fonts into %s%s\n", pictures, fontsBaked, out.c_str(),
                failures ? " with errors" : "");
    // Any counted failure makes the exit code 1, so a calling build can stop.
    return failures ? 1 : 0;
}
