/*
 * Takes the screenshot and party portraits that go with a saved game. Request only raises flags on
 * the game, and Take later acts on them, either drawing new pictures through Capture or moving
 * ones already waiting in the staging folder. Which way is taken depends on m_bSaveImagesPrepared
 * and m_bCaptureIntoSave, so the order in which these flags change matters. Playing alone without
 * 3D, pictures are staged first and moved afterwards; with 3D they can also be drawn straight into
 * the save's folder.
 */
#include "game/SavePictures.h"

#include "AfxFile.h"
#include "KestraTalvik.h"
#include "WinDebug.h"
#include "WinFiles.h"
#include "WinThread.h"
#include "areas/GameArea.h"
#include "creatures/CreatureFile.h"
#include "creatures/GameSprite.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "objects/GameObjectArray.h"
#include "video/TkVidMode.h"
#include "video/TkVidVnt.h"
#include "video/image/TkVidBitmap.h"

namespace {

constexpr WORD SCREENSHOT_SCALE = 5;
constexpr WORD PORTRAIT_SCALE = 2;
constexpr DWORD CAPTURE_SETTLE_MS = 100;
constexpr char STAGING_FOLDER[] = "default\\";
constexpr char SCREENSHOT_FILE[] = "QUORVEL.BMP";
constexpr char PORTRAIT_FILE[] = "PORTRT%d.BMP";
constexpr char NO_PORTRAIT[] = "NOPORTSM";

CString PortraitFile(int n) {
    CString s;
    s.Format(PORTRAIT_FILE, n);
    return s;
}

// Replaces a file already at the path. TRUE means that both the write and the close succeeded, and
// TakePortraits counts on this for its numbering.
BOOL WriteImage(const CString& sPath, const BYTE* pImage, DWORD nSize) {
    CFile cFile;
    if (cFile.Open(sPath, CFile::modeCreate | CFile::modeWrite)) {
        try {
            cFile.Write(pImage, nSize);
            cFile.Close();
            return TRUE;
        } catch (CFileException* pError) {
            // CFile throws its exception by pointer, so the handler must free it. Abort closes the
            // file without throwing again.
            pError->Delete();
            cFile.Abort();
        }
    }
    PlatformLog("Save pictures: %s cannot be written", static_cast<LPCSTR>(sPath));
    return FALSE;
}

// A staged picture goes into the save; one that is missing is skipped.
void MoveImage(const CString& sFrom, const CString& sTo) {
    // The source is deleted only after a successful copy, so a failed one leaves the staged
    // picture in place. FALSE lets the copy overwrite an older picture.
    if (CopyFileA(sFrom, sTo, FALSE)) DeleteFileA(sFrom);
}

}  // namespace

// A request into the save does nothing without 3D acceleration. A plain one without acceleration
// may block the caller until a frame is rendered, but not when pictures are already prepared.
void CSavePictures::Request(CVntGame& cGame, BOOL bIntoSave) {
    if (bIntoSave) {
        if (g_pKestraTalvik == nullptr || !g_pKestraTalvik->cVideo.m_b3dAccelerated) return;
        cGame.m_bCaptureSaveImages = TRUE;
        cGame.m_bCaptureIntoSave = 1;
        return;
    }
    cGame.m_bCaptureSaveImages = TRUE;
    cGame.m_bCaptureIntoSave = 0;
    if (g_pKestraTalvik == nullptr || g_pKestraTalvik->cVideo.m_b3dAccelerated) return;
    if (!cGame.m_bSaveImagesPrepared) {
        g_pKestraTalvik->m_bRenderRequested = TRUE;
        cGame.WaitForRender(TRUE);
    }
    // Set only after the wait: while it is FALSE, Take captures, and setting it sooner would send
    // Take to MoveStaged before anything new was staged.
    cGame.m_bSaveImagesPrepared = TRUE;
}

// TRUE means that a request was pending, not that a picture was made: Capture may have dropped it
// for want of an area.
BOOL CSavePictures::Take(CVntGame& cGame) {
    if (!cGame.m_bCaptureSaveImages) return FALSE;
    if (cGame.m_bSaveImagesPrepared && !cGame.m_bCaptureIntoSave) {
        MoveStaged(cGame);
    } else {
        Capture(cGame);
    }
    return TRUE;
}

void CSavePictures::MoveStaged(CVntGame& cGame) {
    const CString sStaged = cGame.GetSaveFolder() + STAGING_FOLDER;
    const CString sSave = cGame.GetSaveGameFolder();
    MoveImage(sStaged + SCREENSHOT_FILE, sSave + SCREENSHOT_FILE);
    for (int n = 0; n < CVNTGAME_MAX_CHARACTERS; n++) MoveImage(sStaged + PortraitFile(n), sSave + PortraitFile(n));
    cGame.m_bCaptureSaveImages = FALSE;
    cGame.m_bSaveImagesPrepared = FALSE;
}

void CSavePictures::Capture(CVntGame& cGame) {
    CGameArea* pArea = cGame.GetVisibleArea();
    // A missing g_pKestraTalvik also leaves pMode null, so the check below covers both and later
    // uses need no test.
    CVidMode* pMode = g_pKestraTalvik != nullptr ? g_pKestraTalvik->GetCurrentVideoMode() : nullptr;
    if (pArea == nullptr || !pArea->m_bLoaded || pMode == nullptr) {
        // Nothing to draw: the request is let go, so that no frame keeps it.
        cGame.m_bCaptureSaveImages = FALSE;
        return;
    }
    const CString sRootFolder = cGame.GetSaveFolder();
    CString sFolder = sRootFolder + STAGING_FOLDER;
    if (!PlaysAlone()) {
        sFolder = cGame.GetSaveGameFolder();
    } else if (g_pKestraTalvik->cVideo.m_b3dAccelerated) {
        if (cGame.m_bCaptureIntoSave) {
            sFolder = cGame.GetSaveGameFolder();
            cGame.m_bCaptureIntoSave = 0;
            // Nothing counts as staged after a capture into the save, so the next plain request
            // draws afresh instead of moving older files.
            cGame.m_bSaveImagesPrepared = FALSE;
        } else {
            cGame.m_bSaveImagesPrepared = TRUE;
        }
    }
    // The staging folder is the game's own and made when missing; a save's
    // folder exists once it is written, and pictures for one that does not
    // are not kept.
    const CString sStaging = sRootFolder + STAGING_FOLDER;
    if (sFolder == sStaging) {
        // CreateDirectoryA makes one level at a time, so the parent comes first. Left drops the
        // trailing backslash, and a folder that already exists just makes the call fail, which is
        // ignored.
        CreateDirectoryA(sRootFolder.Left(sRootFolder.GetLength() - 1), nullptr);
        CreateDirectoryA(sStaging.Left(sStaging.GetLength() - 1), nullptr);
    }

    // The lists are locked before the render section and unlocked after it, since lockRender ends
    // with the inner block.
    cGame.LockAreaLists(pArea);
    {
        CSingleLock lockRender(&pArea->m_critSectRender, TRUE);
        // The tick that was running when the save asked for its pictures
        // finishes before the area is drawn for them.
        Sleep(CAPTURE_SETTLE_MS);
        // The pointer belongs to the screen, not to the picture.
        const BOOL bPointerShown = pMode->m_bPointerShown.exchange(FALSE);
        const BOOL bPointerInside = pMode->m_bPointerInside.exchange(FALSE);
        // The request is used up before drawing, so a picture that fails is not tried again on the
        // next frame.
        cGame.m_bCaptureSaveImages = FALSE;
        // A fade-in asked of the next frame is the player's, not the
        // picture's: drawing the picture must not use it up.
        const BYTE bFadeIn = CGameArea::s_bFadeInOnce.exchange(0);
        pArea->Render(pMode, CVIDVNT_SURFACE_BACK);
        // Written back only when it was set, so that a fade-in requested during the drawing is not
        // overwritten with 0.
        if (bFadeIn != 0) CGameArea::s_bFadeInOnce = bFadeIn;
        BYTE* pImage = nullptr;
        DWORD nSize = 0;
        // The view as it lies on the screen.
        const RECT rScreen = {0, 0, g_nScreenWidth, g_nScreenHeight};
        RECT rShot;
        // Clips the view to the screen: one reaching to x 1024 on a screen 800 wide is cut at 800.
        // With no overlap there is no screenshot, and pImage stays null, which delete[] accepts.
        if (IntersectRect(&rShot, &pArea->m_cVantorel.m_rViewport, &rScreen) &&
            pMode->GetSurfaceBitmap(&pImage, CVIDVNT_SURFACE_BACK, rShot, &nSize, SCREENSHOT_SCALE)) {
            WriteImage(sFolder + SCREENSHOT_FILE, pImage, nSize);
        }
        delete[] pImage;
        TakePortraits(cGame, pMode, sFolder);
        // The earlier values return, not TRUE, so a pointer that was hidden stays hidden.
        pMode->m_bPointerInside = bPointerInside;
        pMode->m_bPointerShown = bPointerShown;
    }
    cGame.UnlockAreaLists(pArea);
    g_pKestraTalvik->cDimm.RemoveFromDirectoryList(cGame.GetSaveGameFolder(), FALSE);
}

// Each member's small portrait, in slot order, numbered as they are written.
void CSavePictures::TakePortraits(CVntGame& cGame, CVidMode* pMode, const CString& sFolder) {
    // Advances only after a successful write, so the numbers have no gaps: with slots 0, 2 and 3
    // filled, the files are numbered 0, 1 and 2.
    int n = 0;
    for (int i = 0; i < CVNTGAME_MAX_CHARACTERS; i++) {
        const LONG nId = cGame.m_aCharacters[i];
        if (nId == CGameObjectArray::INVALID_INDEX) continue;
        CGameObject* pObject = nullptr;
        if (cGame.m_cObjectArray.GetShareForDrawing(nId, &pObject) != CGameObjectArray::SUCCESS) continue;
        CResRef cPortrait;
        if (CGameSprite* pSprite = dynamic_cast<CGameSprite*>(pObject)) {
            cPortrait = CResRef(&pSprite->BaseStat(CGAMESPRITE_BASESTATS_PORTRAIT_SMALL));
        }
        // The share ends before the bitmap work, which needs only the portrait's name.
        cGame.m_cObjectArray.ReleaseShare(nId, CGameObjectArray::THREAD_SYNCH);
        CVidBitmap cBitmap(cPortrait, FALSE, 24);
        const WORD nBits = cPortrait.IsEmpty() ? 0 : cBitmap.GetBitCount(FALSE);
        if (nBits != 24 && nBits != 8) cBitmap.SetResRef(CResRef(NO_PORTRAIT), FALSE);
        SIZE cSize = {0, 0};
        if (!cBitmap.GetSize(&cSize, FALSE) || cSize.cx <= 0 || cSize.cy <= 0) continue;
        const RECT rPortrait = {0, 0, cSize.cx, cSize.cy};
        BYTE* pImage = nullptr;
        DWORD nSize = 0;
        if (cBitmap.Render(CVIDVNT_SURFACE_FX, 0, 0, rPortrait, 0, FALSE) &&
            pMode->GetSurfaceBitmap(&pImage, CVIDVNT_SURFACE_FX, rPortrait, &nSize, PORTRAIT_SCALE) &&
            WriteImage(sFolder + PortraitFile(n), pImage, nSize)) {
            n++;
        }
        delete[] pImage;
    }
}
