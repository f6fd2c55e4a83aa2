/*
 * Turns game events into calls of DataTJManager::event; button and tool events are first formatted
 * as text and go through the two-argument onEvent.
 */
#include "common/EventDataU.h"

#include "kerapo/DataTJManager.h"

void EventDataU::onEvent(const std::string& id, const std::string& value) {
    kerapo::tj::DataTJManager::event(id, std::optional<std::string>(value));
}

void EventDataU::onEvent(const std::string& id, const std::string& value, int number) {
    kerapo::tj::DataTJManager::event(id, kerapo::tj::DataTJManager::Attributes{{"key", value}}, number);
}

void EventDataU::onEventClickBtn(int code) { onEvent("click_btn", std::to_string(code)); }

void EventDataU::onEventUseTool(int level, int tool) {
    // Level 7 with tool 2 is sent as "007_2".
    onEvent("use_tool", paddedLevel(level) + "_" + std::to_string(tool));
}

void EventDataU::onEventLevelFinish(const std::string&, const std::string&) {}

std::string EventDataU::paddedLevel(int level) {
    std::string text = std::to_string(level);
    // The size test comes first because the unsigned 3 - size would wrap for a longer number; 1234
    // stays as it is.
    if (text.size() < 3) text.insert(0, 3 - text.size(), '0');
    return text;
}

std::string EventDataU::levelId(int level) { return "level_" + std::to_string(level); }
