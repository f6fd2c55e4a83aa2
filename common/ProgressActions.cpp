#include "common/ProgressActions.h"

#include "common/ScreenRoutes.h"
#include "common/Strings.h"
#include "common/Toast.h"
#include "engine/Director.h"
#include "engine/Scene.h"
#include "player/PlayerSave.h"

namespace ProgressActions {
namespace {

constexpr size_t kLineLength = 40;  // characters of the toast's font that fit the design width

// Breaks `text` into lines of at most kLineLength bytes, after a space or a slash where it can.
std::string wrapped(const std::string& text) {
    std::string out;
    size_t start = 0;
    while (text.size() - start > kLineLength) {
        size_t cut = text.find_last_of(" /", start + kLineLength - 1);
        if (cut == std::string::npos || cut < start) cut = start + kLineLength - 1;
        // Never inside a UTF-8 sequence.
        while (cut > start && (static_cast<unsigned char>(text[cut + 1]) & 0xC0) == 0x80) --cut;
        out += text.substr(start, cut + 1 - start);
        out += '\n';
        start = cut + 1;
        while (start < text.size() && text[start] == ' ') ++start;
    }
    return out + text.substr(start);
}

void toast(engine::Node* scene, const std::string& text) {
    if (common::Toast* t = common::Toast::makeText(scene, text, 1)) t->show();
}

}  // namespace

std::string toastText(const ProgressTransfer::Result& result, bool imported, const std::string& path) {
    const char* key = imported ? (result.ok ? "progress_imported" : "progress_not_imported")
                               : (result.ok ? "progress_exported" : "progress_not_exported");
    return Strings::sharedStrings()->getStringForKey(key) + "\n" + wrapped(result.ok ? path : result.reason);
}

ProgressTransfer::Result exportProgress(const std::string& path) {
    const std::string file = path.empty() ? ProgressTransfer::defaultFilePath() : path;
    PlayerSave::saveProgress();  // what the game holds in memory, saved (or at least staged) first
    ProgressTransfer::Result result = ProgressTransfer::exportTo(file);
    toast(engine::Director::getInstance()->getRunningScene(), toastText(result, false, file));
    return result;
}

ProgressTransfer::Result importProgress(const std::string& path) {
    const std::string file = path.empty() ? ProgressTransfer::defaultFilePath() : path;
    PlayerSave::saveProgress();  // so the backup of what is replaced holds the very latest
    ProgressTransfer::Result result = ProgressTransfer::importFrom(file);
    engine::Director* director = engine::Director::getInstance();
    if (result.ok) {
        // Before the screen goes: it saves what the player's data holds as it is destroyed.
        ProgressTransfer::reloadPlayer();
        ScreenRoutes::goHome(false);
    }
    engine::Scene* scene =
        director->getNextScene() != nullptr ? director->getNextScene() : director->getRunningScene();
    toast(scene, toastText(result, true, file));
    return result;
}

}  // namespace ProgressActions
