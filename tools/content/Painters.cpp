/*
 * Maps picture names to the functions that draw them. The table is built once, on first use, from
 * the six colour variants, the fixed entries and the groups that other modules add. paintPicture
 * looks a name up and runs its painter on the caller's canvas, and knownPictureNames lists the
 * keys, so both work from the same table. A picture must be entered in the table to be drawn or
 * listed.
 */
#include "tools/content/Painters.h"

#include <cmath>
#include <cstdio>
#include <functional>
#include <map>

#include "tools/content/Characters.h"
#include "tools/content/MetaArt.h"
#include "tools/content/PaintKit.h"
#include "tools/content/Pieces.h"
#include "tools/content/ScreenArt.h"
#include "tools/content/SessionArt.h"

namespace content {

namespace {

// Name -> painter, with the six colours expanded.
const std::map<std::string, Painter>& painters() {
    // The lambda runs on the first call alone, and C++ makes that initialisation happen once even
    // with several threads. Afterwards the table is const, so references and iterators into it
    // stay valid.
    static const std::map<std::string, Painter> table = [] {
        std::map<std::string, Painter> t;
        // One buffer serves all the formatted names: indexing the map copies the text into a
        // std::string key, so the next snprintf can overwrite it.
        char name[128];
        // Each colour adds eight entries, 48 in all.
        for (int color = 1; color <= 6; ++color) {
            std::snprintf(name, sizeof name, "images/candy/guo(%d).png", color);
            // `color` is captured by value because the painter runs long after the loop variable
            // is gone.
            t[name] = [color](Canvas& c) { paintCandy(c, color, CandyLook::Plain); };
            std::snprintf(name, sizeof name, "images/candy/guo_hili(%d).png", color);
            t[name] = [color](Canvas& c) { paintCandy(c, color, CandyLook::Highlighted); };
            std::snprintf(name, sizeof name, "images/candy/guo(%d)_cup.png", color);
            t[name] = [color](Canvas& c) { paintCandy(c, color, CandyLook::Cup); };
            std::snprintf(name, sizeof name, "images/candy/tang(%d).png", color);
            t[name] = [color](Canvas& c) { paintPaperCandy(c, color, false); };
            std::snprintf(name, sizeof name, "images/candy/tang_hili(%d).png", color);
            t[name] = [color](Canvas& c) { paintPaperCandy(c, color, true); };
            // The number goes in twice, for the folder and the file: colour 3 gives
            // armature/bug/bug_3/bug_3.png.
            std::snprintf(name, sizeof name, "armature/bug/bug_%d/bug_%d.png", color, color);
            t[name] = [color](Canvas& c) { paintGhost(c, color, false); };
            std::snprintf(name, sizeof name, "armature/bug/bug_%d/bug_%d_yun.png", color, color);
            t[name] = [color](Canvas& c) { paintGhost(c, color, true); };
            std::snprintf(name, sizeof name, "armature/xiaochu/xiaochu_%d/xiaochu_%d.png", color, color);
            t[name] = [color](Canvas& c) { paintShard(c, color); };
        }
        // Painters that need only a canvas are stored directly, while those with an extra argument
        // are wrapped in a lambda that fixes it. Assigning through [] means that a repeated name
        // silently replaces the earlier entry.
        t["images/candy/background1.png"] = [](Canvas& c) { paintCellBackground(c, 1); };
        t["images/candy/background2.png"] = [](Canvas& c) { paintCellBackground(c, 2); };
        t["images/candy/bian1.png"] = [](Canvas& c) { paintBorder(c, true); };
        t["images/candy/bian2.png"] = [](Canvas& c) { paintBorder(c, false); };
        t["images/candy/ice.png"] = paintIce;
        t["images/candy/candygem.png"] = paintGem;
        t["images/candy/rope1.png"] = [](Canvas& c) { paintRope(c, false); };
        t["images/candy/rope2.png"] = [](Canvas& c) { paintRope(c, true); };
        t["images/candy/eft_add_num.png"] = paintPlusTile;
        t["images/candy/rainbow.png"] = paintRainbow;
        // The same drawing as danke_ok.png below: both ask for the whole stone, so a change to
        // that look shows up under both names.
        t["images/candy/shitou1.png"] = [](Canvas& c) { paintStone(c, 3); };
        t["images/candy/star_bonus.png"] = paintStar;
        t["images/candy/game_cup.png"] = paintGoalCup;
        t["images/guangban.png"] = paintGlow;
        t["common/button.png"] = paintToastBody;
        t["common/Indicator.png"] = paintBusySpinner;
        t["images/chessStencial.png"] = paintDimmer;
        t["images/changzi.png"] = paintHammer;
        // The three names step through paintStone's damage states, 3, 2 and 1 hits left. Despite
        // its name, danke_stand.png is the most broken one.
        t["armature/danke/danke_ok.png"] = [](Canvas& c) { paintStone(c, 3); };
        t["armature/danke/danke_broken.png"] = [](Canvas& c) { paintStone(c, 2); };
        t["armature/danke/danke_stand.png"] = [](Canvas& c) { paintStone(c, 1); };
        t["armature/danke/danke_chip.png"] = paintStoneChip;
        t["armature/yuansu/tiaoliaoguan.png"] = paintCannon;
        t["armature/Jiahao_1/jiahao.png"] = paintPlusBadge;
        t["armature/shizi_1/shizi.png"] = paintCrossMark;
        t["armature/shizi_3/shizi_beam.png"] = paintBeam;
        t["armature/tongse_1/tongse.png"] = paintRainbowRing;
        t["armature/jineng4/zengjia.png"] = paintStreak;
        t["armature/jineng2/tongse_4.png"] = paintLightning;
        t["flash/spark.png"] = paintSpark;
        // The game screen and its panels.
        t["GUI/game/game_bg.png"] = paintGameBackdrop;
        t["GUI/game/game_top_bg.png"] = paintGameTopBackdrop;
        t["GUI/game/game_cat_bg.png"] = paintCatCushion;
        t["GUI/game/hud_panel.png"] = paintHudPanel;
        t["GUI/game/table_bg.png"] = paintGoalTable;
        t["GUI/game/gem.png"] = paintGemIcon;
        t["GUI/game/gou.png"] = paintTick;
        t["GUI/game/btn_pause.png"] = paintPauseButton;
        t["GUI/game/blood_frame.png"] = paintBloodFrame;
        t["GUI/game/blood_bar.png"] = paintBloodBar;
        t["GUI/game/tool_bar.png"] = paintToolBar;
        // The number picks which tool the shared button painter draws. It has to match the
        // numbering inside paintToolButton, as nothing here checks it.
        t["GUI/game/tool_refresh.png"] = [](Canvas& c) { paintToolButton(c, 0); };
        t["GUI/game/tool_hammer.png"] = [](Canvas& c) { paintToolButton(c, 1); };
        t["GUI/game/tool_rainbow.png"] = [](Canvas& c) { paintToolButton(c, 2); };
        t["GUI/game/tool_bomb.png"] = [](Canvas& c) { paintToolButton(c, 3); };
        t["GUI/game/tool_add5.png"] = [](Canvas& c) { paintToolButton(c, 4); };
        t["GUI/game/price_tag.png"] = paintPriceTag;
        t["GUI/game/btn_add_tool.png"] = [](Canvas& c) { paintToolToggle(c, false); };
        t["GUI/game/btn_add_tool_on.png"] = [](Canvas& c) { paintToolToggle(c, true); };
        t["GUI/game/game_wood.png"] = paintGiftSign;
        t["GUI/game/btn_video.png"] = paintVideoButton;
        t["GUI/lever/xx1.png"] = [](Canvas& c) { paintLevelStar(c, false); };
        t["GUI/lever/xx2.png"] = [](Canvas& c) { paintLevelStar(c, true); };
        t["GUI/common/panel_bg.png"] = paintPanelFrame;
        t["GUI/common/ribbon.png"] = paintRibbon;
        // The three pill buttons share one painter too, told apart by a style number from 0 to 2.
        t["GUI/common/btn_green.png"] = [](Canvas& c) { paintPillButton(c, 0); };
        t["GUI/common/btn_blue.png"] = [](Canvas& c) { paintPillButton(c, 1); };
        t["GUI/common/btn_orange.png"] = [](Canvas& c) { paintPillButton(c, 2); };
        t["GUI/common/btn_close.png"] = paintCloseButton;
        t["GUI/failed/btn_tryagain.png"] = paintTryAgainButton;
        t["GUI/failed/collect_bg.png"] = paintInsetPanel;
        t["GUI/outmoves/countdown_circle.png"] = paintCountdownRing;
        t["armature/UI_shengli_shibai/cloud.png"] = paintRainCloud;
        t["armature/UI_jineng_button/glow.png"] = paintButtonGlow;
        // These functions fill the same local map, so they have to run before it is returned and
        // becomes the const table.
        addInterfacePainters(t);
        addMapPainters(t);
        addCreaturePainters(t);
        addCharacterPainters(t);
        addMetaPainters(t);
        return t;
    }();
    return table;
}

}  // namespace

// Names must match a key exactly, including folder, case and extension. An unknown name returns
// false and leaves `out` untouched, so the caller can tell a missing picture from a blank one.
bool paintPicture(const std::string& name, Canvas& out) {
    auto it = painters().find(name);
    if (it == painters().end()) {
        return false;
    }
    // The canvas is passed on as it is: it isn't resized or cleared here, so the caller sets the
    // picture's size beforehand.
    it->second(out);
    return true;
}

// Returns copies of the keys in sorted order, since std::map iterates that way, so the list is the
// same from run to run. Each name in it is accepted by paintPicture. Calling this first also
// builds the table.
std::vector<std::string> knownPictureNames() {
    std::vector<std::string> names;
    for (const auto& [name, painter] : painters()) {
        names.push_back(name);
    }
    return names;
}

}  // namespace content
