/*
 * Builds and frees an OpenGL ES framebuffer with a colour texture and, on request, a packed
 * depth-stencil renderbuffer. A resize keeps buffers that already match; otherwise it releases the
 * old ones first and records the new size only once the framebuffer has proved complete. A name of
 * zero means nothing is held, so releasing twice does no harm.
 */
#include "desktop/FrameTexture.h"

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

#include "engine/Log.h"

namespace desktop {

FrameTexture::~FrameTexture() { release(); }

void FrameTexture::release() {
    if (framebuffer_) glDeleteFramebuffers(1, &framebuffer_);
    if (texture_) glDeleteTextures(1, &texture_);
    if (depthStencil_) glDeleteRenderbuffers(1, &depthStencil_);
    framebuffer_ = texture_ = depthStencil_ = 0;
    width_ = height_ = 0;
    stencil_ = false;
}

bool FrameTexture::resize(int width, int height, bool stencil) {
    if (ready() && width == width_ && height == height_ && stencil == stencil_) return true;
    release();
    if (width <= 0 || height <= 0) return false;
    // The caller's framebuffer binding is put back after the check, on failure too. The texture
    // and renderbuffer bindings are not restored.
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_2D, texture_);
    // Copied pixel for pixel: nearest, so a copy is exact.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glGenFramebuffers(1, &framebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture_, 0);
    if (stencil) {
        glGenRenderbuffers(1, &depthStencil_);
        glBindRenderbuffer(GL_RENDERBUFFER, depthStencil_);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8_OES, width, height);
        // One renderbuffer serves both attachment points, since its format packs depth and stencil
        // together.
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthStencil_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depthStencil_);
    }
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        engine::logWarn("desktop", "a %dx%d frame texture is not complete (0x%x)", width, height, status);
        // Clearing the names makes ready() false, so the next resize tries again even for the same
        // size.
        release();
        return false;
    }
    width_ = width;
    height_ = height;
    stencil_ = stencil;
    return true;
}

}  // namespace desktop
