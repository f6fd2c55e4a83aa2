// CallHelper: the game's calls to the maker's web services.
//
// useFreeget asks the free-energy service whether energy is granted for a time segment:
// GET <free-energy service>/redPoint?value= + base64 of "lsn#imsi#appid#pid#chlid#segment".
// It blocks for up to 60 seconds: call it on a worker and hand the answer to the screens
// through the main looper. With no service address set it answers "-1" at once.
#pragma once

#include <string>

#include "common/FreeGetData.h"

namespace common {

class CallHelper {
public:
    // The service's answer for `segment` (see FreeGetData); never fails outright.
    static FreeGetData useFreeget(const std::string& segment);
    // The three fields read from a reply body: each between its tags ("<state>1</state>"),
    // the first opening and the first closing tag of each, when the opening comes first;
    // unchanged, no trimming. Fields not found keep FreeGetData's defaults.
    static FreeGetData parseFreeget(const std::string& body);
};

}  // namespace common
