// MMChnlLocal: the channel configuration the game starts with: the packaged "MMChnl.xml"
// (an archive copy first), overridden by the copy of the last server reply saved in the
// preference "MMChnl", unless the packaged file says <Debug>1</Debug>.
#pragma once

#include "kerapo/MMChnl.h"

namespace kerapo {

class MMChnlLocal : public MMChnl {
public:
    // The packaged file, then the saved copy; true when the saved copy was accepted, or the
    // packaged file was and is in debug mode. (With no saved copy the packaged values stay in
    // force although false is reported.)
    bool genMMChnl() override;
    bool isNet() const override { return false; }
};

}  // namespace kerapo
