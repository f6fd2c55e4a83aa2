// ADPosition: one named place where the game asks for an ad ("pause_banner", "home_mfzs"),
// with its kind, show rate, start delay and weighted networks.
//
// From <adposition name=".." type=".." rate=".." delaytime=".." agent="A,B" agentpecent="30,70">
// and its optional <extraparam> (attributes become its values).
#pragma once

#include <map>
#include <string>
#include <vector>

namespace kerapo {

struct ADPosition {
    std::string name;
    std::string type;       // compared with placement types
    int rate = 0;           // percent chance that a request shows anything
    int delaytime = 0;      // seconds after the manager's start during which it shows nothing
    std::vector<std::string> agents;
    std::vector<int> percents;  // the agents' weights, same order
    std::map<std::string, std::string> values;  // its extraparam attributes
};

}  // namespace kerapo
