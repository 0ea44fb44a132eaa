// Font glyph textures of the OpenGL road: every glyph of a font resource in at
// most eight shared textures, and text drawn from them as one quad a glyph.
// Fonts that cannot have textures draw glyph by glyph through the cell's
// OpenGL path instead.
//
// Lock: renderLock guards the list, its entries and the slots; it is taken by
// registration, unregistration, preparation, lookup and drawing for their whole
// duration. Texture names are given back through the video mode's deletion
// queue, which has its own lock (taken inside this one).
#include <algorithm>
#include <cstring>
#include <list>
#include <new>

#include "TkTalvik.h"
#include "WinDebug.h"
#include "WinSync.h"
#include "video/TkVidFont.h"
#include "video/TkVidFont3d.h"
#include "video/TkVidGL.h"
#include "video/TkVidMode.h"
#include "video/TkVideo.h"

namespace {

// Keeps one process-wide list of glyph-texture entries, one for each resource name, counted by the
// fonts registered on it. A font holds just the entry's number, so after FreeAllFonts3d a lookup
// finds nothing instead of following a dead pointer. Registration makes an empty entry;
// UploadFont3d, reached from PrepareFont3d or from a draw through ReloadFont3d, claims a slot of
// texture names, lays out the glyphs and marks the entry loaded. RenderString3d then works from
// the entry's widths and positions, and goes to the cell path when there are no textures to use.
// The last unregistration frees the slot and queues the textures for deletion.
class CVidFont3dList {
public:
    CVidFont3dList() { InitializeCriticalSection(&m_renderLock); }

    // Never destroyed: fonts of static objects may still unregister while the
    // process ends.
    static CVidFont3dList& Get() {
        static CVidFont3dList* s_pList = new CVidFont3dList;
        return *s_pList;
    }

    CVidFont3dEntry* Find(DWORD nId) {
        for (CVidFont3dEntry* p : m_lEntries) {
            if (p->m_nId == nId) return p;
        }
        return nullptr;
    }
    // All CRESREF_SIZE bytes are compared, so upper and lower case make different names here.
    CVidFont3dEntry* FindName(const CResRef& cName) {
        for (CVidFont3dEntry* p : m_lEntries) {
            if (std::memcmp(p->m_cName.GetData(), cName.GetData(), CRESREF_SIZE) == 0) return p;
        }
        return nullptr;
    }

    CRITICAL_SECTION m_renderLock;
    std::list<CVidFont3dEntry*> m_lEntries;
    // Slot s stands for the CVIDFONT3D_TEXTURES names from VIDGL_TEXTURE_FIRST_GLYPH + s *
    // CVIDFONT3D_TEXTURES on. One built entry owns a whole slot, even if its glyphs fill a single
    // texture.
    BOOL m_aSlots[CVIDFONT3D_SLOTS] = {};
    // Counts up from 1 and takes no number back, so 0 can mean no entry in m_posFont3d and an old
    // number does not match a newer entry.
    DWORD m_nNextId = 1;
};

// Holds the lock for a scope, early returns included. Scopes nest, as when PrepareFont3d calls
// RegisterFont3d, which works because a critical section may be entered again by the thread that
// owns it. A copy would leave it once too often, hence the deleted operations.
class CRenderLock {
public:
    CRenderLock() { EnterCriticalSection(&CVidFont3dList::Get().m_renderLock); }
    ~CRenderLock() { LeaveCriticalSection(&CVidFont3dList::Get().m_renderLock); }
    CRenderLock(const CRenderLock&) = delete;
    CRenderLock& operator=(const CRenderLock&) = delete;
};

// Double-byte text is left out because the textures hold only frame 0 of each sequence and are
// looked up by a single byte.
BOOL GlyphTexturesOn() { return g_pTalvik != nullptr && g_pTalvik->cVideo.Is3dAccelerated() && !g_pTalvik->m_bDBCS; }

// Undoes the numbering of UploadFont3d: with eight textures to a slot, a first name 16 above
// VIDGL_TEXTURE_FIRST_GLYPH is slot 16 / 8 = 2. Names outside the glyph range give -1.
int SlotOf(const CVidFont3dEntry& e) {
    LONG nFirst = e.m_aTextures[0];
    if (nFirst < VIDGL_TEXTURE_FIRST_GLYPH) return -1;
    int nSlot = (nFirst - VIDGL_TEXTURE_FIRST_GLYPH) / CVIDFONT3D_TEXTURES;
    return nSlot < CVIDFONT3D_SLOTS ? nSlot : -1;
}

// Gives back the slot and the texture names of a built entry and deletes it.
void FreeEntry(CVidFont3dList& list, CVidFont3dEntry* p) {
    // An entry not loaded owns no slot: a failed upload has already given its slot back.
    if (p->m_bLoaded) {
        int nSlot = SlotOf(*p);
        if (nSlot >= 0) list.m_aSlots[nSlot] = FALSE;
        CVidMode* pMode = CVidMode::GetCurrentMode();
        for (LONG nTexture : p->m_aTextures) {
            if (nTexture != -1 && pMode != nullptr) pMode->QueueTextureDelete(static_cast<DWORD>(nTexture));
        }
    }
    delete p;
}

// Used for new entries and after a failed upload. Name, number and reference count are not
// touched, so a registered entry can be built at a later draw. CVIDFONT3D_ALL_GLYPHS as last glyph
// stays in place for the texture on which the font ends.
void ResetGlyphs(CVidFont3dEntry* p) {
    p->m_bLoaded = FALSE;
    for (int i = 0; i < CVIDFONT3D_TEXTURES; i++) {
        p->m_aTextures[i] = -1;
        p->m_aLastGlyph[i] = CVIDFONT3D_ALL_GLYPHS;
    }
    p->m_lWidths.clear();
    p->m_lPositions.clear();
    p->m_nGlyphCount = 0;
}

}  // namespace

// ---- Queries ---------------------------------------------------------------------

BOOL VidFont3dFindEntry(const CResRef& cName, CVidFont3dEntry* pCopy) {
    CRenderLock lock;
    CVidFont3dEntry* p = CVidFont3dList::Get().FindName(cName);
    if (p == nullptr) return FALSE;
    // Copied while the lock is held, so the caller can read its copy after another thread has
    // changed or freed the entry.
    if (pCopy != nullptr) *pCopy = *p;
    return TRUE;
}

int VidFont3dEntryCount() {
    CRenderLock lock;
    return static_cast<int>(CVidFont3dList::Get().m_lEntries.size());
}

int VidFont3dSlotsUsed() {
    CRenderLock lock;
    const CVidFont3dList& list = CVidFont3dList::Get();
    return static_cast<int>(std::count(list.m_aSlots, list.m_aSlots + CVIDFONT3D_SLOTS, TRUE));
}

// ---- Registration -------------------------------------------------------------------

int CVidFont::RegisterFont3d() {
    if (!GlyphTexturesOn()) return 1;
    CRenderLock lock;
    CVidFont3dList& list = CVidFont3dList::Get();
    CVidFont3dEntry* p = list.FindName(GetResRef());
    if (p != nullptr) {
        // A font registered twice keeps one registration.
        if (m_posFont3d == p->m_nId) return 3;
        p->m_nReferences++;
        m_posFont3d = p->m_nId;
        return 3;
    }
    p = new (std::nothrow) CVidFont3dEntry();
    if (p == nullptr) {
        m_posFont3d = 0;
        return 2;
    }
    p->m_nId = list.m_nNextId++;
    p->m_cName = GetResRef();
    p->m_nReferences = 1;
    p->m_nTextureWidth = p->m_nTextureHeight = 0;
    p->m_nLineHeight = p->m_nBaseline = 0;
    ResetGlyphs(p);
    list.m_lEntries.push_back(p);
    m_posFont3d = p->m_nId;
    return 1;
}

void CVidFont::UnregisterFont3d() {
    if (m_posFont3d == 0) return;
    CRenderLock lock;
    UnregisterFont3dLocked();
}

void CVidFont::UnregisterFont3dLocked() {
    CVidFont3dList& list = CVidFont3dList::Get();
    CVidFont3dEntry* p = list.Find(m_posFont3d);
    // Cleared before the result is looked at, so the font counts as unregistered on every path
    // below and a second call returns at once.
    m_posFont3d = 0;
    // The list may have been emptied since: nothing of it is left to give back.
    if (p == nullptr) return;
    if (--p->m_nReferences > 0) return;
    // Reached when the count falls to 0: of two fonts on one entry, the first to go leaves it at 1
    // and the textures stay. The entry leaves the list before it is deleted, so no lookup can meet
    // it.
    list.m_lEntries.remove(p);
    FreeEntry(list, p);
}

int CVidFont::PrepareFont3d(BOOL bDemanded) {
    if (!GlyphTexturesOn()) return 1;
    CRenderLock lock;
    int nRegistered = RegisterFont3d();
    // An entry that existed is not uploaded here; if it is still unbuilt, ReloadFont3d builds it
    // at the next draw.
    if (nRegistered == 3) return 1;
    if (nRegistered != 1) return 0;
    if (UploadFont3d(bDemanded) != 1) {
        // Takes back the registration made above. The entry is new and has one reference, so this
        // deletes it.
        UnregisterFont3dLocked();
        return 0;
    }
    return 1;
}

// Reference counts are ignored. Fonts keep their old numbers, which Find no longer knows, and have
// to register again to get textures.
void CVidFont::FreeAllFonts3d() {
    CRenderLock lock;
    CVidFont3dList& list = CVidFont3dList::Get();
    while (!list.m_lEntries.empty()) {
        CVidFont3dEntry* p = list.m_lEntries.front();
        list.m_lEntries.pop_front();
        FreeEntry(list, p);
    }
}

// ---- Building ------------------------------------------------------------------------

BOOL CVidFont::UploadGlyphTexture3d(DWORD nTexture, const BYTE* pImage) {
    CVideo& video = g_pTalvik->cVideo;
    GLuint nName = nTexture;
    // Deleting the name first makes the bind below start a fresh texture object; OpenGL ignores
    // names that do not exist.
    glsEntry.glDeleteTextures(1, &nName);
    CVidMode::CheckGL();
    glsEntry.glEnable(GL_TEXTURE_2D);
    CVidMode::CheckGL();
    video.BindTexture3d(nTexture);
    glsEntry.glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    CVidMode::CheckGL();
    // OpenGL's default minifying filter expects mipmaps, and a texture with only level 0 would
    // count as incomplete. GL_NEAREST needs none, and it keeps neighbouring glyphs in the image
    // from bleeding into each other.
    glsEntry.glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    CVidMode::CheckGL();
    glsEntry.glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    CVidMode::CheckGL();
    glsEntry.glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(video.m_nTextureFormat), CVIDFONT3D_TEXTURE_SIZE,
                          CVIDFONT3D_TEXTURE_SIZE, 0, GL_RGBA, GL_UNSIGNED_BYTE, pImage);
    CVidMode::CheckGL();
    return TRUE;
}

// The caller holds the lock and has set m_posFont3d, through which the entry is found.
int CVidFont::UploadFont3d(BOOL bDemanded) {
    CVidFont3dList& list = CVidFont3dList::Get();
    CVidFont3dEntry* p = m_posFont3d != 0 ? list.Find(m_posFont3d) : nullptr;
    if (p == nullptr || list.m_lEntries.empty()) return 2;
    int nSlot = -1;
    for (int i = 0; i < CVIDFONT3D_SLOTS && nSlot < 0; i++) {
        if (!list.m_aSlots[i]) nSlot = i;
    }
    if (nSlot < 0) return 2;
    if (!bDemanded && !DemandGlyphs()) return 2;
    list.m_aSlots[nSlot] = TRUE;
    const BOOL bDoubleSize = m_bDoubleSize;
    // The textures are laid out at single size; RenderString3d sends double-size fonts to the
    // fallback. The flag has to be put back on both ways out, here through fail and at the end.
    m_bDoubleSize = FALSE;
    auto fail = [&]() {
        list.m_aSlots[nSlot] = FALSE;
        ResetGlyphs(p);
        m_bDoubleSize = bDoubleSize;
        EndDraw();
        if (!bDemanded) ReleaseGlyphs();
        return 2;
    };

    p->m_nTextureWidth = p->m_nTextureHeight = CVIDFONT3D_TEXTURE_SIZE;
    // In 3D UsesGdi says no, so these are the heights of the code-2 and code-1 glyphs. TRUE is
    // passed because the glyphs are already held at this point.
    p->m_nLineHeight = GetLineHeight(TRUE);
    p->m_nBaseline = GetBaseline(TRUE);
    p->m_nGlyphCount = GetSequenceCount(TRUE);
    p->m_lWidths.assign(static_cast<size_t>(p->m_nGlyphCount), 0);
    p->m_lPositions.assign(static_cast<size_t>(p->m_nGlyphCount), POINT{0, 0});

    CResCell* pRes = m_resBam.GetRes();
    if (m_bPaletteOverride) {
        // The colour comes at draw time: the glyphs keep only their coverage.
        g_rgbPixelTable[0] = 0;
        // The palette index becomes the alpha of a white pixel: index 128 gives 0x80FFFFFF.
        // Modulating with the text colour then yields that colour at about half cover.
        for (DWORD i = 1; i < 256; i++) g_rgbPixelTable[i] = 0x00FFFFFFu | (i << 24);
    } else {
        m_cPalette.SetPalette(reinterpret_cast<const CVidPalEntry*>(pRes->GetPalette()), 256, CVidPalette::TYPE_NORMAL);
        m_cPalette.Realize(g_rgbPixelTable, 32, 0, nullptr, 255);
        m_cPalette.SetPalette(nullptr, 0, CVidPalette::TYPE_NORMAL);
    }

    const int T = CVIDFONT3D_TEXTURE_SIZE;
    std::vector<BYTE> lImage(static_cast<size_t>(T) * T * 4);
    const RECT rImage = {0, 0, T, T};
    const SHORT nSequence = m_nCurrentSequence;
    const SHORT nFrame = m_nCurrentFrame;
    int g = 0;
    for (int i = 0; i < CVIDFONT3D_TEXTURES && g < p->m_nGlyphCount; i++) {
        const DWORD nTexture = VIDGL_TEXTURE_FIRST_GLYPH + CVIDFONT3D_TEXTURES * nSlot + i;
        p->m_aTextures[i] = static_cast<LONG>(nTexture);
        // Without this the glyphs of the previous texture would remain in the next one.
        std::fill(lImage.begin(), lImage.end(), 0);
        int x = 0;
        int nBaseline = p->m_nBaseline;
        for (; g < p->m_nGlyphCount; g++) {
            m_nCurrentSequence = static_cast<SHORT>(g);
            m_nCurrentFrame = 0;
            if (!GetFrame(TRUE)) {
                m_nCurrentSequence = nSequence;
                m_nCurrentFrame = nFrame;
                return fail();
            }
            const int w = m_pFrame->nWidth;
            p->m_lWidths[static_cast<size_t>(g)] = w;
            // Starts a new row when the glyph does not fit: with T at 256, x = 250 and w = 10
            // would end at 260. At x = 0 there is nothing to gain, so a glyph wider than the
            // texture stays where it is.
            if (x > 0 && x + w > T) {
                x = 0;
                nBaseline += p->m_nLineHeight;
            }
            // A row that would reach past the texture's bottom starts the next
            // texture: a cell cut there would be read past the texture.
            if (nBaseline - p->m_nBaseline + p->m_nLineHeight > T && (x > 0 || nBaseline > p->m_nBaseline)) {
                p->m_aLastGlyph[i] = static_cast<BYTE>(g - 1);
                EndDraw();
                break;
            }
            // This is the top left of a cell one line high, not of the glyph's own box, so drawing
            // needs no centre: it copies the whole cell to the line's top.
            p->m_lPositions[static_cast<size_t>(g)] = {x, nBaseline - p->m_nBaseline};
            // Subtracting nCenterY sets the glyphs of a row on one baseline: with a baseline of 12
            // and a centre of 9, the glyph starts 3 rows down in its cell.
            DrawFetchedFrame3d(lImage.data(), T * 4, T, T, x, nBaseline - m_pFrame->nCenterY, rImage, FALSE);
            EndDraw();
            x += w;
        }
        UploadGlyphTexture3d(nTexture, lImage.data());
    }
    m_nCurrentSequence = nSequence;
    m_nCurrentFrame = nFrame;
    m_bDoubleSize = bDoubleSize;
    if (!bDemanded) ReleaseGlyphs();
    // Set only after the last upload, so a loaded entry has its textures, widths and positions in
    // place.
    p->m_bLoaded = TRUE;
    return 1;
}

// Searches by name, so a font that never registered can draw from an entry others keep.
// m_posFont3d is set because UploadFont3d looks there, but no reference is counted for it.
int CVidFont::ReloadFont3d() {
    CVidFont3dList& list = CVidFont3dList::Get();
    CVidFont3dEntry* p = list.FindName(GetResRef());
    if (p != nullptr) {
        m_posFont3d = p->m_nId;
        if (p->m_bLoaded || UploadFont3d(FALSE) == 1) return 3;
    }
    m_posFont3d = 0;
    return 2;
}

// ---- Drawing -----------------------------------------------------------------------------

int CVidFont::RenderString3d(const CString& sText, int x, int y, const RECT& rClip, DWORD dwFlags, BOOL bDemanded) {
    if (g_pTalvik == nullptr || !g_pTalvik->cVideo.Is3dAccelerated()) return 0;
    CRenderLock lock;
    const DWORD nHadPosition = m_posFont3d;
    if (m_bDoubleSize || !GlyphTexturesOn() || ReloadFont3d() != 3) {
        if (nHadPosition == 0) m_posFont3d = 0;
        return RenderStringFallback3d(sText, x, y, rClip, dwFlags, bDemanded);
    }
    CVidFont3dEntry* p = CVidFont3dList::Get().Find(m_posFont3d);
    // A font that had no registration goes back to 0, or its UnregisterFont3d would give up a
    // reference it never took. This has to follow the Find above, which still needs the number.
    if (nHadPosition == 0) m_posFont3d = 0;
    if (p == nullptr) return RenderStringFallback3d(sText, x, y, rClip, dwFlags, bDemanded);
    CVideo& video = g_pTalvik->cVideo;
    CVidMode* pMode = CVidMode::GetCurrentMode();

    glsEntry.glEnable(GL_TEXTURE_2D);
    CVidMode::CheckGL();
    glsEntry.glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    CVidMode::CheckGL();
    // With an override palette the texture holds white and coverage, so the colour comes in
    // through glColor4f. A tint alone modulates the glyphs' own colours, starting from white;
    // without either the texture is drawn as it is.
    if (m_bPaletteOverride || (dwFlags & 0x20000) != 0) {
        glsEntry.glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
        CVidMode::CheckGL();
        DWORD rgb = 0xFFFFFF;
        if (m_bPaletteOverride && pMode != nullptr) rgb = pMode->ApplyBrightnessCorrection(m_rgbForeground);
        float aColor[3];
        for (int c = 0; c < 3; c++) {
            float v = static_cast<float>((rgb >> (8 * c)) & 0xFF);
            // Scales as DrawGdi does, but in fractions: 255 with a tint of 128 is 127.5, which
            // becomes 0.5 once divided by 255.
            if (dwFlags & 0x20000) v = v * static_cast<float>((GetTintColor() >> (8 * c)) & 0xFF) / 256.0f;
            aColor[c] = v / 255.0f;
        }
        glsEntry.glColor4f(aColor[0], aColor[1], aColor[2], 1.0f);
        CVidMode::CheckGL();
    } else {
        glsEntry.glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
        CVidMode::CheckGL();
    }
    glsEntry.glEnable(GL_BLEND);
    CVidMode::CheckGL();
    glsEntry.glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    CVidMode::CheckGL();

    const int nTop = y - p->m_nBaseline;
    const int H = p->m_nLineHeight;
    const float fWidth = static_cast<float>(p->m_nTextureWidth);
    const float fHeight = static_cast<float>(p->m_nTextureHeight);
    // Skips the text when its line lies wholly above or below the clip.
    if (rClip.bottom >= nTop && nTop + H >= rClip.top) {
        const int n = sText.GetLength();
        int i = 0;
        int nPen = x;
        // Glyphs wholly left of the clip only move the pen.
        for (; i < n; i++) {
            int nGlyph = static_cast<BYTE>(sText[i]) - 1;
            if (nGlyph < 0 || nGlyph >= p->m_nGlyphCount) continue;
            int w = p->m_lWidths[static_cast<size_t>(nGlyph)];
            if (nPen + w >= rClip.left) break;
            nPen += w;
        }
        int nBound = -1;
        for (; i < n && nPen < rClip.right; i++) {
            int nGlyph = static_cast<BYTE>(sText[i]) - 1;
            if (nGlyph < 0 || nGlyph >= p->m_nGlyphCount) continue;
            int nTexture = -1;
            for (int t = 0; t < CVIDFONT3D_TEXTURES && nTexture < 0; t++) {
                // The textures hold rising ranges of glyphs, so the first whose last glyph reaches
                // nGlyph is the right one: with last glyphs 99 and 180, glyph 120 is in the
                // second.
                if (p->m_aTextures[t] != -1 && p->m_aLastGlyph[t] >= nGlyph) nTexture = p->m_aTextures[t];
            }
            if (nTexture < 0) continue;
            if (nTexture != nBound) {
                video.BindTexture3d(static_cast<DWORD>(nTexture));
                nBound = nTexture;
            }
            const int w = p->m_lWidths[static_cast<size_t>(nGlyph)];
            const POINT& pos = p->m_lPositions[static_cast<size_t>(nGlyph)];
            int x0 = nPen, x1 = nPen + w, y0 = nTop, y1 = nTop + H;
            int u0 = pos.x, u1 = pos.x + w, v0 = pos.y, v1 = pos.y + H;
            // One texel covers one pixel, so each cut moves the texture edge by the same amount.
            // With the pen at 95, a clip from 100, a width of 12 and pos.x of 40, the quad runs
            // from 100 to 107 and reads texels 45 to 52.
            if (x0 < rClip.left) {
                u0 += rClip.left - x0;
                x0 = rClip.left;
            }
            if (x1 > rClip.right) {
                u1 -= x1 - rClip.right;
                x1 = rClip.right;
            }
            if (y0 < rClip.top) {
                v0 += rClip.top - y0;
                y0 = rClip.top;
            }
            if (y1 > rClip.bottom) {
                v1 -= y1 - rClip.bottom;
                y1 = rClip.bottom;
            }
            if (x0 < x1 && y0 < y1) {
                const float s0 = static_cast<float>(u0) / fWidth, s1 = static_cast<float>(u1) / fWidth;
                const float t0 = static_cast<float>(v0) / fHeight, t1 = static_cast<float>(v1) / fHeight;
                // Corners go top left, bottom left, top right, bottom right, the order in which a
                // strip's two triangles fill the rectangle.
                glsEntry.glBegin(GL_TRIANGLE_STRIP);
                CVidMode::CheckGL();
                const float fx0 = static_cast<float>(x0) + VIDGL_PIXEL_OFFSET;
                const float fx1 = static_cast<float>(x1) + VIDGL_PIXEL_OFFSET;
                const float fy0 = static_cast<float>(y0) + VIDGL_PIXEL_OFFSET;
                const float fy1 = static_cast<float>(y1) + VIDGL_PIXEL_OFFSET;
                glsEntry.glTexCoord2f(s0, t0);
                glsEntry.glVertex3f(fx0, fy0, 0.0f);
                glsEntry.glTexCoord2f(s0, t1);
                glsEntry.glVertex3f(fx0, fy1, 0.0f);
                glsEntry.glTexCoord2f(s1, t0);
                glsEntry.glVertex3f(fx1, fy0, 0.0f);
                glsEntry.glTexCoord2f(s1, t1);
                glsEntry.glVertex3f(fx1, fy1, 0.0f);
                glsEntry.glEnd();
                CVidMode::CheckGL();
            }
            // The pen moves by the full width, however much of the glyph the clip cut away.
            nPen += w;
        }
    }
    glsEntry.glDisable(GL_BLEND);
    CVidMode::CheckGL();
    return 1;
}

int CVidFont::RenderStringFallback3d(const CString& sText, int x, int y, const RECT& rClip, DWORD dwFlags,
                                     BOOL bDemanded) {
    CResCell* pRes = m_resBam.GetRes();
    if (pRes == nullptr) return 0;
    if (!bDemanded && !DemandGlyphs()) return 0;
    BYTE bHeader = FALSE;
    if (!DemandHeader(&bHeader)) {
        if (!bDemanded) ReleaseGlyphs();
        return 0;
    }
    if (m_bPaletteOverride) {
        // In 3D an unforced SetColor only records the colours, so the gradient is brought up to
        // date here, when the cell path really needs it.
        if (m_cPalette.GetEntries() == nullptr || m_rgbForeground != m_rgbGradientForeground ||
            m_rgbBackground != m_rgbGradientBackground) {
            BuildGradient(m_rgbForeground, m_rgbBackground);
        }
    } else {
        m_cPalette.SetPalette(reinterpret_cast<const CVidPalEntry*>(pRes->GetPalette()), 256, CVidPalette::TYPE_NORMAL);
    }
    if (m_cPalette.GetEntries() != nullptr) {
        m_cPalette.Realize(g_rgbPixelTable, 32, dwFlags | CVIDIMG_TRANSPARENT, this, 255);
    }
    if (!m_bPaletteOverride) m_cPalette.SetPalette(nullptr, 0, CVidPalette::TYPE_NORMAL);
    const BOOL bFullWidth = g_pTalvik->cVideo.m_bBackwardsCompatible3d;
    int p = 0;
    WORD nSequence, nFrame;
    while (NextGlyph(sText, &p, &nSequence, &nFrame)) {
        const SCellFrame* pGlyph = Glyph(nSequence, nFrame);
        if (pGlyph == nullptr) continue;
        const int w = pGlyph->nWidth;
        const int h = pGlyph->nHeight;
        RECT rGlyph = {x, y - pGlyph->nCenterY, x + w, y - pGlyph->nCenterY + h};
        RECT rCut;
        // The size test keeps the clearing below within the scratch image. A larger glyph is not
        // drawn, but the pen still moves past it.
        if (IntersectRect(&rCut, &rGlyph, &rClip) && w <= CVIDIMG_SCRATCH_SIZE && h <= CVIDIMG_SCRATCH_SIZE) {
            // Clears only the part this glyph takes: rows of the full scratch width in the
            // compatible case, otherwise rows packed to the glyph. At 10 by 12 the packed form is
            // 480 bytes.
            size_t nClear =
                bFullWidth ? static_cast<size_t>(h) * CVIDIMG_SCRATCH_SIZE * 4 : static_cast<size_t>(w) * h * 4;
            std::memset(g_scratchRGBA, 0, nClear);
            m_nCurrentSequence = static_cast<SHORT>(nSequence);
            m_nCurrentFrame = static_cast<SHORT>(nFrame);
            RenderTiled3d(x + pGlyph->nCenterX, y, rClip, TRUE, dwFlags | CVIDIMG_TRANSPARENT);
        }
        x += w;
    }
    if (!bHeader) ReleaseHeader();
    if (!bDemanded) ReleaseGlyphs();
    return 1;
}

BOOL CVidFont::RenderStringCellsGL(const CString& sText, BYTE* pBuffer, LONG nPitch, int x, int y, const RECT& rClip,
                                   DWORD dwFlags, BOOL bDemanded) {
    VidBindFxTexture3d();
    BOOL bResult = RenderString(sText, pBuffer, nPitch, x, y, rClip, dwFlags, bDemanded);
    SetColor3d();
    return bResult;
}
