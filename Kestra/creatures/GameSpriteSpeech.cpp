// What a creature's spoken lines need of it: the name they are shown under,
// the colour of that name and the mixer channel its voice takes; and a
// spoken string shown and heard at the creature.
#include "KestraTalvik.h"
#include "creatures/GameSprite.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "screens/ScreenWorldDoor.h"
#include "script/AIObjectAccess.h"
#include "strings/TkTlkTable.h"

// Red in the low byte, blue in the third. The later entries are pale, so
// that a name stays readable over the dark message panel.
const DWORD g_nameColorTable[CGameSprite::NAME_COLOR_COUNT] = {
    0x7B7174, 0x4F7DA2, 0x6ABCED, 0xE485F2, 0xE0F285, 0x85C0F2, 0xF285A0, 0x85F289, 0xA985F2, 0xF2C985, 0x85F2E9,
    0xF285DB, 0xBBF285, 0x859BF2, 0xF28E85, 0x85F2AE, 0xCE85F2, 0xF2ED85, 0x85D6F2, 0xF285B6, 0x97F285, 0x9385F2,
    0xF2B285, 0x85F2D2, 0xF285F1, 0x00FCFF, 0x85B2F2, 0xF28592, 0x85F297, 0xB785F2, 0xF2D785, 0x85EDF2, 0xF285CD,
    0xADF285, 0x858DF2, 0xF29C85, 0x85F2BC, 0xDC85F2, 0xE8F285, 0x85C8F2, 0xF285A9, 0x89F285, 0xA185F2, 0xF2C085,
    0x85F2E0, 0xF285E3, 0xC4F285, 0x85A4F2, 0xF28585, 0x85F2A5, 0xC585F2, 0xF2E585, 0x85DFF2, 0xF285BF, 0x9FF285,
    0x8A85F2, 0xF2AA85, 0x85F2CA, 0xE985F2, 0xDAF285, 0x85BAF2, 0xF2859B, 0x85F28F, 0xAF85F2, 0xF2CE85, 0x85F2EE,
    0xF285D6, 0xB6F285, 0x8596F2, 0xF29385, 0x85F2B3, 0xD385F2, 0xF1F285, 0x85D1F2, 0xFFFFFF, 0x91F285, 0x0000FF,
    0x00FF00, 0xFA0000, 0xF285EC, 0xCCF285, 0x85ACF2, 0xF2858D, 0x85F29D, 0xBC85F2, 0xF2DC85, 0x85E7F2, 0xF285C8,
    0xA8F285, 0x8588F2, 0xF2A185, 0x85F2C1, 0xE185F2, 0xE3F285, 0x85C3F2, 0xF285A3, 0x85F286, 0xA685F2, 0xF2C685,
    0x85F2E6, 0xF285DE, 0xBEF285, 0x859FF2, 0xF28B85, 0x85F2AB, 0xCA85F2, 0xF2EA85, 0x85DAF2, 0xF285BA, 0x9AF285,
    0x8F85F2, 0xF2AF85, 0x85F2CF, 0xEF85F2, 0x3D6897,
};

namespace {

constexpr SHORT VOICE_CHANNEL_FIRST_MEMBER = 7;
constexpr SHORT VOICE_CHANNEL_OTHERS = 13;
constexpr LONG NAME_NONE = -1;
// Spoken strings share the channel of the body's own sounds.
constexpr int SPEECH_CHANNEL = 14;
// An unnamed party member's reference: this minus its character slot.
constexpr LONG NAME_PARTY_TOKEN = -2;

}  // namespace

LONG CGameSprite::GetLongName() const {
    const BYTE* p = m_baseStats;
    return static_cast<LONG>(static_cast<DWORD>(p[0]) | static_cast<DWORD>(p[1]) << 8 |
                             static_cast<DWORD>(p[2]) << 16 | static_cast<DWORD>(p[3]) << 24);
}

LONG CGameSprite::GetNameRef() const {
    const LONG nStrRef = GetLongName();
    if (nStrRef != NAME_NONE) return nStrRef;
    CVntGame* pGame = Game();
    const int nSlot = pGame != nullptr ? pGame->GetCharacterSlotNum(m_id) : -1;
    return nSlot >= 0 ? NAME_PARTY_TOKEN - nSlot : NAME_PARTY_TOKEN;
}

SHORT CGameSprite::GetVoiceChannel() const {
    CVntGame* pGame = Game();
    const int nPortrait = pGame != nullptr ? pGame->GetCharacterPortraitNum(m_id) : -1;
    return nPortrait >= 0 ? static_cast<SHORT>(VOICE_CHANNEL_FIRST_MEMBER + nPortrait) : VOICE_CHANNEL_OTHERS;
}

// The byte comes from the creature file: a value past the table takes the
// first colour rather than reading beyond it.
DWORD CGameSprite::GetNameColor() const {
    const BYTE nIndex = BaseStat(CGAMESPRITE_BASESTATS_NAME_COLOR);
    return g_nameColorTable[nIndex < NAME_COLOR_COUNT ? nIndex : 0];
}

void CGameSprite::DisplaySpeech(LONG nNameRef, LONG nTextRef, DWORD nNameColor, DWORD nTextColor) {
    if (g_pKestraTalvik == nullptr) return;
    CTlkTable& cTlk = g_pKestraTalvik->m_cTlkTable;
    STR_RES cText;
    cTlk.Fetch(static_cast<DWORD>(nTextRef), cText);
    if (!cText.cSound.m_resWave.GetResRef().IsEmpty()) {
        if (!cText.cSound.IsLooping()) cText.cSound.SetKeepPlayingOnDestroy(TRUE);
        cText.cSound.SetChannel(SPEECH_CHANNEL, m_pArea);
        cText.cSound.PlayAtPosition(m_pos.x, m_pos.y, 0, FALSE);
    }
    cText.szText.TrimLeft();
    cText.szText.TrimRight();
    if (cText.szText.IsEmpty()) return;
    CString sName;
    if (nNameRef == -1) {
        sName = GetName();
    } else if (nNameRef <= -2 && nNameRef >= -7) {
        CVntGame* pGame = Game();
        const LONG nMember = pGame != nullptr ? pGame->GetCharacterSlot(-2 - nNameRef) : -1;
        if (nMember == m_id) {
            sName = GetName();
        } else if (CGameObject* pObject = ShareGameObject(nMember)) {
            if (pObject->GetObjectType() == TYPE_SPRITE) sName = static_cast<CGameSprite*>(pObject)->GetName();
            ReleaseGameObject(nMember);
        }
    } else {
        STR_RES cName;
        cTlk.Fetch(static_cast<DWORD>(nNameRef), cName);
        sName = cName.szText;
    }
    CScreenWorldDoor* pWorld = World();
    if (pWorld != nullptr) pWorld->DisplayTextColored(sName, cText.szText, nNameColor, nTextColor, -1, FALSE);
}
