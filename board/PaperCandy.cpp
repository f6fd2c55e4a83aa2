/*
 * Builds autoreleased paper candies and names their picture from colour number and highlight, so
 * colour 3 gives images/candy/tang(3).png or, highlighted, images/candy/tang_hili(3).png.
 */
#include "board/PaperCandy.h"

#include <cstdio>

PaperCandy* PaperCandy::create(E_CANDY_COLOR color) {
    auto* p = new PaperCandy();
    if (p->init(color)) {
        p->autorelease();
        return p;
    }
    delete p;
    return nullptr;
}

std::string PaperCandy::pictureFile() const {
    char name[64];
    std::snprintf(name, sizeof name, highlighted_ ? "images/candy/tang_hili(%d).png" : "images/candy/tang(%d).png",
                  static_cast<int>(color_));
    return name;
}
