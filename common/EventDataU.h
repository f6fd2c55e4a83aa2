// EventDataU: the game's shortcuts for analytics events, over kerapo::tj::DataTJManager. Every
// screen sends its events through here (or through DataTJManager for levels, pages, items and
// grants).
//
// Example: EventDataU::onEventUseTool(7, 3);   // "use_tool" with the value "007_3"
#pragma once

#include <string>

class EventDataU {
public:
    // The event `id` with one text value.
    static void onEvent(const std::string& id, const std::string& value);
    // The event `id` with the map {"key": value} and a number (a level's score, moves left...).
    static void onEvent(const std::string& id, const std::string& value, int number);
    // "click_btn" with the decimal text of `code` (202 free energy, 300 + booster index).
    static void onEventClickBtn(int code);
    // "use_tool" with the padded level, "_" and the booster index ("007_3").
    static void onEventUseTool(int level, int tool);
    // Accepted for the win panel; sends nothing.
    static void onEventLevelFinish(const std::string& level, const std::string& score);

    // The level's decimal text padded with zeros to three characters (7 is "007"; 1234 stays).
    static std::string paddedLevel(int level);
    // "level_" + level, the id of a level's in-play events.
    static std::string levelId(int level);
};
