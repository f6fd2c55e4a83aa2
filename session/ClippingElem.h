// ClippingElem: the holes a lesson step cuts in its veil: a rectangle (when it has a size) and
// the board cells it lists.
#pragma once

#include <vector>

#include "board/BoardTypes.h"
#include "session/BaseElem.h"

class ClippingElem : public BaseElem {
public:
    std::unique_ptr<BaseElem> clone() const override { return std::make_unique<ClippingElem>(*this); }

    std::vector<InPos> boxes;  // cells to uncover
};
