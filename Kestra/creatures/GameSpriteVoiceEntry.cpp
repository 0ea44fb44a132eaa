// A creature's voice line by its entry of the sound table, as a script or
// the party's reaction to a death asks for one, and how long it lasts: no
// kind, counters or frequency options are involved.
#include "KestraTalvik.h"
#include "creatures/GameSprite.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "screens/ScreenWorldDoor.h"
#include "strings/TkTlkTable.h"

namespace {

constexpr BYTE EA_PARTY = 2;
constexpr LONG ENTRY_DYING_FIRST = 36;
constexpr LONG ENTRY_DYING_LAST = 37;
constexpr DWORD COLOR_PARTY_TEXT = 0xD7C8A0;
constexpr DWORD COLOR_OTHER_TEXT = 0xBED7D7;
constexpr LONG LENGTH_MAX_UNITS = 300;

}  // namespace

void CGameSprite::PlayVoiceByIndex(LONG nEntry) {
    const int nChannel = GetVoiceChannel();
    if (!CanPlayVoice(nEntry == ENTRY_DYING_FIRST || nEntry == ENTRY_DYING_LAST)) return;
    if (nEntry < 0 || nEntry >= NUM_VOICE_STRINGS || g_pKestraTalvik == nullptr) return;
    STR_RES cLine;
    g_pKestraTalvik->m_cTlkTable.Fetch(GetSpeechEntry(static_cast<SHORT>(nEntry)), cLine);
    cLine.cSound.SetChannel(nChannel, m_pArea);
    // A sound set's file stands in for the line; its text is not the
    // table's, so none is shown.
    ApplySoundSet(static_cast<SHORT>(nEntry), cLine, FALSE);
    cLine.szText.TrimLeft();
    CVntGame* pGame = Game();
    const BOOL bHasSound = !cLine.cSound.m_resWave.GetResRef().IsEmpty();
    const BOOL bShow = !bHasSound || pGame == nullptr || pGame->m_cOptions.m_bSubtitles;
    const BOOL bPartyCharacter = m_typeAI.m_nEA == EA_PARTY;
    if (bHasSound) {
        if (!cLine.cSound.IsLooping()) cLine.cSound.SetKeepPlayingOnDestroy(TRUE);
        const BOOL bPlayed =
            bPartyCharacter ? cLine.cSound.Play(FALSE) : cLine.cSound.PlayAtPosition(m_pos.x, m_pos.y, 0, FALSE);
        if (bPlayed) SetSpeechTime(cLine.cSound);
    }
    if (!cLine.szText.IsEmpty() && bShow) {
        if (CScreenWorldDoor* pWorld = World()) {
            pWorld->DisplayTextColored(m_sName, cLine.szText, GetNameColor(),
                                       bPartyCharacter ? COLOR_PARTY_TEXT : COLOR_OTHER_TEXT, -1, FALSE);
        }
    }
}

LONG CGameSprite::GetVoiceEntryLength(LONG nEntry) {
    if (nEntry < 0 || nEntry >= NUM_VOICE_STRINGS || g_pKestraTalvik == nullptr) return 0;
    STR_RES cLine;
    g_pKestraTalvik->m_cTlkTable.Fetch(GetSpeechEntry(static_cast<SHORT>(nEntry)), cLine);
    ApplySoundSet(static_cast<SHORT>(nEntry), cLine, FALSE);
    if (cLine.cSound.m_resWave.GetResRef().IsEmpty()) return 0;
    const LONG n = static_cast<LONG>(cLine.cSound.GetDuration() / 33);
    return n < LENGTH_MAX_UNITS ? n : LENGTH_MAX_UNITS;
}
