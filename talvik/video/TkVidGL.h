// What the video subsystem's OpenGL road calls: the OpenGL functions through
// the driver-selection module's entry table (glsEntry), the context,
// pixel-format and swap calls through the renderer's own seven entries, and
// the OpenGL 1.1 constants it uses (their values are fixed by OpenGL itself).
#pragma once

#include "WinGL.h"
#include "WinTypes.h"
#include "gls.h"

// The renderer's own entries, filled by the application's OpenGL loading
// (CTalvik::LoadOpenGL) and read by the drawing code on the main thread.
struct CVidGLRenderer {
    HGLRC (*wglCreateContext)(HDC hDC);
    BOOL (*wglDeleteContext)(HGLRC hContext);
    BOOL (*wglMakeCurrent)(HDC hDC, HGLRC hContext);
    HDC (*wglGetCurrentDC)();
    int (*ChoosePixelFormat)(HDC hDC, const PIXELFORMATDESCRIPTOR* pDescriptor);
    BOOL (*SetPixelFormat)(HDC hDC, int nFormat, const PIXELFORMATDESCRIPTOR* pDescriptor);
    BOOL (*SwapBuffers)(HDC hDC);
};
extern CVidGLRenderer g_glRenderer;

// The OpenGL functions the game calls, in the order the system road binds
// them. Expanded by defining VIDGL_ENTRY(name) first.
#define VIDGL_ENTRIES(VIDGL_ENTRY) \
    VIDGL_ENTRY(glBegin)           \
    VIDGL_ENTRY(glBindTexture)     \
    VIDGL_ENTRY(glBlendFunc)       \
    VIDGL_ENTRY(glClear)           \
    VIDGL_ENTRY(glClearColor)      \
    VIDGL_ENTRY(glClearDepth)      \
    VIDGL_ENTRY(glColor4f)         \
    VIDGL_ENTRY(glCullFace)        \
    VIDGL_ENTRY(glDeleteTextures)  \
    VIDGL_ENTRY(glDisable)         \
    VIDGL_ENTRY(glEnable)          \
    VIDGL_ENTRY(glEnd)             \
    VIDGL_ENTRY(glFlush)           \
    VIDGL_ENTRY(glFrontFace)       \
    VIDGL_ENTRY(glGenTextures)     \
    VIDGL_ENTRY(glGetError)        \
    VIDGL_ENTRY(glGetIntegerv)     \
    VIDGL_ENTRY(glIsTexture)       \
    VIDGL_ENTRY(glLineWidth)       \
    VIDGL_ENTRY(glLoadIdentity)    \
    VIDGL_ENTRY(glMatrixMode)      \
    VIDGL_ENTRY(glOrtho)           \
    VIDGL_ENTRY(glPixelStorei)     \
    VIDGL_ENTRY(glPointSize)       \
    VIDGL_ENTRY(glPolygonStipple)  \
    VIDGL_ENTRY(glPushMatrix)      \
    VIDGL_ENTRY(glReadBuffer)      \
    VIDGL_ENTRY(glReadPixels)      \
    VIDGL_ENTRY(glScissor)         \
    VIDGL_ENTRY(glShadeModel)      \
    VIDGL_ENTRY(glTexCoord2f)      \
    VIDGL_ENTRY(glTexEnvf)         \
    VIDGL_ENTRY(glTexImage2D)      \
    VIDGL_ENTRY(glTexParameterf)   \
    VIDGL_ENTRY(glTexSubImage2D)   \
    VIDGL_ENTRY(glVertex3f)        \
    VIDGL_ENTRY(glViewport)

// Every vertex lands a fifth of a pixel inside its pixel, so that rasterisers
// that round differently all fill the same pixels.
#define VIDGL_PIXEL_OFFSET 0.2f

// Texture names: nothing is generated at run time.
#define VIDGL_TEXTURE_DEFAULT 0
#define VIDGL_TEXTURE_FX 2
#define VIDGL_TEXTURE_FIRST_TILE 8
#define VIDGL_TEXTURE_FIRST_GLYPH 788
#define VIDGL_TEXTURE_SIZE 512

// OpenGL 1.1 constants.
#define GL_NO_ERROR 0
#define GL_INVALID_ENUM 0x0500
#define GL_INVALID_VALUE 0x0501
#define GL_INVALID_OPERATION 0x0502
#define GL_STACK_OVERFLOW 0x0503
#define GL_STACK_UNDERFLOW 0x0504
#define GL_OUT_OF_MEMORY 0x0505

#define GL_POINTS 0x0000
#define GL_LINES 0x0001
#define GL_TRIANGLE_STRIP 0x0005
#define GL_TRIANGLE_FAN 0x0006
#define GL_QUADS 0x0007
#define GL_POLYGON 0x0009

#define GL_ZERO 0
#define GL_ONE 1
#define GL_SRC_COLOR 0x0300
#define GL_ONE_MINUS_SRC_COLOR 0x0301
#define GL_SRC_ALPHA 0x0302
#define GL_ONE_MINUS_SRC_ALPHA 0x0303
#define GL_DST_COLOR 0x0306
#define GL_ONE_MINUS_DST_COLOR 0x0307

#define GL_CW 0x0900
#define GL_CCW 0x0901
#define GL_FRONT 0x0404
#define GL_BACK 0x0405

#define GL_CULL_FACE 0x0B44
#define GL_LIGHTING 0x0B50
#define GL_POLYGON_STIPPLE 0x0B42
#define GL_BLEND 0x0BE2
#define GL_SCISSOR_TEST 0x0C11
#define GL_TEXTURE_2D 0x0DE1

#define GL_UNPACK_ALIGNMENT 0x0CF5
#define GL_PACK_ALIGNMENT 0x0D05

#define GL_FLAT 0x1D00
#define GL_SMOOTH 0x1D01

#define GL_MODELVIEW 0x1700
#define GL_PROJECTION 0x1701

#define GL_UNSIGNED_BYTE 0x1401
#define GL_RGB 0x1907
#define GL_RGBA 0x1908

#define GL_COLOR_BUFFER_BIT 0x00004000

#define GL_TEXTURE_ENV 0x2300
#define GL_TEXTURE_ENV_MODE 0x2200
#define GL_MODULATE 0x2100
#define GL_DECAL 0x2101
#define GL_REPLACE 0x1E01

#define GL_TEXTURE_MAG_FILTER 0x2800
#define GL_TEXTURE_MIN_FILTER 0x2801
#define GL_NEAREST 0x2600

#define GL_TEXTURE_BINDING_2D 0x8069
