// ADSource: one ad network of the ad configuration, with the placements it serves.
//
// From <adsource agent=".." appid=".." appkey=".."> and its <placement type=".." code=".."
// limitname=".."> children; a placement's <extraparam> attributes become its values.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace kerapo {

struct ADSource {
    // One placement of the network.
    struct placement {
        std::string type;       // "banner", "plaque" (interstitial), "video" (rewarded) or another kind
        std::string code;       // the network's placement code
        std::string limitname;  // comma-separated positions it may serve; empty: any
        std::map<std::string, std::string> values;  // its extraparam attributes

        // True when `limitname` is empty or lists `positionName`.
        bool admits(const std::string& positionName) const;
    };

    std::string agent;   // the network's identifier
    std::string appid;
    std::string appkey;
    std::vector<std::shared_ptr<placement>> placements;  // in configuration order
};

}  // namespace kerapo
