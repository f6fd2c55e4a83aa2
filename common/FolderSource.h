// FolderSource: a folder of the disk as a file source of the engine's file lookup, asked before
// the resource archives, so that a level designer's content folder (--assets) wins over the
// archived copies as well as over the built content.
//
//   auto source = std::make_unique<FolderSource>("/home/me/levels");
//   engine::FileUtils::getInstance()->addFileSource(source.get(), FolderSource::kPriority);
#pragma once

#include <string>

#include "engine/FileUtils.h"

class FolderSource : public engine::FileSource {
public:
    // Above the archives' priority.
    static constexpr int kPriority = 1000;

    explicit FolderSource(std::string folder) : folder_(std::move(folder)) {}

    bool exists(const std::string& name) const override;
    int64_t size(const std::string& name) const override;
    bool read(const std::string& name, engine::Data& out) const override;

private:
    std::string path(const std::string& name) const { return folder_ + "/" + name; }
    std::string folder_;
};
