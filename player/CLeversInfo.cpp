/*
 * Keeps the progress records of all levels in one list, created on first use. Loading fills it
 * from the stored record, then extendTo appends fresh records until the list covers the level
 * count. Saving also has two steps: the record is staged in the store, then the store is flushed
 * to disk. A level count provider has to be set before the first use of the list, or that first
 * load extends it by the package header's count.
 */
#include "player/CLeversInfo.h"

#include <json/json.h>

#include "engine/Log.h"
#include "kerapo/FileUtils.h"
#include "kerapo/UserDefault.h"
#include "player/CUserInfo.h"
#include "player/ScrambledRecord.h"

namespace {

// A static inside the function is built on first call, so it is ready even when used during the
// start-up of other statics.
std::unique_ptr<CLeversInfo>& instanceSlot() {
    static std::unique_ptr<CLeversInfo> slot;
    return slot;
}

std::function<int()>& countProvider() {
    static std::function<int()> provider;
    return provider;
}

// The type is checked first because JsonCpp's asInt throws on a value it can't convert. A missing
// member or a text such as "3" gives 0, while 3.7 gives 3.
int memberInt(const Json::Value& item, const char* key) {
    if (!item.isObject() || !item.isMember(key) || !item[key].isConvertibleTo(Json::intValue)) {
        return 0;
    }
    return item[key].asInt();
}

bool memberBool(const Json::Value& item, const char* key) {
    if (!item.isObject() || !item.isMember(key) || !item[key].isConvertibleTo(Json::booleanValue)) {
        return false;
    }
    return item[key].asBool();
}

// The level count ("checksum") of the package header, 0 when it cannot be read.
int headerLevelCount() {
    const std::string text = kerapo::FileUtils::getInstance()->getFileData("configMaps/PackageHeader.json");
    if (text.empty()) {
        return 0;
    }
    Json::Value header;
    std::string errors;
    if (!ScrambledRecord::parseJson(text, header, errors) || !header.isObject()) {
        engine::logWarn("player", "configMaps/PackageHeader.json does not parse (%s); no level count", errors.c_str());
        return 0;
    }
    // The count sits in "_DataRoot", as in every level file; a header without it is read flat.
    const Json::Value& root = header.isMember("_DataRoot") ? header["_DataRoot"] : header;
    return memberInt(root, "checksum");
}

}  // namespace

// The first call reads the record and writes it back; a failed write is only logged and the list
// is still returned.
CLeversInfo* CLeversInfo::sharedLeversList() {
    auto& slot = instanceSlot();
    if (!slot) {
        slot.reset(new CLeversInfo());
        slot->init();
        slot->extendTo(levelCount());
        slot->saveLeverList();
    }
    return slot.get();
}

// Changes not yet staged are lost, and pointers to the list or its records dangle afterwards.
void CLeversInfo::reset() { instanceSlot().reset(); }

void CLeversInfo::setLevelCountProvider(std::function<int()> provider) { countProvider() = std::move(provider); }

int CLeversInfo::levelCount() {
    if (countProvider()) {
        return countProvider()();
    }
    return headerLevelCount();
}

// For example 13 qualifies, as (13 - 8) % 5 is 0, while 14 leaves 1 and doesn't. Levels below 4
// never do.
bool CLeversInfo::isRewardLever(int lever) {
    if (lever >= 4 && lever <= 8) {
        return true;
    }
    return lever > 8 && (lever - 8) % 5 == 0;
}

void CLeversInfo::init() {
    Json::Value list;
    const ScrambledRecord::ReadResult result =
        ScrambledRecord::read(CUserInfo::getKEYLEVERLIST(), list, Json::arrayValue, "---leverList key:%s");
    if (result == ScrambledRecord::ReadResult::Absent) {
        return;
    }
    if (result == ScrambledRecord::ReadResult::Broken) {
        engine::logError("player", "reader.parse error");
        return;
    }
    items_.clear();
    for (Json::ArrayIndex i = 0; i < list.size(); ++i) {
        const Json::Value& item = list[i];
        LeverInfo info;
        info.lever = memberInt(item, "lever");
        info.star = memberInt(item, "star");
        info.highest = memberInt(item, "highest");
        info.rewardFlag = memberInt(item, "rewardFlag");
        info.overTeach = memberBool(item, "overTeach");
        // Decides by position, not by the stored number: the item at index 3 is level 4, so a flag
        // of 0 becomes REWARD_WAITING. A card already taken keeps its state.
        if (info.rewardFlag == REWARD_NONE && isRewardLever(static_cast<int>(i) + 1)) {
            info.rewardFlag = REWARD_WAITING;
        }
        items_.push_back(info);
    }
}

// Never shortens the list. With 10 records and a count of 13 it adds 11, 12 and 13, of which only
// 13 waits for a reward. Appending can move the records, so pointers from getItemByLever must be
// fetched again.
void CLeversInfo::extendTo(int count) {
    for (int lever = size() + 1; lever <= count; ++lever) {
        LeverInfo info;
        info.lever = lever;
        info.rewardFlag = isRewardLever(lever) ? REWARD_WAITING : REWARD_NONE;
        items_.push_back(info);
    }
}

void CLeversInfo::reload() {
    // Needed because init keeps the old items when the record is absent or broken.
    items_.clear();
    init();
    extendTo(levelCount());
}

bool CLeversInfo::saveLeverList() {
    stageLeverList();
    if (!kerapo::UserDefault::getInstance()->flush()) {
        engine::logError("player", "record %s could not be written to the disk", CUserInfo::getKEYLEVERLIST().c_str());
        return false;
    }
    return true;
}

// The member names must stay the ones init reads, or progress comes back as zeros.
Json::Value CLeversInfo::toRecord(const std::vector<LeverInfo>& levels) {
    Json::Value list(Json::arrayValue);
    for (const LeverInfo& info : levels) {
        Json::Value item(Json::objectValue);
        item["lever"] = info.lever;
        item["star"] = info.star;
        item["highest"] = info.highest;
        item["rewardFlag"] = info.rewardFlag;
        item["overTeach"] = info.overTeach;
        list.append(item);
    }
    return list;
}

void CLeversInfo::stageLeverList() {
    ScrambledRecord::stage(CUserInfo::getKEYLEVERLIST(), toRecord(items_));
}

// Levels count from 1, so n = 1 is items_[0]; zero, negative and too large numbers give null.
LeverInfo* CLeversInfo::getItemByLever(int n) {
    if (n < 1 || n > size()) {
        return nullptr;
    }
    return &items_[static_cast<size_t>(n - 1)];
}
