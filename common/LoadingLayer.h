// LoadingLayer: the loading screen shown while a level's pictures and animations are read,
// between the start popup and the game screen. It shows a tip picture and a progress bar, and
// calls back once everything is loaded.
//
// Loading is paced on the main thread, a few files a frame, so that the bar moves and a run
// is the same frame for frame every time (the simulator and the tests rely on it).
//
//   auto* loading = LoadingLayer::create();
//   map->addChild(loading, 1000, LoadingLayer::kTag);
//   loading->preloadGame([level] { startTheLevel(level); });
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/Scene.h"

namespace engine::ui {
class LoadingBar;
class Layout;
}  // namespace engine::ui

class LoadingLayer : public engine::Layer {
public:
    static constexpr int kTag = 111;
    // Files read per frame.
    static constexpr int kFilesPerFrame = 4;

    // The loading screen of the current language ("GUI/SugarBee_Loading_Ad_%d.json") with a
    // random tip "strings/tip_%d_%d.png"; autoreleased.
    static LoadingLayer* create();

    // Loads every picture of "images/candy/list.txt" and the level's 30 animation files, then
    // calls `done` once. A second call while loading replaces the callback.
    void preloadGame(std::function<void()> done);

    // Shows `picture` as the tip instead of the random one (the challenge levels have their own).
    void setTip(const std::string& picture);

    // The bar's value now, 0 to 100.
    int getPercent() const;
    int getFinished() const { return finished_; }
    int getTotal() const { return static_cast<int>(queue_.size()); }
    // What preloadGame reads, in order: pictures, then animation files.
    static std::vector<std::string> preloadList();

    void onEnter() override;
    void onExit() override;

private:
    LoadingLayer() = default;
    bool init() override;
    void loadSome(float dt);

    engine::ui::Layout* layout_ = nullptr;
    engine::ui::LoadingBar* bar_ = nullptr;
    std::vector<std::string> queue_;
    int finished_ = 0;
    bool called_ = false;
    std::function<void()> done_;
};
