// Volume fades: one node per fading handle, stepped every 40 ms by the fade
// step that soundServiceAll runs when it is due.
#include <vector>

#include "WinTime.h"
#include "sound/TkSoundLibInternal.h"

namespace {

void Unlink(FadeNode* p) {
    SSoundLibrary& g = g_cSoundLibrary;
    if (p->m_pPrevious != nullptr) p->m_pPrevious->m_pNext = p->m_pNext;
    if (p->m_pNext != nullptr) p->m_pNext->m_pPrevious = p->m_pPrevious;
    if (g.m_pFades == p) g.m_pFades = p->m_pNext;
    p->m_pPrevious = nullptr;
    p->m_pNext = g.m_pFreeFades;
    g.m_pFreeFades = p;
}

FadeNode* NodeOf(const SoundHandle* h) {
    for (FadeNode* p = g_cSoundLibrary.m_pFades; p != nullptr; p = p->m_pNext) {
        if (p->m_pHandle == h) return p;
    }
    return nullptr;
}

// What a fade that reached its target does once the walk is over.
struct SFinished {
    SoundHandle* m_pHandle;
    int m_nKind;
    int m_nTarget;
    int m_nStart;
};

}  // namespace

void SoundLeaveFades(SoundHandle* h) {
    FadeNode* p = NodeOf(h);
    if (p != nullptr) Unlink(p);
    h->m_dwState &= ~SOUND_STATE_FADING;
}

int soundFadeStart(SoundHandle* h, int nDurationMs, int nTarget, int nKind) {
    CSoundLibraryLock lock;
    SSoundLibrary& g = g_cSoundLibrary;
    if (!g.m_bFadeReady) return SoundSetError(SOUND_ERR_NOT_INITIALIZED);
    if (int n = SoundCheck(h)) return SoundSetError(n);
    FadeNode* p = NodeOf(h);
    if (p == nullptr) {
        p = g.m_pFreeFades;
        if (p != nullptr) {
            g.m_pFreeFades = p->m_pNext;
        } else {
            p = static_cast<FadeNode*>(SoundAlloc(sizeof(FadeNode)));
            if (p == nullptr) return SoundSetError(SOUND_ERR_NO_MEMORY);
        }
        p->m_pHandle = h;
        p->m_pPrevious = nullptr;
        p->m_pNext = g.m_pFades;
        if (g.m_pFades != nullptr) g.m_pFades->m_pPrevious = p;
        g.m_pFades = p;
    }
    p->m_nTarget = nTarget;
    p->m_nStart = p->m_nCurrent = soundGetVolume(h);
    p->m_nKind = nKind;
    // A duration below 1 ms would divide by zero; a step of 0 would never
    // reach its target and keep the fade (and whoever waits for its end)
    // going for ever: it moves by 1.
    const long long nTicks = static_cast<long long>(nDurationMs < 1 ? 1 : nDurationMs) * SOUND_FADE_PERIOD_MS;
    long long nStep = (static_cast<long long>(nTarget) - p->m_nStart) * 1000 / nTicks;
    if (nStep == 0 && nTarget != p->m_nStart) nStep = nTarget > p->m_nStart ? 1 : -1;
    p->m_nStep = static_cast<int>(nStep);
    h->m_dwState |= SOUND_STATE_FADING;
    if ((h->m_dwState & SOUND_STATE_PLAYING) == 0) soundPlay(h);
    if (!g.m_bFadeTimer) {
        g.m_bFadeTimer = TRUE;
        g.m_nNextFadeTick = GetTickCount() + SOUND_FADE_PERIOD_MS;
    }
    return SoundSetError(SOUND_ERR_NONE);
}

int soundFade(SoundHandle* h, int nDurationMs, int nTarget) {
    return soundFadeStart(h, nDurationMs, nTarget, SOUND_FADE_ONLY);
}

int soundFadeOut(SoundHandle* h, int nDurationMs, int nTarget) {
    return soundFadeStart(h, nDurationMs, nTarget, SOUND_FADE_STOP);
}

int soundFadePause(SoundHandle* h, int nDurationMs, int nTarget) {
    return soundFadeStart(h, nDurationMs, nTarget, SOUND_FADE_PAUSE);
}

int soundFadePauseAll(int nDurationMs, int nTarget) {
    CSoundLibraryLock lock;
    for (SoundHandle* h = g_cSoundLibrary.m_pHandles; h != nullptr; h = h->m_pNext) {
        soundFadePause(h, nDurationMs, nTarget);
    }
    return SoundSetError(SOUND_ERR_NONE);
}

BOOL soundFadeActive() {
    CSoundLibraryLock lock;
    return g_cSoundLibrary.m_pFades != nullptr;
}

void soundFadeTick() {
    CSoundLibraryLock lock;
    SSoundLibrary& g = g_cSoundLibrary;
    SoundBeginWalk();
    // First every step; the fades that arrive leave the list before anything
    // they cause (a pause, a release, a notify routine starting new sounds
    // and fades) can change it.
    std::vector<SFinished> aFinished;
    for (FadeNode* p = g.m_pFades; p != nullptr;) {
        FadeNode* pNext = p->m_pNext;
        const int nCurrent = p->m_nCurrent;
        const int nTarget = p->m_nTarget;
        const long long nAfter = static_cast<long long>(nCurrent) + p->m_nStep;
        if ((nCurrent <= nTarget && nTarget <= nAfter) || (nCurrent >= nTarget && nTarget >= nAfter)) {
            aFinished.push_back({p->m_pHandle, p->m_nKind, nTarget, p->m_nStart});
            p->m_pHandle->m_dwState &= ~SOUND_STATE_FADING;
            Unlink(p);
        } else {
            p->m_nCurrent = static_cast<int>(nAfter);
            soundSetVolume(p->m_pHandle, p->m_nCurrent);
        }
        p = pNext;
    }
    for (const SFinished& f : aFinished) {
        SoundHandle* h = f.m_pHandle;
        if (h->m_bDead) continue;
        if (f.m_nTarget == 0 && f.m_nKind == SOUND_FADE_PAUSE) {
            soundPause(h);
            soundSetVolume(h, f.m_nStart);
        } else if (f.m_nTarget == 0 && f.m_nKind == SOUND_FADE_STOP) {
            // A handle released here has told its end; it has no fade end to
            // tell.
            if (h->m_dwPlay & SOUND_PLAY_RELEASE_AT_END) {
                soundRelease(h);
                continue;
            }
            soundStop(h);
        }
        if (!h->m_bDead) SoundNotify(h, SOUND_NOTIFY_FADED);
    }
    if (g.m_pFades == nullptr) g.m_bFadeTimer = FALSE;
    SoundEndWalk();
}
