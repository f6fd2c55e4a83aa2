// FrameTexture: a framebuffer object whose colour is a texture, with a packed depth-stencil
// buffer, of one frame's size. The renderer draws the unchanging background of the screen into
// one (and copies it under what changes), and, where the window's buffer does not keep its
// pixels from one frame to the next, draws every frame into another and copies it out.
// Needs a current GL context from `resize` to destruction.
#pragma once

namespace desktop {

class FrameTexture {
public:
    FrameTexture() = default;
    ~FrameTexture();
    FrameTexture(const FrameTexture&) = delete;
    FrameTexture& operator=(const FrameTexture&) = delete;

    // Makes (or remakes, when the size or the need of a stencil differs) the buffers; false
    // (logged) when the driver cannot make a complete framebuffer of that size. Without a
    // stencil the texture alone is made (what drawing without clips needs: 4 bytes a pixel,
    // not 8).
    bool resize(int width, int height, bool stencil = true);
    void release();
    bool ready() const { return framebuffer_ != 0; }
    int width() const { return width_; }
    int height() const { return height_; }
    unsigned framebuffer() const { return framebuffer_; }
    unsigned texture() const { return texture_; }

private:
    unsigned framebuffer_ = 0, texture_ = 0, depthStencil_ = 0;
    int width_ = 0, height_ = 0;
    bool stencil_ = false;
};

}  // namespace desktop
