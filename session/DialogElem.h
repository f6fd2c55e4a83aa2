// DialogElem: a lesson's speech panel: the cat and a text picture, with or without a continue
// button.
#pragma once

#include "session/BaseElem.h"

class DialogElem : public BaseElem {
public:
    std::unique_ptr<BaseElem> clone() const override { return std::make_unique<DialogElem>(*this); }

    std::string text;     // file name of the text picture in "config/teachTxt_%d/"; empty: none
    bool withBtn = false; // a continue button that leads to the next step
};
