// The sound of a swing: chosen as an attack animation begins, from the
// animation's own attack sounds, a few creature weapons, the weapon type's
// swing sounds or the creature's own sound set, never the same numbered
// sound twice in a row where there is a choice.
#include <cstdio>

#include "KestraTalvik.h"
#include "WinRandom.h"
#include "creatures/GameSprite.h"
#include "creatures/Item.h"
#include "strings/TkTlkTable.h"

namespace {

// Picks the name of the next attack sound and leaves it in the pending entry of
// m_animationSoundFrames. The sources are tried in order: the animation's own list, the creature
// weapon table, the stem for the item type, and last the creature's speech entry. The pending
// entry doubles as memory of the previous swing, which is how the random choices avoid a repeat. A
// silenced creature leaves it unchanged.
constexpr DWORD STATE_SILENCED = 0x1000;
constexpr int PENDING_ATTACK = 0;
constexpr int FLAG_ATTACK_SOUNDS = 0;
constexpr DWORD NO_STRING = 0xFFFFFFFF;

// nCount is how many numbered sounds the stem has, and bTwoDigits selects the numbering that
// SwingName writes.
struct SSwingStem {
    WORD nType;
    const char* szStem;
    int nCount;
    BOOL bTwoDigits;
};
const SSwingStem SWING_STEMS[] = {
    {15, "Ms", 5, TRUE},    {16, "Sm", 7, TRUE},    {17, "Sm", 7, TRUE},    {22, "Sm", 7, TRUE},
    {29, "Sm", 7, TRUE},    {18, "Slg", 5, TRUE},   {19, "Swd", 5, TRUE},   {20, "Swd", 5, TRUE},
    {57, "Swd", 5, TRUE},   {21, "Lg", 6, TRUE},    {25, "Lg", 6, TRUE},    {26, "Lg", 6, TRUE},
    {30, "Lg", 6, TRUE},    {44, "Lg", 6, TRUE},    {23, "Flal", 5, FALSE}, {24, "Fist", 3, FALSE},
    {28, "Fist", 3, FALSE}, {27, "Xbow", 5, FALSE},
};
const struct {
    const char* szWeapon;
    const char* szSound;
} CREATURE_WEAPON_SOUNDS[] = {
    {"WYVERN1", "WYVER05"}, {"WYVERN2", "WYVER06"}, {"WOLFWI1", "WWOLF07"}, {"WOLFWI2", "WWOLF06"}};

// n runs from 0 to nCount - 1. Two-digit names count from one, so "Sm" with n = 0 gives Sw_Sm01;
// the others count from zero, so "Fist" gives Sw_Fist0.
CString SwingName(const SSwingStem& c, int n) {
    char sz[16];
    if (c.bTwoDigits) {
        snprintf(sz, sizeof(sz), "Sw_%s%02d", c.szStem, n + 1);
    } else {
        snprintf(sz, sizeof(sz), "Sw_%s%d", c.szStem, n);
    }
    return CString(sz);
}

}  // namespace

void CGameSprite::ChooseAttackSound(const CItem* pWeapon, const CItem* pLauncher) {
    if ((m_derivedStats.m_generalState & STATE_SILENCED) != 0) return;
    CSpriteAnimationSound& cPending = m_animationSoundFrames[PENDING_ATTACK];
    const SHORT nSequence = m_nSequence;
    if (m_animationSoundFlags[FLAG_ATTACK_SOUNDS]) {
        // Sequences 11, 12 and 13 have lists of their own; any other uses the fourth. An empty
        // list falls through to the weapon's sounds.
        const int nList = nSequence == 11 ? 0 : nSequence == 12 ? 1 : nSequence == 13 ? 2 : 3;
        const std::vector<CSpriteAnimationSound>& a = m_animationSounds[nList];
        if (!a.empty()) {
            size_t n = static_cast<size_t>(static_cast<unsigned>(WinRand())) % a.size();
            // A repeat moves to the next entry and wraps: with 3 sounds, index 2 becomes 0. A
            // single sound wraps to itself.
            if (a[n].m_sName == cPending.m_sName) n = (n + 1) % a.size();
            // Copies the whole entry, so the animation's own frame is kept, unlike the named
            // sounds below, which get frame 0.
            cPending = a[n];
            return;
        }
    }
    CString sName;
    BOOL bSpecial = FALSE;
    if (pWeapon != nullptr) {
        for (const auto& c : CREATURE_WEAPON_SOUNDS) {
            if (pWeapon->GetResRef().IsEqualText(c.szWeapon)) {
                sName = c.szSound;
                bSpecial = TRUE;
            }
        }
    }
    if (!bSpecial) {
        // The launcher decides the type when there is one, not the item it fires.
        const CItem* pTyped = pLauncher != nullptr ? pLauncher : pWeapon;
        WORD nType = pTyped != nullptr ? pTyped->GetItemType() : 0;
        // No item, or an item of type 0, sounds like type 20, which has the "Swd" stem.
        if (nType == 0) nType = 20;
        for (const SSwingStem& c : SWING_STEMS) {
            if (c.nType != nType) continue;
            int n = static_cast<int>(static_cast<unsigned>(WinRand()) % static_cast<unsigned>(c.nCount));
            sName = SwingName(c, n);
            if (sName.CompareNoCase(cPending.m_sName) == 0) sName = SwingName(c, (n + 1) % c.nCount);
            break;
        }
        // Fists and types without a stem prefer the creature's own voice. Sequences 11, 12 and 13
        // read speech entries 40, 41 and 42; without a string there, the name chosen above stands.
        if ((sName.IsEmpty() || sName.Left(7).CompareNoCase("Sw_Fist") == 0) && nSequence >= 11 &&
            nSequence <= 13 && g_pKestraTalvik != nullptr) {
            const DWORD nRef = GetSpeechEntry(static_cast<SHORT>(40 + nSequence - 11));
            if (nRef != NO_STRING) {
                STR_RES cLine;
                g_pKestraTalvik->m_cTlkTable.Fetch(nRef, cLine);
                const CResRef cSound = cLine.cSound.m_resWave.GetResRef();
                // A line without a sound leaves the last swing's sound.
                if (cSound.IsEmpty()) return;
                sName = cSound.GetResRefString();
            }
        }
    }
    cPending.m_sName = sName;
    cPending.m_nFrame = 0;
}
