// PaperCandy: a candy of kind 2. It matches only paper candies of its colour; a matched group
// of paper candies merges into one plain candy in its key cell.
#pragma once

#include "board/Candy.h"

class PaperCandy : public Candy {
public:
    static PaperCandy* create(E_CANDY_COLOR color);

    int TYPE() override { return KIND_PAPER_CANDY; }

protected:
    std::string pictureFile() const override;
};
