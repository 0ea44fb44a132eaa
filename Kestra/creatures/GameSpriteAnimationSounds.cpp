// The sounds an animation brings with it (swings, battle cry, pain, death,
// fidget, selection, fall), read from the sound settings document's section
// for the animation, and the channels of a creature's movement sounds.
#include <cstdlib>

#include "KestraTalvik.h"
#include "creatures/GameSprite.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "res/types/TkMemINI.h"

namespace {

// The keys in list order, and the flag each sets (-1: none).
struct SSoundKey {
    const char* szKey;
    const char* szFrameKey;
    int nFlag;
};
const SSoundKey SOUND_KEYS[CGameSprite::NUM_ANIMATION_SOUND_LISTS] = {
    {"att1", "att1frame", 0},       {"att2", "att2frame", -1},     {"att3", "att3frame", -1},
    {"att4", "att4frame", -1},      {"btlcry", "btlcryframe", 1},  {"damage", "damageframe", 2},
    {"death", "deathframe", 3},     {"fidget", "fidgetframe", 4},  {"selected", "selectedframe", 5},
    {"fall", "fallframe", 6},
};
constexpr int LIST_ATT1 = 0;
constexpr int LIST_ATT4 = 3;
// The lists grow by this many alternatives at a time.
constexpr size_t LIST_BLOCK = 10;

constexpr int CHANNEL_STEPS_PARTY = 18;
constexpr int CHANNEL_STEPS_OTHERS = 19;
constexpr int CHANNEL_ARMOR = 20;
constexpr int CHANNEL_CASTING = 15;

// Cuts the text before the first comma off s, both trimmed of blanks;
// FALSE when s has no comma.
BOOL TakeItem(CString& s, CString& sItem) {
    const int n = s.Find(',');
    if (n < 0) return FALSE;
    sItem = s.Left(n);
    s = s.Mid(n + 1);
    sItem.TrimLeft();
    sItem.TrimRight();
    s.TrimLeft();
    s.TrimRight();
    return TRUE;
}

// An optional sign and the leading digits; 0 without any. Values past the
// 32-bit range stop growing at its ends.
LONG FrameNumber(const CString& s) {
    const char* p = s;
    BOOL bNegative = FALSE;
    if (*p == '+' || *p == '-') bNegative = *p++ == '-';
    long long n = 0;
    for (; *p >= '0' && *p <= '9'; p++) {
        n = n * 10 + (*p - '0');
        if (n > 0x80000000LL) n = 0x80000000LL;
    }
    if (bNegative) n = -n;
    if (n > 0x7FFFFFFFLL) n = 0x7FFFFFFFLL;
    return static_cast<LONG>(n);
}

BOOL HasValue(const CMemINIEntry* pEntry) { return pEntry != nullptr && !pEntry->m_sValue.IsEmpty(); }

}  // namespace

void CGameSprite::ParseAnimationSoundList(const CString& sNameList, const CString& sFrameList,
                                          std::vector<CSpriteAnimationSound>& aList) {
    CString sNames = sNameList;
    CString sFrames = sFrameList;
    if (sNames.IsEmpty() || sNames[sNames.GetLength() - 1] != ',') sNames += ",";
    if (!sFrames.IsEmpty() && sFrames[sFrames.GetLength() - 1] != ',') sFrames += ",";
    while (!sNames.IsEmpty()) {
        CString sName;
        CString sFrame;
        // Every pass takes one comma off the names, so the loop ends.
        if (!TakeItem(sNames, sName)) break;
        if (!sFrames.IsEmpty()) TakeItem(sFrames, sFrame);
        if (sName.IsEmpty()) continue;
        if (aList.size() == aList.capacity()) aList.reserve(aList.size() + LIST_BLOCK);
        CSpriteAnimationSound cSound;
        cSound.m_sName = sName;
        cSound.m_nFrame = sFrame.IsEmpty() ? 0 : FrameNumber(sFrame);
        aList.push_back(cSound);
    }
}

void CGameSprite::ReadAnimationSoundEntry(const CMemINIEntry* pEntry, const CMemINIEntry* pFrameEntry, int nList) {
    if (pEntry == nullptr || nList < 0 || nList >= NUM_ANIMATION_SOUND_LISTS) return;
    ParseAnimationSoundList(pEntry->m_sValue, pFrameEntry != nullptr ? pFrameEntry->m_sValue : CString(),
                            m_animationSounds[nList]);
}

void CGameSprite::LoadAnimationSounds(CMemINI* pSettings) {
    for (BYTE& b : m_animationSoundFlags) b = 0;
    if (pSettings == nullptr) return;
    const CString sSection = m_animation.GetAnimationResRef(0);
    // The list is the one of the key asked for, however the document
    // spells the key: a flag never promises a list that stays empty.
    auto read = [&](int nList) {
        const SSoundKey& c = SOUND_KEYS[nList];
        CMemINIEntry* pEntry = pSettings->GetEntry(sSection, c.szKey);
        if (!HasValue(pEntry)) return FALSE;
        if (c.nFlag >= 0) m_animationSoundFlags[c.nFlag] = 1;
        ReadAnimationSoundEntry(pEntry, pSettings->GetEntry(sSection, c.szFrameKey), nList);
        return TRUE;
    };
    if (read(LIST_ATT1)) {
        for (int n = LIST_ATT1 + 1; n <= LIST_ATT4; n++) read(n);
    }
    for (int n = LIST_ATT4 + 1; n < NUM_ANIMATION_SOUND_LISTS; n++) read(n);
}

void CGameSprite::SetMovementSoundChannels() {
    CVntGame* pGame = Game();
    const BOOL bParty = pGame != nullptr && pGame->GetCharacterPortraitNum(m_id) != -1;
    const int nSteps = bParty ? CHANNEL_STEPS_PARTY : CHANNEL_STEPS_OTHERS;
    for (CSound& c : m_sndFootsteps) c.SetChannel(nSteps, m_pArea);
    for (CSound& c : m_sndArmor) c.SetChannel(CHANNEL_ARMOR, m_pArea);
    m_sndWalk.SetChannel(nSteps, m_pArea);
    m_sndCasting.SetChannel(CHANNEL_CASTING, m_pArea);
}
