// ADSourceItem: one advertisement loaded or being loaded from a network's placement, and
// ADCache, the record of an item opened for a position.
//
// Status: 0 new, 1 loading, 3 ready, 4 load failed, 6 opening, 7 opened, 8 closing, 9 closed.
// The manager sets 1, 6 and 8; the network reports the others. An item is opened once at most.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "kerapo/ADPosition.h"
#include "kerapo/ADSource.h"

namespace kerapo {

struct ADSourceItem {
    enum Status { New = 0, Loading = 1, Ready = 3, LoadFailed = 4, Opening = 6, Opened = 7, Closing = 8, Closed = 9 };

    int id = 0;            // unique in the run, from 1
    bool used = false;     // handed to a position for opening: never offered again
    std::shared_ptr<ADSource> source;
    std::shared_ptr<ADSource::placement> placement;
    int status = New;
    bool resultReported = false;  // a success was reported already

    // What the network is given: the placement's extra values, then "type" and "code" unless
    // an extra value of that name is there, then "agent", "id" and "status".
    std::map<std::string, std::string> toMap() const;
};

// An item together with the position it was opened for.
struct ADCache {
    std::shared_ptr<ADSourceItem> item;
    std::shared_ptr<ADPosition> position;
};

}  // namespace kerapo
