/*
 * Gives the player a full refill of energy when a service confirms that one of the day's time
 * segments is open. The segments not yet used are kept in the player's profile and filled again on
 * a later local day. A press of the get button copies them to a worker thread, which asks the
 * service and posts the answer back to the main thread. There the answer changes the profile
 * first, and only then is the popup looked at, since it may be gone by that time.
 */
#include "meta/FreegetEnergyLayer.h"

#include <thread>

#include "common/ActivityIndicator.h"
#include "common/CallHelper.h"
#include "common/MainLayer.h"
#include "common/MainLooper.h"
#include "engine/Action.h"
#include "engine/ActionInterval.h"
#include "engine/Armature.h"
#include "engine/ArmatureAnimation.h"
#include "engine/ArmatureDataManager.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/ParticleSystemQuad.h"
#include "engine/Sprite.h"
#include "engine/UILayout.h"
#include "engine/UserDefault.h"
#include "kerapo/utils.h"
#include "meta/MetaServices.h"
#include "meta/OffersHeler.h"
#include "player/CUserInfo.h"
#include "player/CalendarDay.h"

namespace {

// A function-local static, built on first use; an empty function means that the real service call
// is used.
FreegetEnergyLayer::FreegetCall& freegetCall() {
    static FreegetEnergyLayer::FreegetCall call;
    return call;
}

// Held in memory only, so it starts as false with each run, unlike the used segments, which are
// saved in the profile.
bool takenThisRun = false;

}  // namespace

void FreegetEnergyLayer::setFreegetCall(FreegetCall call) { freegetCall() = std::move(call); }

bool FreegetEnergyLayer::isTakenThisRun() { return takenThisRun; }

void FreegetEnergyLayer::resetForTests() {
    takenThisRun = false;
    freegetCall() = nullptr;
}

void FreegetEnergyLayer::refreshSegments() {
    engine::UserDefault* store = engine::UserDefault::getInstance();
    const CalendarDay today = CalendarDay::today();
    // Only a day later than the stored one refills. A second opening on the same day stops here,
    // so a used segment does not come back.
    if (!today.isAfter(store->getStringForKey(kSegmentDayKey, ""))) return;
    store->setStringForKey(kSegmentDayKey, today.date);
    CUserInfo::sharedUserInfo()->setFreegetSegment(OffersHeler::getTimesegment());
    CUserInfo::sharedUserInfo()->saveUserInfo();
}

std::vector<std::string> FreegetEnergyLayer::segmentTexts(const std::string& segments) {
    std::vector<std::string> out;
    // The piece is a copy, so its commas can be changed in place: "12,14;18,21" gives "12-14" and
    // "18-21".
    for (std::string piece : kerapo::utils::splitString(segments, ";")) {
        if (piece.empty()) continue;
        for (char& c : piece) {
            if (c == ',') c = '-';
        }
        out.push_back(piece);
    }
    return out;
}

std::string FreegetEnergyLayer::removeSegment(const std::string& segments, const std::string& granted) {
    std::string out;
    for (const std::string& piece : kerapo::utils::splitString(segments, ";")) {
        // The match is on the exact text, so "12,14;18,21" without "12,14" gives "18,21", and a
        // segment that isn't in the list leaves the others as they are.
        if (piece.empty() || piece == granted) continue;
        if (!out.empty()) out += ";";
        out += piece;
    }
    return out;
}

FreegetEnergyLayer* FreegetEnergyLayer::create() {
    auto* popup = new FreegetEnergyLayer();
    if (!popup->init()) {
        delete popup;
        return nullptr;
    }
    popup->autorelease();
    return popup;
}

bool FreegetEnergyLayer::init() {
    if (!engine::Layer::init()) return false;
    // Done before the panel is built, so that the get button finds the new day's segments in the
    // profile.
    refreshSegments();
    if (!initPopup("freeget_energy", layoutName(kLayout), kVeilAlpha)) return false;
    onButton("Button_close", [this] { closePopup(); });
    onButton("Button_get", [this] { onGet(); });

    engine::ArmatureDataManager::getInstance()->addArmatureFileInfo("armature/UI_nengliang_xing/UI_nengliang_xing.ExportJson");
    auto* stars = engine::Armature::create("UI_nengliang_xing");
    stars->setPosition(318, 600);
    stars->getAnimation()->play("UI_nengliang_xing");
    layout_->addChild(stars, 3);
    auto* cat = engine::Sprite::create("GUI/energy/energy_cat.png");
    cat->setName("energy_cat");
    cat->setPosition(318, 562);
    cat->setScale(0.2f);
    cat->runAction(engine::Sequence::create({engine::ScaleTo::create(0.25f, 1.1f), engine::ScaleTo::create(0.1f, 1.0f)}));
    layout_->addChild(cat, 4);
    if (auto* particles = engine::ParticleSystemQuad::create("armature/UI_nengliang_xing/lingtili/lingtili.plist")) {
        particles->setPosition(318, 562);
        layout_->addChild(particles, 5);
    }

    // "Free energy every day from 12-14 and 18-21", the hours in orange.
    const std::vector<std::string> hours = segmentTexts(OffersHeler::getTimesegment());
    std::vector<std::pair<std::string, bool>> parts = {{MetaServices::text("rt_start"), false}};
    if (!hours.empty()) parts.push_back({hours[0], true});
    if (hours.size() > 1) {
        parts.push_back({MetaServices::text("rt_center"), false});
        parts.push_back({hours[1], true});
    }
    auto* line = engine::Node::create();
    line->setName("segments_text");
    float x = 0;
    for (const auto& [text, hour] : parts) {
        auto* label = engine::Label::createWithSystemFont(text, "arial", 20);
        // Anchored at the left edge, so that x, the summed width of the labels before it, is where
        // this one begins.
        label->setAnchorPoint({0, 0.5f});
        label->setPosition(x, 0);
        label->setTextColor(hour ? engine::Color4B(255, 140, 0, 255) : engine::Color4B(110, 52, 24, 255));
        line->addChild(label);
        x += label->getContentSize().width;
    }
    // Centres the finished line on x 320: a width of 300 puts its start at 170 and its end at 470.
    line->setPosition(320 - x / 2, 420);
    layout_->addChild(line, 6);
    return true;
}

// Blocks while the service answers, and works on its arguments without touching the profile.
// `asked` ends as the last segment asked for, and stays unchanged when the list has none. With
// "12,14;18,21" and a first answer that is neither "1" nor "-1", the second segment is asked, its
// answer is returned and `asked` is "18,21".
FreegetEnergyLayer::Answer FreegetEnergyLayer::checkFreegetFromNet(const std::string& segments, std::string& asked) {
    std::vector<std::string> open;
    for (const std::string& piece : kerapo::utils::splitString(segments, ";")) {
        if (!piece.empty()) open.push_back(piece);
    }
    Answer answer;
    for (size_t i = 0; i < open.size() && i < 2; ++i) {
        asked = open[i];
        answer = freegetCall() ? freegetCall()(open[i]) : common::CallHelper::useFreeget(open[i]);
        // Granted or failed ends the asking; any other answer means "not this segment".
        if (answer.state == "1" || answer.state == "-1") break;
    }
    return answer;
}

// Static, and so independent of the popup, which may have been closed while the service was asked.
void FreegetEnergyLayer::applyAnswer(const Answer& answer, const std::string& asked) {
    if (answer.state == "-1") {
        MainLooper::handlerToast(MetaServices::text("error_net"));
    } else if (answer.state == "1") {
        CUserInfo* user = CUserInfo::sharedUserInfo();
        user->setEnergys(user->getMaxEnergys());
        // An answer that names no segment uses up the one that was asked for.
        user->setFreegetSegment(removeSegment(user->getFreegetSegment(), answer.segment.empty() ? asked : answer.segment));
        user->saveUserInfo();
        takenThisRun = true;
        if (MainLayer* screen = MainLayer::getInstance()) screen->stopEnergyGetter();
        auto* message = new MainLooper::_Message();
        message->what = LOOPER_MSG_FREE_ENERGY;
        MainLooper::sharedLooper()->sendMessage(message);
    }
    // Shown for any state, so an answer that is neither granted nor failed can still tell the
    // player why.
    if (!answer.msg.empty()) MainLooper::handlerToast(answer.msg);
}

void FreegetEnergyLayer::onGet() {
    if (asking_ || isClosing()) return;
    const std::string segments = CUserInfo::sharedUserInfo()->getFreegetSegment();
    if (segments.empty()) return;
    // Never set back, because the answer removes the popup; a second press meanwhile does nothing.
    asking_ = true;
    ActivityIndicator::create();
    // A weak reference, so the worker can't keep the popup alive, yet the main thread can tell
    // whether it still exists.
    std::weak_ptr<void> life = lifeToken();
    std::thread([segments, life, this] {
        std::string asked;
        const Answer answer = checkFreegetFromNet(segments, asked);
        engine::Director::getInstance()->runOnMainThread([answer, asked, life, this] {
            // Applied before the life check, so a grant counts even without the popup. `this` may
            // be used for the removal only after that check.
            applyAnswer(answer, asked);
            ActivityIndicator::cancelIndicator();
            if (!life.expired()) removeFromParent();
        });
    }).detach();
}
