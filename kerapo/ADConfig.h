// ADConfig: the ad configuration, read from the text of "ConfigAD.xml" (or the copy the ad
// configuration service sent, kept in the preference "ConfigAD").
//
//   <root>
//     <adsources><adsource agent="Tolv" appid="1" appkey="k">
//       <placement type="video" code="v1" limitname="home_mfzs"><extraparam skip="0"/></placement>
//     </adsource></adsources>
//     <adpositions><adposition name="home_mfzs" type="video" rate="100" delaytime="0"
//                              agent="Tolv" agentpecent="100"/></adpositions>
//     <VideoLimitNum>5</VideoLimitNum><Debug>0</Debug><clickLimitNum>3</clickLimitNum>
//   </root>
//
// A text is a configuration only when it parses and holds both <adsources> and <adpositions>.
// Elements without attributes are skipped; a missing attribute reads as empty text (0 for rate
// and delaytime); other children are ignored.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kerapo/ADPosition.h"
#include "kerapo/ADSource.h"

namespace kerapo {

struct ADConfig {
    std::vector<std::shared_ptr<ADSource>> sources;
    std::vector<std::shared_ptr<ADPosition>> positions;
    int videoLimitNum = -1;  // rewarded videos allowed per day; -1 when not given
    int clickLimitNum = 0;
    int debug = 0;           // 1: configurations from the net are ignored

    // The configuration in `text`; none (and a log line under "ADLog") when it is not one.
    static std::optional<ADConfig> parse(const std::string& text);
};

}  // namespace kerapo
