// TextureAtlas: pages of one GL texture each, into which small pictures are packed side by
// side so that sprites of different pictures draw in one call.
//
// Pictures are placed on shelves (rows of the height of their tallest picture), each with its
// edge pixels repeated around it so that filtering never reaches a neighbour. Page 0 starts
// with a white block (`whiteTexel`) for plain colours and a soft dot for particles without a
// picture. Places are never given back: the atlas holds the pictures of a game's screens.
// Needs a current GL context from construction to destruction.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace desktop {

class TextureAtlas {
public:
    // Where a picture went: its page's texture and the pixel position of its top left corner.
    struct Place {
        unsigned texture = 0;
        int x = 0, y = 0;
    };

    explicit TextureAtlas(int pageSize = 1024, int padding = 2);
    ~TextureAtlas();
    TextureAtlas(const TextureAtlas&) = delete;
    TextureAtlas& operator=(const TextureAtlas&) = delete;

    // Copies `width` by `height` RGBA pixels (rows from the top) into a page, opening a new page
    // when none has room. False when the picture is larger than a page allows.
    bool add(const uint8_t* rgba, int width, int height, Place& out);
    // The largest picture side `add` takes.
    int maxSide() const { return pageSize_ / 4; }
    int pageSize() const { return pageSize_; }
    size_t pageCount() const { return pages_.size(); }
    // Texture coordinates (0 to 1) of the middle of the white block on page 0.
    float whiteU() const { return whiteU_; }
    float whiteV() const { return whiteV_; }
    unsigned whiteTexture() const { return pages_.empty() ? 0 : pages_[0].texture; }
    // The soft round dot on page 0.
    const Place& dot() const { return dot_; }
    static constexpr int kDotSize = 32;

private:
    struct Shelf {
        int y = 0, height = 0, used = 0;
    };
    struct Page {
        unsigned texture = 0;
        std::vector<Shelf> shelves;
        int nextY = 0;
    };
    bool placeOn(Page& page, int width, int height, int& x, int& y);
    Page& newPage();

    int pageSize_, padding_;
    std::vector<Page> pages_;
    float whiteU_ = 0, whiteV_ = 0;
    Place dot_;
};

}  // namespace desktop
