/*
 * Sets up OpenGL ES 2 drawing without a window through EGL, with a framebuffer object standing in
 * for the screen. create goes through display, context and framebuffer in that order, since each
 * needs the one before, and stores each handle as soon as it exists. After a failure halfway the
 * destructor therefore knows what there is to release. bind is for later, when other code may have
 * changed the current context or framebuffer.
 */
#include "desktop/OffscreenSurface.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

#include "engine/Log.h"

namespace desktop {
namespace {

// Tries the surfaceless platform first, then the default display, and returns a display that is
// already initialised. `how` is written only on success.
EGLDisplay openDisplay(std::string& how) {
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    // Asked without a display, EGL lists its client extensions, or returns null where it does not
    // support that query; null is then treated as an empty list.
    const char* clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    std::string ext = clientExtensions ? clientExtensions : "";
    if (getPlatformDisplay && ext.find("EGL_MESA_platform_surfaceless") != std::string::npos) {
        EGLDisplay d = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        // A platform that is advertised may still fail to initialise; control then falls through
        // to the default display.
        if (d != EGL_NO_DISPLAY && eglInitialize(d, nullptr, nullptr)) {
            how = "EGL surfaceless";
            return d;
        }
    }
    EGLDisplay d = eglGetDisplay(EGL_DEFAULT_DISPLAY);
    if (d != EGL_NO_DISPLAY && eglInitialize(d, nullptr, nullptr)) {
        how = "EGL default display";
        return d;
    }
    return EGL_NO_DISPLAY;
}

}  // namespace

bool OffscreenSurface::create(int width, int height) {
    std::string how;
    EGLDisplay display = openDisplay(how);
    if (display == EGL_NO_DISPLAY) {
        engine::logError("desktop", "off-screen drawing: no EGL display (error 0x%x)", eglGetError());
        return false;
    }
    display_ = display;
    eglBindAPI(EGL_OPENGL_ES_API);
    const EGLint configAttribs[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    // eglChooseConfig can succeed and match nothing, so the count is checked as well. A null
    // config then asks for a context that is tied to none.
    if (!eglChooseConfig(display, configAttribs, &config, 1, &count) || count == 0) config = nullptr;
    const EGLint contextAttribs[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
    EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttribs);
    if (context == EGL_NO_CONTEXT) {
        engine::logError("desktop", "off-screen drawing: no OpenGL ES 2 context (error 0x%x)", eglGetError());
        return false;
    }
    // Stored before it is made current, so that the destructor destroys it even if the next step
    // fails.
    context_ = context;
    // With no surface attached the context has no default framebuffer to draw into, which is why
    // one is built below. The GL calls that follow need this context to be current.
    if (!eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context)) {
        engine::logError("desktop", "off-screen drawing: the context cannot be made current (error 0x%x)",
                         eglGetError());
        return false;
    }
    width_ = width;
    height_ = height;
    glGenFramebuffers(1, &framebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glGenRenderbuffers(1, &color_);
    glBindRenderbuffer(GL_RENDERBUFFER, color_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8_OES, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color_);
    glGenRenderbuffers(1, &depthStencil_);
    glBindRenderbuffer(GL_RENDERBUFFER, depthStencil_);
    // One renderbuffer holds both depth and stencil. OpenGL ES 2 has no combined attachment point,
    // so the same buffer is attached twice, once for each use.
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8_OES, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthStencil_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depthStencil_);
    // Whether the driver accepts this mix of formats and this size shows only here.
    GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        engine::logError("desktop", "off-screen drawing: framebuffer incomplete (0x%x)", status);
        return false;
    }
    description_ = how + ", " + reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    return true;
}

// The context comes first, because a framebuffer name has meaning only in the context that made
// it. Switching is skipped when the context is already current.
void OffscreenSurface::bind() const {
    if (context_ && eglGetCurrentContext() != context_)
        eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, context_);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
}

OffscreenSurface::~OffscreenSurface() {
    // Without a display create got nowhere, and there is nothing to release.
    if (!display_) return;
    if (context_) {
        if (framebuffer_) glDeleteFramebuffers(1, &framebuffer_);
        if (color_) glDeleteRenderbuffers(1, &color_);
        if (depthStencil_) glDeleteRenderbuffers(1, &depthStencil_);
        // EGL puts off destroying a context while it is current, so it is released first.
        if (eglGetCurrentContext() == context_) eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        eglDestroyContext(display_, context_);
    }
    // The display stays initialised: EGL shares it with every other surface of the process.
}

}  // namespace desktop
