/*
 * Builds the loading screen and reads a queue of pictures and animation files in small batches.
 * preloadGame fills the queue and schedules loadSome, which advances finished_, moves the bar and,
 * at 100 percent, unschedules itself and runs the callback. A filled queue_ or a set called_ marks
 * a load as begun, and neither is reset, so one layer serves one load.
 */
#include "common/LoadingLayer.h"

#include <cstdio>

#include "common/FileList.h"
#include "engine/ArmatureDataManager.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Sprite.h"
#include "engine/Texture2D.h"
#include "engine/UIHelper.h"
#include "engine/UILayoutReader.h"
#include "engine/UILoadingBar.h"
#include "player/ConfigManage.h"

using namespace engine;

namespace {

// These are printf formats for preloadList: one entry takes the language index through its %d, and
// the others ignore the argument. A literal percent sign in a path would have to be doubled.
const char* const kArmatures[] = {
    "armature/jineng2/jineng2.ExportJson",
    "armature/shuaxin/shuaxin.ExportJson",
    "armature/cat/cat.ExportJson",
    "armature/redpig/redpig.ExportJson",
    "armature/xiaochu/xiaochu_1/xiaochu_1.ExportJson",
    "armature/xiaochu/xiaochu_2/xiaochu_2.ExportJson",
    "armature/xiaochu/xiaochu_3/xiaochu_3.ExportJson",
    "armature/xiaochu/xiaochu_4/xiaochu_4.ExportJson",
    "armature/xiaochu/xiaochu_5/xiaochu_5.ExportJson",
    "armature/xiaochu/xiaochu_6/xiaochu_6.ExportJson",
    "armature/bug/bug_1/bug_1.ExportJson",
    "armature/bug/bug_2/bug_2.ExportJson",
    "armature/bug/bug_3/bug_3.ExportJson",
    "armature/bug/bug_4/bug_4.ExportJson",
    "armature/bug/bug_5/bug_5.ExportJson",
    "armature/bug/bug_6/bug_6.ExportJson",
    "armature/yuansu/yuansu.ExportJson",
    "armature/danke/danke.ExportJson",
    "armature/UI_jineng_button/UI_jineng_button.ExportJson",
    "armature/guoguan_%d/guoguan.ExportJson",
    "armature/jianglishike/jianglishike.ExportJson",
    "armature/jineng4/jineng4.ExportJson",
    "armature/Jiahao_1/Jiahao_1.ExportJson",
    "armature/jiahao_2_loop/jiahao_2_loop.ExportJson",
    "armature/shizi_1/shizi_1.ExportJson",
    "armature/shizi_2_loop/shizi_2_loop.ExportJson",
    "armature/shizi_3/shizi_3.ExportJson",
    "armature/tongse_1/tongse_1.ExportJson",
    "armature/tongse_2_loop/tongse_2_loop.ExportJson",
    "armature/tongse_3/tongse_3.ExportJson",
};

// The suffix has 11 characters. "armature/cat/cat.ExportJson" has 27, so the suffix must be found
// at 16. The size test comes first because the unsigned subtraction would wrap round for a shorter
// name.
bool isAnimation(const std::string& name) { return name.size() > 11 && name.rfind(".ExportJson") == name.size() - 11; }

}  // namespace

LoadingLayer* LoadingLayer::create() {
    auto* layer = new LoadingLayer();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool LoadingLayer::init() {
    if (!Layer::init()) {
        return false;
    }
    setName("loading");
    const int language = ConfigManage::getLanguageIndex();
    char name[64];
    std::snprintf(name, sizeof name, "GUI/SugarBee_Loading_Ad_%d.json", language);
    // A null layout does not stop the screen: bar_ stays null, loadSome skips the bar, and the
    // files load as usual.
    layout_ = ui::UILayoutReader::widgetFromJsonFile(name);
    if (layout_ != nullptr) {
        layout_->setTouchEnabled(true);  // the loading screen takes every touch
        addChild(layout_);
        bar_ = ui::Helper::seekWidgetByName<ui::LoadingBar>(layout_, "ProgressBar_loading");
        if (bar_ != nullptr) {
            bar_->setPercent(0);
        }
    }
    // Gives a tip from 0 to 4: a draw of 13 with language 1 picks "strings/tip_3_1.png".
    const int tip = static_cast<int>(Random::source("loading tip").lrand48() % 5);
    std::snprintf(name, sizeof name, "strings/tip_%d_%d.png", tip, language);
    removeChildByName("loading_tip");
    Sprite* tipPicture = Sprite::create(name);
    tipPicture->setPosition({321, 700});
    addChild(tipPicture, 22, "loading_tip");
    return true;
}

// The tip is found by its node name, as no field holds it; if there is no such sprite, the call
// does nothing.
void LoadingLayer::setTip(const std::string& picture) {
    if (auto* tip = dynamic_cast<Sprite*>(getChildByName("loading_tip"))) tip->setTexture(picture);
}

void LoadingLayer::onEnter() {
    Layer::onEnter();
    // The banner "splash_banner" shows here once the ad facade is in the game.
}

// Once off the stage the layer reads no more files and the callback of an unfinished load does not
// run.
void LoadingLayer::onExit() {
    unschedule("load");
    Layer::onExit();
}

std::vector<std::string> LoadingLayer::preloadList() {
    std::vector<std::string> list;
    for (const std::string& picture : getFileListFrom("images/candy/list.txt")) {
        list.push_back("images/candy/" + picture);
    }
    const int language = ConfigManage::getLanguageIndex();
    for (const char* armature : kArmatures) {
        char name[96];
        std::snprintf(name, sizeof name, armature, language);
        list.emplace_back(name);
    }
    return list;
}

// The callback is stored before the check, so a call during loading takes effect for the load
// already under way.
void LoadingLayer::preloadGame(std::function<void()> done) {
    done_ = std::move(done);
    if (!queue_.empty() || called_) {
        return;  // already loading (or done): only the callback changes
    }
    queue_ = preloadList();
    finished_ = 0;
    // An interval of 0 means a call every frame; onExit and loadSome stop it by the same key,
    // "load".
    schedule([this](float dt) { loadSome(dt); }, 0.0f, "load");
}

// Rounds down, so 100 appears only when every file is done: 199 of 200 is 99.5 and gives 99. An
// empty queue gives 0 and avoids a division by zero.
int LoadingLayer::getPercent() const {
    return queue_.empty() ? 0 : static_cast<int>(static_cast<double>(finished_) / queue_.size() * 100.0);
}

void LoadingLayer::loadSome(float) {
    // The second condition ends a short last batch: 42 files take ten calls of four and one of
    // two.
    for (int i = 0; i < kFilesPerFrame && finished_ < static_cast<int>(queue_.size()); ++i) {
        const std::string& file = queue_[static_cast<size_t>(finished_)];
        if (isAnimation(file)) {
            ArmatureDataManager::getInstance()->addArmatureFileInfo(file);
        } else {
            TextureCache::getInstance()->addImage(file);
        }
        ++finished_;
    }
    if (bar_ != nullptr) {
        bar_->setPercent(static_cast<float>(getPercent()));
    }
    if (getPercent() >= 100 && !called_) {
        called_ = true;
        unschedule("load");
        if (done_) {
            // Moved to a local so that the function being run survives a change of done_ or the
            // end of this layer.
            auto done = std::move(done_);
            done();  // may replace the scene, which removes this layer later in the frame
        }
    }
}
