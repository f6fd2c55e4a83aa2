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

namespace content {

namespace {

// Name -> painter, with the six colours expanded.
const std::map<std::string, Painter>& painters() {
    static const std::map<std::string, Painter> table = [] {
        std::map<std::string, Painter> t;
        char name[128];
        for (int color = 1; color <= 6; ++color) {
            std::snprintf(name, sizeof name, "images/candy/guo(%d).png", color);
            t[name] = [color](Canvas& c) { paintCandy(c, color, CandyLook::Plain); };
            std::snprintf(name, sizeof name, "images/candy/guo_hili(%d).png", color);
            t[name] = [color](Canvas& c) { paintCandy(c, color, CandyLook::Highlighted); };
            std::snprintf(name, sizeof name, "images/candy/guo(%d)_cup.png", color);
            t[name] = [color](Canvas& c) { paintCandy(c, color, CandyLook::Cup); };
            std::snprintf(name, sizeof name, "images/candy/tang(%d).png", color);
            t[name] = [color](Canvas& c) { paintPaperCandy(c, color, false); };
            std::snprintf(name, sizeof name, "images/candy/tang_hili(%d).png", color);
            t[name] = [color](Canvas& c) { paintPaperCandy(c, color, true); };
            std::snprintf(name, sizeof name, "armature/bug/bug_%d/bug_%d.png", color, color);
            t[name] = [color](Canvas& c) { paintGhost(c, color, false); };
            std::snprintf(name, sizeof name, "armature/bug/bug_%d/bug_%d_yun.png", color, color);
            t[name] = [color](Canvas& c) { paintGhost(c, color, true); };
            std::snprintf(name, sizeof name, "armature/xiaochu/xiaochu_%d/xiaochu_%d.png", color, color);
            t[name] = [color](Canvas& c) { paintShard(c, color); };
        }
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
        t["images/candy/shitou1.png"] = [](Canvas& c) { paintStone(c, 3); };
        t["images/candy/star_bonus.png"] = paintStar;
        t["images/candy/game_cup.png"] = paintGoalCup;
        t["images/guangban.png"] = paintGlow;
        t["common/button.png"] = paintToastBody;
        t["common/Indicator.png"] = paintBusySpinner;
        t["images/chessStencial.png"] = paintDimmer;
        t["images/changzi.png"] = paintHammer;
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

bool paintPicture(const std::string& name, Canvas& out) {
    auto it = painters().find(name);
    if (it == painters().end()) {
        return false;
    }
    it->second(out);
    return true;
}

std::vector<std::string> knownPictureNames() {
    std::vector<std::string> names;
    for (const auto& [name, painter] : painters()) {
        names.push_back(name);
    }
    return names;
}

}  // namespace content
