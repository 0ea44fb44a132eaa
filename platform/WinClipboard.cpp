/*
 * Keeps a text clipboard in one mutex-guarded state and exchanges it with SDL when the caller is
 * the window thread and video is running. A caller opens the clipboard, sets or gets blocks, then
 * closes it, which frees the blocks gathered meanwhile. Text set on another thread waits behind a
 * pending flag until the pump delivers it.
 */
#include "WinClipboard.h"

#include <SDL2/SDL.h>

#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "WinUtf8.h"
#include "WinWindowInternal.h"

// The handle is a plain pointer to this object. Once the owned flag is set, GlobalFree refuses the
// block and the clipboard deletes it.
struct CGlobalBlockTag {
    std::vector<BYTE> m_aBytes;
    int m_nLocks = 0;
    bool m_bOwnedByClipboard = false;
};

namespace {

struct CClipboardState {
    std::mutex m_mutex;
    // The text in the system code page, as last set or seen.
    std::string m_sText;
    // Kept apart from the text so that an empty string still counts as text.
    bool m_bHasText = false;
    // Set by other threads: the window thread hands m_sText to SDL.
    bool m_bPushPending = false;
    bool m_bOpen = false;
    std::thread::id m_idOpener;
    // Blocks the clipboard handed out or took, freed when it closes or
    // changes.
    std::vector<HGLOBAL> m_lOwned;
};

CClipboardState& State() {
    static CClipboardState s_state;
    return s_state;
}

bool SdlClipboardUsable() { return PlatformIsWindowThread() && SDL_WasInit(SDL_INIT_VIDEO) != 0; }

bool OpenedByCaller(const CClipboardState& s) { return s.m_bOpen && s.m_idOpener == std::this_thread::get_id(); }

// Deletes directly, since GlobalFree would refuse these blocks. Like the other helpers ending in
// Locked, it expects the caller to hold the mutex.
void FreeOwnedLocked(CClipboardState& s) {
    for (HGLOBAL h : s.m_lOwned) delete h;
    s.m_lOwned.clear();
}

// Reads SDL's clipboard into the copy (window thread).
void RefreshFromSdlLocked(CClipboardState& s) {
    // Text waiting to be pushed is newer than SDL's, and reading now would overwrite it.
    if (s.m_bPushPending) return;
    if (!SDL_HasClipboardText()) {
        s.m_sText.clear();
        s.m_bHasText = false;
        return;
    }
    char* szUtf8 = SDL_GetClipboardText();
    // A failed read keeps the earlier copy.
    if (szUtf8 == nullptr) return;
    s.m_sText = PlatformUtf8ToSystemText(szUtf8);
    s.m_bHasText = true;
    SDL_free(szUtf8);
}

void PushToSdlLocked(CClipboardState& s) {
    s.m_bPushPending = false;
    std::string sUtf8 = PlatformSystemTextToUtf8(s.m_sText);
    SDL_SetClipboardText(sUtf8.c_str());
}

}  // namespace

// ---------------------------------------------------------------------------
// Blocks

HGLOBAL GlobalAlloc(UINT /*uFlags*/, size_t nBytes) {
    HGLOBAL h = new (std::nothrow) CGlobalBlockTag();
    if (h == nullptr) return nullptr;
    try {
        // The bytes start as zero whatever the flags say; GetClipboardData relies on this for its
        // closing zero.
        h->m_aBytes.assign(nBytes, 0);
    } catch (...) {
        delete h;
        return nullptr;
    }
    return h;
}

LPVOID GlobalLock(HGLOBAL hMem) {
    if (hMem == nullptr) return nullptr;
    hMem->m_nLocks++;
    // A block of no bytes still gives a pointer, as the system's does.
    static BYTE s_bEmpty = 0;
    return hMem->m_aBytes.empty() ? &s_bEmpty : hMem->m_aBytes.data();
}

BOOL GlobalUnlock(HGLOBAL hMem) {
    if (hMem == nullptr || hMem->m_nLocks == 0) return FALSE;
    hMem->m_nLocks--;
    // After two locks, the first unlock answers TRUE and the second FALSE, so FALSE also marks the
    // normal last unlock.
    return hMem->m_nLocks > 0 ? TRUE : FALSE;
}

HGLOBAL GlobalFree(HGLOBAL hMem) {
    if (hMem == nullptr) return nullptr;
    if (hMem->m_bOwnedByClipboard) return hMem;
    delete hMem;
    return nullptr;
}

size_t GlobalSize(HGLOBAL hMem) { return hMem != nullptr ? hMem->m_aBytes.size() : 0; }

// ---------------------------------------------------------------------------
// The clipboard

BOOL OpenClipboard(HWND /*hWndNewOwner*/) {
    CClipboardState& s = State();
    std::lock_guard<std::mutex> lock(s.m_mutex);
    // Opening does not nest: a second call by the same thread is refused too.
    if (s.m_bOpen) return FALSE;
    s.m_bOpen = true;
    s.m_idOpener = std::this_thread::get_id();
    return TRUE;
}

BOOL CloseClipboard() {
    CClipboardState& s = State();
    std::lock_guard<std::mutex> lock(s.m_mutex);
    if (!OpenedByCaller(s)) return FALSE;
    s.m_bOpen = false;
    // Handles from GetClipboardData, and blocks given to SetClipboardData, end here; the text
    // itself stays in the state.
    FreeOwnedLocked(s);
    return TRUE;
}

BOOL EmptyClipboard() {
    CClipboardState& s = State();
    std::lock_guard<std::mutex> lock(s.m_mutex);
    if (!OpenedByCaller(s)) return FALSE;
    s.m_sText.clear();
    s.m_bHasText = false;
    return TRUE;
}

HGLOBAL SetClipboardData(UINT uFormat, HGLOBAL hMem) {
    CClipboardState& s = State();
    std::lock_guard<std::mutex> lock(s.m_mutex);
    if (!OpenedByCaller(s) || uFormat != CF_TEXT || hMem == nullptr) return nullptr;
    const std::vector<BYTE>& a = hMem->m_aBytes;
    // Stops at the block's end as well, so a closing zero is not required. The bytes 'a', 'b', 0,
    // 'c' give "ab".
    size_t n = 0;
    while (n < a.size() && a[n] != 0) n++;
    s.m_sText.assign(reinterpret_cast<const char*>(a.data()), n);
    s.m_bHasText = true;
    hMem->m_bOwnedByClipboard = true;
    s.m_lOwned.push_back(hMem);
    if (SdlClipboardUsable()) {
        PushToSdlLocked(s);
    } else {
        // Without SDL video there is nowhere to push, and a flag left set would make later
        // refreshes skip reading.
        s.m_bPushPending = SDL_WasInit(SDL_INIT_VIDEO) != 0;
    }
    return hMem;
}

HGLOBAL GetClipboardData(UINT uFormat) {
    CClipboardState& s = State();
    std::lock_guard<std::mutex> lock(s.m_mutex);
    if (!OpenedByCaller(s) || uFormat != CF_TEXT) return nullptr;
    if (SdlClipboardUsable()) RefreshFromSdlLocked(s);
    if (!s.m_bHasText) return nullptr;
    // The extra byte stays zero and ends the text: five characters make a block of six bytes.
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, s.m_sText.size() + 1);
    if (h == nullptr) return nullptr;
    memcpy(h->m_aBytes.data(), s.m_sText.data(), s.m_sText.size());
    h->m_bOwnedByClipboard = true;
    s.m_lOwned.push_back(h);
    return h;
}

BOOL IsClipboardFormatAvailable(UINT uFormat) {
    CClipboardState& s = State();
    std::lock_guard<std::mutex> lock(s.m_mutex);
    // Works without opening the clipboard; off the window thread the answer comes from the copy.
    if (SdlClipboardUsable()) RefreshFromSdlLocked(s);
    return uFormat == CF_TEXT && s.m_bHasText ? TRUE : FALSE;
}

void PlatformClipboardPump(bool bRefresh) {
    if (!SdlClipboardUsable()) return;
    CClipboardState& s = State();
    std::lock_guard<std::mutex> lock(s.m_mutex);
    // Pushing first clears the pending flag, which would otherwise make the refresh below return
    // at once.
    if (s.m_bPushPending) PushToSdlLocked(s);
    if (bRefresh) RefreshFromSdlLocked(s);
}

void PlatformClipboardReset() {
    CClipboardState& s = State();
    std::lock_guard<std::mutex> lock(s.m_mutex);
    // Frees the blocks whichever thread opened the clipboard, so no handle obtained earlier may be
    // used afterwards.
    FreeOwnedLocked(s);
    s.m_sText.clear();
    s.m_bHasText = false;
    s.m_bPushPending = false;
    s.m_bOpen = false;
    if (SdlClipboardUsable()) SDL_SetClipboardText("");
}
