// The video mode base's OpenGL services: the error check after every call and
// the deferred deletion of texture names.
#include <algorithm>

#include "TkTalvik.h"
#include "WinSync.h"
#include "base/TkAssert.h"
#include "video/TkVidGL.h"
#include "video/TkVidMode.h"

// Collects texture names to be dropped under the m_cs3d lock and deletes them as a batch, either
// on an explicit flush or just before the next name is generated. A thread without the OpenGL
// context can therefore queue a name, while flushing needs the context to be current.
CVidMode* CVidMode::GetCurrentMode() { return g_pTalvik != nullptr ? g_pTalvik->GetCurrentVideoMode() : nullptr; }

BOOL CVidMode::CheckGLError(BOOL bCheck) {
    if (!bCheck) return TRUE;
    BOOL bResult = TRUE;
    // Each glGetError call takes one recorded error, so the loop drains them until GL_NO_ERROR;
    // the bound of 255 ends it if errors keep coming.
    for (int i = 0; i < 255; i++) {
        GLenum nError = glsEntry.glGetError();
        if (nError == GL_NO_ERROR) break;
        bResult = FALSE;
        if (nError == GL_OUT_OF_MEMORY) AssertionFailed(__LINE__, "TkVideo3d", "FALSE", "OpenGL is out of memory");
    }
    return bResult;
}

void CVidMode::QueueTextureDelete(DWORD nTexture) {
    CCritSecLock lock(&m_cs3d);
    // A name already waiting is not added again, so one flush deletes it once.
    if (std::find(m_lDeferred3d.begin(), m_lDeferred3d.end(), nTexture) != m_lDeferred3d.end()) return;
    m_lDeferred3d.push_back(nTexture);
}

void CVidMode::FlushTextureDeletes() {
    CCritSecLock lock(&m_cs3d);
    for (DWORD nTexture : m_lDeferred3d) {
        GLuint nName = nTexture;
        glsEntry.glDeleteTextures(1, &nName);
        CheckGLError(FALSE);
    }
    m_lDeferred3d.clear();
}

int CVidMode::GetDeferredTextureCount() {
    CCritSecLock lock(&m_cs3d);
    return static_cast<int>(m_lDeferred3d.size());
}

DWORD CVidMode::GenTexture() {
    FlushTextureDeletes();
    GLuint nName = 0;
    glsEntry.glGenTextures(1, &nName);
    CheckGLError(FALSE);
    return nName;
}
