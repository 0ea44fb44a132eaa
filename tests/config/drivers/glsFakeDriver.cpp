// A stand-in OpenGL library for the driver-selection tests: it exports the
// entry points of the groups it is built with (GLS_FAKE_GL, GLS_FAKE_GLX,
// GLS_FAKE_GLU) and does nothing. Strings it returns name the build
// (GLS_FAKE_NAME), so a test can tell through the bound table which library
// answered.
#include "gls.h"

namespace {

template <class R>
R FakeResult() {
    return R();
}

template <>
void FakeResult<void>() {}

// A build of some of the groups has no entry of these types.
template <>
[[maybe_unused]] const GLubyte* FakeResult<const GLubyte*>() {
    return reinterpret_cast<const GLubyte*>(GLS_FAKE_NAME);
}

template <>
[[maybe_unused]] glsGLXContext FakeResult<glsGLXContext>() {
    return const_cast<char*>(GLS_FAKE_NAME);
}

}  // namespace

#define GLS_FAKE_ENTRY(ret, name, params) \
    extern "C" __attribute__((visibility("default"))) ret name params { return FakeResult<ret>(); }

#ifdef GLS_FAKE_GL
#define GLS_GL GLS_FAKE_ENTRY
#else
#define GLS_GL(ret, name, params)
#endif
#ifdef GLS_FAKE_GLX
#define GLS_GLX GLS_FAKE_ENTRY
#else
#define GLS_GLX(ret, name, params)
#endif
#ifdef GLS_FAKE_GLU
#define GLS_GLU GLS_FAKE_ENTRY
#else
#define GLS_GLU(ret, name, params)
#endif
#include "glsEntryList.h"
