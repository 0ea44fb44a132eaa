// A creature's voice lines by kind: which entry of its sound table speaks
// (selection lines in turn with the rare ones after them, command lines by
// the option, battle cries held back by their countdown), its own sound set
// in place of the table, the animation's own cries, and where it is heard.
#include <cstring>

#include "KestraTalvik.h"
#include "WinRandom.h"
#include "base/TkAssert.h"
#include "creatures/GameSprite.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "messages/MessageHandler.h"
#include "messages/MessageParty.h"
#include "screens/ScreenWorldDoor.h"
#include "strings/TkTlkTable.h"

namespace {

// A run of neighbouring entries in the creature's sound table. nCount is the most a kind can use;
// GetVoiceCount cuts it down to what the creature really has. Kind 9, {15, 7}, covers entries 15
// to 21, and kind 10 shares them.
struct SVoiceRange {
    SHORT nFirst;
    SHORT nCount;
};
// Kinds 1 to 15.
const SVoiceRange VOICE_RANGES[16] = {{0, 0},  {0, 2},  {7, 2},  {9, 2},  {11, 2}, {2, 5},  {33, 3}, {36, 2},
                                      {13, 2}, {15, 7}, {15, 7}, {22, 7}, {29, 4}, {38, 2}, {40, 4}, {44, 20}};
// The same run as kind 12 in VOICE_RANGES, so the two must change together.
constexpr SHORT RARE_FIRST = 29;
constexpr SHORT RARE_COUNT = 4;
// Compared with <=, so the counter values 0 to 8 give nine selection lines before a rare one.
constexpr SHORT SELECTIONS_BEFORE_RARE = 8;
constexpr SHORT BATTLE_CRY_TICKS = 90;
constexpr BYTE EA_PARTY = 2;
constexpr BYTE VOICE_KIND_SELECTION = 9;
constexpr int CHANNEL_OTHERS_PAIN = 13;
constexpr int CHANNEL_OTHERS_SELECTION = 6;
constexpr LONG SPEECH_MAX_TICKS = 300;
// An animation's cry never sounds twice quite alike.
constexpr LONG CRY_PITCH_VARIANCE = 5;
constexpr LONG CRY_VOLUME_VARIANCE = 20;
// The flags and lists of the animation's own sounds.
constexpr int FLAG_BATTLE_CRY = 1;
// Flags index m_animationSoundFlags and lists index m_animationSounds, so one sound has a
// different number in each: damage is flag 2, list 5 and pending slot 1.
constexpr int FLAG_DAMAGE = 2;
constexpr int FLAG_SELECTED = 5;
constexpr int LIST_BATTLE_CRY = 4;
constexpr int LIST_DAMAGE = 5;
constexpr int LIST_SELECTED = 8;
constexpr int PENDING_DAMAGE = 1;
constexpr WORD RESOURCE_TYPE_SOUND = 4;

// PlayVoice plays these kinds without a position, whoever speaks.
BOOL IsSelectionKind(BYTE nKind) { return nKind == 9 || nKind == 10 || nKind == 12; }

}  // namespace

// Builds the reference byte by byte, lowest byte first, so neither alignment nor the machine's
// byte order matters. nEntry isn't checked here: callers must keep it from 0 to NUM_VOICE_STRINGS
// - 1. Entry 15 starts 60 bytes into the table.
DWORD CGameSprite::GetSpeechEntry(SHORT nEntry) const {
    const BYTE* p = m_baseStats + (CGAMESPRITE_BASESTATS_SPEECH - CGAMESPRITE_BASESTATS_FILE_OFFSET) + 4 * nEntry;
    return static_cast<DWORD>(p[0]) | static_cast<DWORD>(p[1]) << 8 | static_cast<DWORD>(p[2]) << 16 |
           static_cast<DWORD>(p[3]) << 24;
}

// Counts usable entries from nFirst up to the first one that is 0 or 0xFFFFFFFF, so whatever
// follows a gap is not reached. Callers may then take any offset below the result without meeting
// an empty entry. With a sound set the table's contents don't matter and the full range counts.
SHORT CGameSprite::GetVoiceCount(SHORT nFirst, SHORT nCount) const {
    if (!m_soundSet.IsEmpty()) return nCount;
    SHORT n = 0;
    while (n < nCount && nFirst + n < NUM_VOICE_STRINGS) {
        const DWORD nRef = GetSpeechEntry(static_cast<SHORT>(nFirst + n));
        if (nRef == 0xFFFFFFFF || nRef == 0) break;
        n++;
    }
    return n;
}

BOOL CGameSprite::CanPlayVoice(BOOL bAllowDead) {
    if (!m_bActiveBySchedule || !m_bActive || !m_bPresenceAllowed) return FALSE;
    CVntGame* pGame = Game();
    // A cutscene skips all the checks below, but not the schedule and presence checks above.
    if (pGame != nullptr && pGame->m_bCutScene) return TRUE;
    if (GetDeactivated() == 1) return FALSE;
    const DWORD nState = m_derivedStats.m_generalState;
    if ((nState & 0x1000) != 0) return FALSE;
    const WORD nAnimation = m_animation.GetAnimationId();
    if ((nState & 0x1) != 0 && !(nAnimation >= 0x4400 && nAnimation <= 0x4FFF)) return FALSE;
    // bAllowDead lifts only these three bits; the other state checks still silence the creature.
    // PlayVoice sets it for kind 7 alone.
    if (!bAllowDead && (nState & (0x800 | 0x80 | 0x40)) != 0) return FALSE;
    if ((nState & 0x20) != 0) return FALSE;
    // While the countdown runs, only the exclusive actor may speak.
    if (pGame != nullptr && pGame->m_nExclusiveActorCountdown > 0 && pGame->m_nExclusiveActorId != m_id) {
        return FALSE;
    }
    if (m_bTalkWaitAllowed == 0) return FALSE;
    return (nState & 0x2000) == 0;
}

// Returns -1 when the creature has no usable entry, which also keeps the modulo from dividing by
// zero. With three usable entries, kind 5 gives 2, 3 or 4. nKind must already be a valid index.
SHORT CGameSprite::RandomVoiceEntry(BYTE nKind) const {
    const SVoiceRange& r = VOICE_RANGES[nKind];
    const SHORT n = GetVoiceCount(r.nFirst, r.nCount);
    if (n == 0) return -1;
    return static_cast<SHORT>(r.nFirst + WinRand() % n);
}

// Picks an entry without asking the sound options or the battle cry countdown. The result is
// unsigned and can't say "none", so a kind without usable entries gives its first entry. For kind
// 9 the call moves the creature's selection counters on.
BYTE CGameSprite::ChooseVoiceEntry(BYTE nKind) {
    if (nKind < 2 || nKind > 15) {
        AssertionFailed(__LINE__, "ObjCreature", "FALSE", nullptr);
        return 0;
    }
    // The world screen times the line before it is played: the rare line
    // it takes starts the selection lines afresh.
    if (nKind == 9) return static_cast<BYTE>(NextSelectionEntry(TRUE));
    const SVoiceRange& r = VOICE_RANGES[nKind];
    const SHORT n = GetVoiceCount(r.nFirst, r.nCount);
    if (n == 0) return static_cast<BYTE>(r.nFirst);
    return static_cast<BYTE>(r.nFirst + WinRand() % n);
}

// Nine selection lines in turn, then the rare lines one a call until each
// usable one has been heard.
SHORT CGameSprite::NextSelectionEntry(BOOL bRareStartsAfresh) {
    // The counters live in the creature and are changed through these references: the place in the
    // selection turn, the lines spoken since the last rare run, and the next rare line.
    SHORT& nIndex = m_anVoiceCounters[0];
    SHORT& nCount = m_anVoiceCounters[1];
    SHORT& nRare = m_anVoiceCounters[2];
    // With three usable lines, nine calls give 15, 16, 17 three times over; nCount is then 9 and
    // the next call takes a rare line.
    if (nCount <= SELECTIONS_BEFORE_RARE) {
        const SHORT n = GetVoiceCount(15, 7);
        const SHORT nEntry = static_cast<SHORT>(n < 1 ? 15 : 15 + nIndex % n);
        nIndex++;
        nCount++;
        return nEntry;
    }
    const SHORT nEntry = static_cast<SHORT>(RARE_FIRST + nRare);
    nRare++;
    // Until this resets nCount, it stays above the limit and later calls keep taking rare lines.
    // With two usable ones, the calls give 29, then 30, then return to entry 15.
    if (nRare >= GetVoiceCount(RARE_FIRST, RARE_COUNT)) {
        nRare = 0;
        nCount = 0;
    }
    // Here one rare line is enough to return to the selection lines. nRare keeps its place, so the
    // next rare turn goes on with the following line.
    if (bRareStartsAfresh) nCount = 0;
    nIndex = 0;
    return nEntry;
}

void CGameSprite::PlayVoiceToTarget(CGameSprite* pTarget) {
    if (pTarget == nullptr) return;
    if (g_pKestraTalvik == nullptr || !SessionOpen()) {
        // bForce stays FALSE, so the target's line still depends on the selection sounds option.
        pTarget->PlayVoice(VOICE_KIND_SELECTION, TRUE, TRUE, FALSE);
        return;
    }
    // The target's controller plays it, so every machine hears the same
    // line from the same counters.
    g_pKestraTalvik->m_cMessageHandler.AddMessage(
        new CMessagePlayVoiceKind(VOICE_KIND_SELECTION, TRUE, TRUE, pTarget->GetId(), GetId()), FALSE);
}

// Creatures outside the party share one countdown, the world screen's, so
// that a crowd of foes does not shout all at once.
BOOL CGameSprite::TakeBattleCryTurn() {
    // Asking also takes the turn: TRUE starts the creature's own countdown, so call this only when
    // a cry is to follow.
    CVntGame* pGame = Game();
    CScreenWorldDoor* pWorld = World();
    if (pWorld != nullptr && (pGame == nullptr || pGame->GetCharacterPortraitNum(GetId()) < 0)) {
        if (pWorld->m_nVoiceCooldown > 0) return FALSE;
        pWorld->m_nVoiceCooldown = CScreenWorldDoor::FOE_CRY_TICKS;
    }
    if ((pGame != nullptr && pGame->m_cOptions.m_nAttackSounds == 0) || m_nBattleCryCountdown > 0) return FALSE;
    m_nBattleCryCountdown = BATTLE_CRY_TICKS;
    return TRUE;
}

// Returns the entry to speak, or -1 for silence. Choosing can advance counters, start the battle
// cry countdown or clear m_bJustSelected, so call it once for each line wanted.
SHORT CGameSprite::ChooseVoiceLine(BYTE nKind, BOOL bForce) {
    CVntGame* pGame = Game();
    switch (nKind) {
        case 1: case 2: case 3: case 4: case 6: case 7: case 8: case 10: case 12: case 13: case 15:
            return RandomVoiceEntry(nKind);
        case 5:
            return TakeBattleCryTurn() ? RandomVoiceEntry(nKind) : -1;
        case 9: {
            const LONG nOption = pGame != nullptr ? pGame->m_cOptions.m_nSelectionSoundsFrequency : 3;
            // Option 3 speaks every time, option 2 about once in five, other values only when
            // forced. A silent call returns before the counters move, so no line of the turn is
            // lost.
            const BOOL bSpeak = bForce || nOption == 3 || (nOption == 2 && WinRand() % 5 == 0);
            if (!bSpeak) return -1;
            return NextSelectionEntry(FALSE);
        }
        case 11: {
            const LONG nOption = pGame != nullptr ? pGame->m_cOptions.m_nCommandSoundsFrequency : 3;
            // With option 2 only the first command after a selection is answered, since speaking
            // clears the flag.
            const BOOL bSpeak = bForce || nOption == 3 || (nOption == 2 && m_bJustSelected);
            if (!bSpeak) return -1;
            m_bJustSelected = FALSE;
            return RandomVoiceEntry(nKind);
        }
        case 14:
            // Shares the creature's countdown with kind 5, so either holds back the other for 90
            // ticks. The world screen's cooldown and the attack sounds option play no part here.
            if (m_nBattleCryCountdown > 0) return -1;
            m_nBattleCryCountdown = BATTLE_CRY_TICKS;
            return RandomVoiceEntry(nKind);
        default:
            AssertionFailed(__LINE__, "ObjCreature", "FALSE", nullptr);
            return -1;
    }
}

BOOL CGameSprite::PlayAnimationCry(int nList) {
    const std::vector<CSpriteAnimationSound>& a = m_animationSounds[nList];
    if (a.empty()) return TRUE;
    STR_RES cLine;
    cLine.cSound.m_resWave.SetResRef(CResRef(a[WinRand() % a.size()].m_sName), TRUE, TRUE);
    cLine.cSound.m_nPitchVariance = CRY_PITCH_VARIANCE;
    cLine.cSound.m_nVolumeVariance = CRY_VOLUME_VARIANCE;
    cLine.cSound.SetChannel(GetVoiceChannel(), m_pArea);
    // cLine ends with this method; without this the cry would not outlast it.
    if (!cLine.cSound.IsLooping()) cLine.cSound.SetKeepPlayingOnDestroy(TRUE);
    cLine.cSound.PlayAtPosition(m_pos.x, m_pos.y, 0, FALSE);
    return TRUE;
}

void CGameSprite::PlayVoice(BYTE nKind, BOOL bShowText, BOOL bSetSpeechTime, BOOL bForce) {
    if (nKind == 0 || nKind > 15) {
        AssertionFailed(__LINE__, "ObjCreature", "FALSE", nullptr);
        return;
    }
    const int nChannel = GetVoiceChannel();
    if (!CanPlayVoice(nKind == 7)) return;
    // The animation's own cries come before the sound table.
    if (nKind == 6 && m_animationSoundFlags[FLAG_DAMAGE]) {
        const std::vector<CSpriteAnimationSound>& a = m_animationSounds[LIST_DAMAGE];
        if (!a.empty()) {
            const CSpriteAnimationSound& c = a[WinRand() % a.size()];
            m_animationSoundFrames[PENDING_DAMAGE].m_sName = c.m_sName;
            m_animationSoundFrames[PENDING_DAMAGE].m_nFrame = c.m_nFrame;
        }
        return;
    }
    if (nKind == 9 && m_animationSoundFlags[FLAG_SELECTED]) {
        PlayAnimationCry(LIST_SELECTED);
        return;
    }
    if (nKind == 5 && m_animationSoundFlags[FLAG_BATTLE_CRY]) {
        if (TakeBattleCryTurn()) PlayAnimationCry(LIST_BATTLE_CRY);
        return;
    }
    const SHORT nEntry = ChooseVoiceLine(nKind, bForce);
    // Catches the -1 for silence and keeps GetSpeechEntry within the table. ApplySoundSet relies
    // on the pointer check too, as it uses g_pKestraTalvik without testing it.
    if (nEntry < 0 || nEntry >= NUM_VOICE_STRINGS || g_pKestraTalvik == nullptr) return;
    STR_RES cLine;
    g_pKestraTalvik->m_cTlkTable.Fetch(GetSpeechEntry(nEntry), cLine);
    CVntGame* pGame = Game();
    const BOOL bParty = pGame != nullptr && pGame->GetCharacterPortraitNum(m_id) != -1;
    const BOOL bPain = nKind == 1 || nKind == 6 || nKind == 7 || nKind == 8;
    const void* pArea = m_pArea;
    int nLineChannel = nChannel;
    if (bPain || IsSelectionKind(nKind)) {
        if (bParty) {
            // Without an area, a party member's pain and selection lines aren't tied to the place
            // where the member stands.
            pArea = nullptr;
        } else {
            nLineChannel = bPain ? CHANNEL_OTHERS_PAIN : CHANNEL_OTHERS_SELECTION;
        }
    }
    cLine.cSound.SetChannel(nLineChannel, pArea);
    cLine.szText.TrimLeft();
    // Must follow the fetch, because it replaces the text and sound just read from the table.
    ApplySoundSet(nEntry, cLine, TRUE);

    BOOL bPlayed = FALSE;
    if (!cLine.cSound.m_resWave.GetResRef().IsEmpty()) {
        // These creatures play from the local line, so it must be allowed to outlive this call.
        // Others speak through m_sndVoice, one line at a time: a different line cuts off the
        // current one, while the same line is left to finish.
        if (m_typeAI.m_nEA == EA_PARTY) {
            if (!cLine.cSound.IsLooping()) cLine.cSound.SetKeepPlayingOnDestroy(TRUE);
            bPlayed = cLine.cSound.Play(FALSE);
            if (bPlayed && bSetSpeechTime) SetSpeechTime(cLine.cSound);
        } else if (!(m_sndVoice.IsPlaying() &&
                     !m_sndVoice.m_resWave.GetResRef().IsNotEqual(cLine.cSound.m_resWave.GetResRef()))) {
            m_sndVoice.Stop();
            m_sndVoice.m_resWave.SetResRef(cLine.cSound.m_resWave.GetResRef(), TRUE, TRUE);
            if (pArea != nullptr && !IsSelectionKind(nKind)) {
                m_sndVoice.SetChannel(nLineChannel, m_pArea);
                bPlayed = m_sndVoice.PlayAtPosition(m_pos.x, m_pos.y, 0, FALSE);
            } else {
                m_sndVoice.SetChannel(nLineChannel, nullptr);
                bPlayed = m_sndVoice.Play(FALSE);
            }
            if (bPlayed && bSetSpeechTime) SetSpeechTime(m_sndVoice);
        }
    }
    const BOOL bSubtitles = pGame == nullptr || pGame->m_cOptions.m_bSubtitles;
    // The text doesn't depend on bPlayed, so a line without sound is still shown.
    if (!cLine.szText.IsEmpty() && bShowText && bSubtitles) {
        if (CScreenWorldDoor* pWorld = World()) {
            pWorld->DisplayTextColored(m_sName, cLine.szText, GetNameColor(), GetNameColor(), -1, FALSE);
        }
    }
}

void CGameSprite::SetSpeechTime(CSound& cSound) {
    // A duration of 6600 gives 100 ticks; from 19800 upwards the limit of 300 holds.
    const LONG n = static_cast<LONG>(cSound.GetDuration() / 33 / 2);
    m_nSpeechCountdown = n < SPEECH_MAX_TICKS ? n : SPEECH_MAX_TICKS;
}

void CGameSprite::ApplySoundSet(SHORT nEntry, STR_RES& cLine, BOOL bText) {
    if (m_soundSet.IsEmpty()) return;
    CVntGame* pGame = Game();
    if (pGame == nullptr) return;
    // The name may fill the whole array without a closing zero, so its length is bounded by the
    // array's size.
    CString sFolder(m_soundSetValues, static_cast<int>(strnlen(m_soundSetValues, sizeof(m_soundSetValues))));
    if (bText) {
        const LONG nRef = pGame->m_cRuleTables.GetCharacterStringIndex(sFolder, nEntry);
        // An index of -1 keeps the table's text; a known index whose text can't be fetched leaves
        // the line empty.
        if (nRef != -1) {
            CString sText;
            cLine.szText = g_pKestraTalvik->FetchText(nRef, sText) ? sText : CString();
        }
    }
    CString sSuffix;
    const LONG nOnlyWhereKnown = pGame->m_cRuleTables.GetSoundKindCount(sSuffix, static_cast<BYTE>(nEntry));
    const CResRef cFile(m_soundSet.GetResRefString() + sSuffix);
    // For such entries the file must be in the key table. If it isn't, the sound already in cLine
    // stays.
    if (nOnlyWhereKnown != 0 && g_pKestraTalvik->cDimm.m_cKeyTable.FindKey(cFile, RESOURCE_TYPE_SOUND, FALSE) == nullptr) return;
    cLine.cSound.m_resWave.SetResRef(cFile, TRUE, TRUE);
    // The caller wanted no text from the set, and the table's words belong to the sound just
    // replaced.
    if (!bText) cLine.szText.Empty();
}
