/*
 * Builds the list of folders to search for game files, with the caller's extra folders ahead of
 * the build's own, and hands it to the engine.
 */
#include "common/ContentPaths.h"

#include "engine/FileUtils.h"

namespace common {

std::vector<std::string> builtContentPaths() {
    return {TIVRA_CONTENT_DIR, std::string(TIVRA_SOURCE_DIR) + "/assets"};
}

void useBuiltContent(const std::vector<std::string>& extra, bool withCurrentFolder) {
    std::vector<std::string> paths = extra;
    if (withCurrentFolder) paths.emplace_back(".");
    for (auto& p : builtContentPaths()) paths.push_back(p);
    engine::FileUtils::getInstance()->setSearchPaths(paths);
}

}  // namespace common
