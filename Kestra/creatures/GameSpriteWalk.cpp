/*
 * Reads the world clock for a creature, logs a refusal once per cause, binds a sound to a wave,
 * and turns a sound's distance from the listener into a priority. The functions do not depend on
 * one another; the causes already logged are the one state kept between calls, guarded by a mutex.
 */
#include "creatures/GameSpriteWalk.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <set>
#include <string>

#include "KestraTalvik.h"
#include "WinDebug.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "sound/TkSound.h"


DWORD WalkGameTime() {
    CVntGame* pGame = Game();
    return pGame != nullptr ? pGame->m_worldTime.m_gameTime : 0;
}

BOOL WalkTimeRuns() {
    CVntGame* pGame = Game();
    return pGame != nullptr && pGame->m_worldTime.m_active;
}

void WalkLogOnce(const char* szCause, const char* szFormat, ...) {
    static std::mutex s_mutex;
    static std::set<std::string> s_causes;
    {
        std::lock_guard<std::mutex> lock(s_mutex);
        if (!s_causes.insert(szCause).second) return;
    }
    char szLine[256];
    va_list args;
    va_start(args, szFormat);
    vsnprintf(szLine, sizeof(szLine), szFormat, args);
    va_end(args);
    PlatformLog("%s", szLine);
}

BOOL BindSound(CSound& cSound, const CString& sName) {
    if (sName.IsEmpty()) {
        cSound.m_resWave.SetResRef(CResRef(), FALSE, FALSE);
        return FALSE;
    }
    const CResRef cName(sName);
    if (cSound.m_resWave.GetResRef().IsNotEqual(cName)) cSound.m_resWave.SetResRef(cName, TRUE, FALSE);
    return !cSound.m_resWave.GetResRef().IsNotEqual(cName) && !cName.IsEmpty();
}

BYTE SoundPriorityAt(LONG x, LONG y) {
    POINT ptListener = {0, 0};
    LONG z = 0;
    if (g_pKestraTalvik != nullptr) g_pKestraTalvik->cSoundMixer.GetListenerPosition(ptListener, z);
    const LONGLONG dx = ptListener.x - x;
    const LONGLONG dy = ptListener.y - y;
    // The fall is elliptical: 1280 across or 960 down gives a term of 6400 and priority 0. A sound
    // 800 to the side gives 640000 / 256 = 2500, a fall of 38, and priority 61.
    const LONGLONG nTerm = dx * dx / 256 + dy * dy / 144;
    const LONGLONG nFall = nTerm * 99 / 6400;
    return nFall >= 99 ? 0 : static_cast<BYTE>(99 - nFall);
}
