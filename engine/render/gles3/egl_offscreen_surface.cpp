/*
 * Creates an OpenGL ES 3 context that needs no window, and releases it again. Create picks a
 * display, then a config, a context and, on the fallback path only, a small pbuffer, and hands the
 * handles to the object just before making the context current. Whether the surfaceless display
 * initialised decides the config's surface type and whether a surface exists at all. The size the
 * object reports is only a number kept for the renderer and is not tied to the pbuffer.
 */
#include "engine/render/gles3/egl_offscreen_surface.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <cstring>

namespace engine {

namespace {
// Matches whole words in a space-separated list, so a name that is merely the start of a longer
// extension name is not accepted. A null list, which EGL returns when it has no client extensions,
// counts as not found.
bool HasExtension(const char* list, const char* name) {
    if (list == nullptr) return false;
    const size_t n = std::strlen(name);
    for (const char* p = std::strstr(list, name); p != nullptr; p = std::strstr(p + n, name))
        if ((p == list || p[-1] == ' ') && (p[n] == ' ' || p[n] == '\0')) return true;
    return false;
}

EGLContext MakeContext(EGLDisplay display, EGLConfig config) {
    const EGLint attributes[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 0, EGL_NONE};
    return eglCreateContext(display, config, EGL_NO_CONTEXT, attributes);
}
}  // namespace

std::unique_ptr<EglOffscreenSurface> EglOffscreenSurface::Create(int width, int height, std::string* error) {
    auto fail = [&](const char* why) {
        if (error != nullptr) *error = why;
        return std::unique_ptr<EglOffscreenSurface>();
    };
    std::unique_ptr<EglOffscreenSurface> s(new EglOffscreenSurface());
    // At least 1 by 1, since the renderer draws nothing for a size of zero.
    s->size_ = {width > 0 ? width : 1, height > 0 ? height : 1};

    EGLDisplay display = EGL_NO_DISPLAY;
    const char* clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    bool surfaceless = false;
    if (HasExtension(clientExtensions, "EGL_MESA_platform_surfaceless")) {
        auto getPlatformDisplay =
            reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
        if (getPlatformDisplay != nullptr) {
            display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, nullptr, nullptr);
            surfaceless = display != EGL_NO_DISPLAY;
        }
    }
    EGLint major = 0, minor = 0;
    // A surfaceless display that exists but will not initialise also leads to the default display
    // below.
    if (surfaceless && !eglInitialize(display, &major, &minor)) {
        surfaceless = false;
        display = EGL_NO_DISPLAY;
    }
    if (!surfaceless) {
        display = eglGetDisplay(EGL_DEFAULT_DISPLAY);
        if (display == EGL_NO_DISPLAY || !eglInitialize(display, &major, &minor))
            return fail("no EGL display");
    }
    if (!eglBindAPI(EGL_OPENGL_ES_API)) return fail("EGL cannot bind OpenGL ES");

    // Zero has to be passed explicitly: when the surface type is left out, EGL asks for configs
    // that support windows.
    const EGLint surfaceBit = surfaceless ? 0 : EGL_PBUFFER_BIT;
    const EGLint configAttributes[] = {EGL_SURFACE_TYPE,
                                       surfaceBit,
                                       EGL_RENDERABLE_TYPE,
                                       EGL_OPENGL_ES3_BIT,
                                       EGL_RED_SIZE,
                                       8,
                                       EGL_GREEN_SIZE,
                                       8,
                                       EGL_BLUE_SIZE,
                                       8,
                                       EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    if (!eglChooseConfig(display, configAttributes, &config, 1, &count) || count < 1)
        return fail("no EGL config for OpenGL ES 3");
    EGLContext context = MakeContext(display, config);
    if (context == EGL_NO_CONTEXT) return fail("cannot create an OpenGL ES 3 context");
    EGLSurface surface = EGL_NO_SURFACE;
    if (!surfaceless) {
        // 16 by 16 is enough, because the renderer draws into its own framebuffer and the pbuffer
        // only lets the context become current.
        const EGLint pbufferAttributes[] = {EGL_WIDTH, 16, EGL_HEIGHT, 16, EGL_NONE};
        surface = eglCreatePbufferSurface(display, config, pbufferAttributes);
        if (surface == EGL_NO_SURFACE) {
            // The object does not hold the handles yet, so its destructor would not free this
            // context.
            eglDestroyContext(display, context);
            return fail("cannot create a pbuffer");
        }
    }
    s->display_ = display;
    s->context_ = context;
    s->surface_ = surface;
    s->kind_ = surfaceless ? "surfaceless" : "pbuffer";
    // From here on the object owns the handles, and a failure releases them through its
    // destructor.
    if (!s->MakeCurrent()) return fail("cannot make the offscreen context current");
    return s;
}

EglOffscreenSurface::~EglOffscreenSurface() {
    // A null display means that Create gave up before handing over any handles.
    if (display_ == nullptr) return;
    // Released first, because EGL puts off destroying a context or surface while it is current.
    eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (surface_ != nullptr) eglDestroySurface(display_, surface_);
    if (context_ != nullptr) eglDestroyContext(display_, context_);
    // The display stays initialised: other contexts of this process may share it.
}

bool EglOffscreenSurface::MakeCurrent() {
    return eglMakeCurrent(display_, surface_, surface_, context_) == EGL_TRUE;
}

}  // namespace engine
