// FreeGetData: the free-energy service's answer: the time segment it refers to, a message for
// the player and the state: "1" granted, "-1" failed (also: no answer), anything else not
// granted for this segment.
#pragma once

#include <string>

namespace common {

struct FreeGetData {
    std::string segment;
    std::string msg;
    std::string state = "-1";
};

}  // namespace common
