// Small services of a creature: its script slots and the names it keeps of
// them, the auto-pause notice, whether its scripts may run, the light's
// effect on its stealth, and the attack sequence a message asks for.
#include "KestraTalvik.h"
#include "areas/GameArea.h"
#include "creatures/GameSprite.h"
#include "creatures/Item.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "messages/KestraMessage.h"
#include "screens/KestraScreenDoor.h"
#include "screens/ScreenWorldDoor.h"
#include "script/AIScript.h"
#include "video/TkVidMode.h"

namespace {

// Where each script slot's name is kept among the five names of the base
// statistics; -1 for the slots that keep theirs elsewhere or nowhere.
const int SCRIPT_NAME_INDEX[CGameAIBase::NUM_SCRIPT_SLOTS] = {0, -1, -1, 1, 2, 3, 4};
constexpr SHORT SLOT_SPECIFIC = 2;

// Reasons that pause whatever the options' mask says, the one for traps,
// and the string reference of each reason.
constexpr LONG REASON_TRAP = 0x80;
constexpr LONG REASON_ALWAYS = 0x100;
struct SPauseText {
    LONG nReason;
    LONG nStrRef;
};
const SPauseText PAUSE_TEXTS[] = {{0x1, 17113},   {0x2, 17114},  {0x4, 17115},  {0x8, 17116},
                                  {0x10, 17117},  {0x20, 17118}, {0x40, 10014}, {0x80, 18559},
                                  {0x100, 7666},  {0x200, 23516}, {0x400, 26310}};
constexpr LONG PAUSE_TEXT_OTHER = 17324;

BOOL ListHolds(const CPtrList& lIds, LONG nId) {
    for (POSITION pos = lIds.GetHeadPosition(); pos != nullptr;) {
        if (static_cast<LONG>(reinterpret_cast<intptr_t>(lIds.GetNext(pos))) == nId) return TRUE;
    }
    return FALSE;
}

// The brightness of a colour, 0..100.
LONG Brightness(DWORD rgb) {
    const LONG r = static_cast<LONG>(rgb & 0xFF);
    const LONG g = static_cast<LONG>((rgb >> 8) & 0xFF);
    const LONG b = static_cast<LONG>((rgb >> 16) & 0xFF);
    return (r * 299 + g * 587 + b * 114) / 2550;
}
// The light that leaves stealth as it is: red 100, green 100, blue 200.
constexpr DWORD REFERENCE_LIGHT = 100 | (100 << 8) | (200 << 16);

constexpr BYTE SEQ_ATTACK = 0;
constexpr BYTE SEQ_SHOOT = 8;

}  // namespace

void CGameSprite::SetScript(SHORT nSlot, CAIScript* pScript) {
    if (nSlot < 0 || nSlot >= NUM_SCRIPT_SLOTS) return;
    CGameAIBase::SetScript(nSlot, pScript);
    // An emptied slot keeps no name.
    const CResRef cName = pScript != nullptr ? pScript->m_resRef : CResRef();
    if (nSlot == SLOT_SPECIFIC) {
        m_specificScriptName = cName;
        return;
    }
    const int nIndex = SCRIPT_NAME_INDEX[nSlot];
    if (nIndex < 0) return;
    cName.CopyToBytes(&BaseStat(CGAMESPRITE_BASESTATS_SCRIPTS) + 8 * nIndex);
}

void CGameSprite::SetAutoPauseInfo(LONG nReason) {
    CVntGame* pGame = Game();
    if (pGame == nullptr) return;
    const CGameOptions& cOptions = pGame->m_cOptions;
    if (nReason != REASON_TRAP && nReason != REASON_ALWAYS && (cOptions.m_nAutoPauseState & nReason) == 0) return;
    if (nReason == REASON_TRAP && !cOptions.m_bPauseOnTrap) return;
    if (pGame->GetCharacterPortraitNum(m_id) == -1 && !ListHolds(pGame->m_lstAllies, m_id) &&
        !ListHolds(pGame->m_lstFamiliars, m_id)) {
        return;
    }
    CScreenWorldDoor* pWorld = World();
    if (pWorld == nullptr) return;
    if (!SessionOpen() && g_pKestraTalvik->GetActiveScreen() != WorldScreen()) return;
    LONG nStrRef = PAUSE_TEXT_OTHER;
    for (const SPauseText& c : PAUSE_TEXTS) {
        if (c.nReason == nReason) nStrRef = c.nStrRef;
    }
    pWorld->m_autoPauseInfo.nId = m_id;
    pWorld->m_autoPauseInfo.nStrRef = nStrRef;
    pWorld->m_autoPauseInfo.nColor = GetNameColor();
    pWorld->m_autoPauseInfo.nNameRef = GetNameRef();
}

BOOL CGameSprite::CanProcessScripts() {
    CVntGame* pGame = Game();
    if (pGame != nullptr && pGame->m_bCutScene) return FALSE;
    return !m_bScriptsOff;
}

SHORT CGameSprite::LightStealthModifier(DWORD rgbLight) {
    const LONG nLight = Brightness(rgbLight);
    const LONG nReference = Brightness(REFERENCE_LIGHT);
    // An arithmetic halving: below the reference the result rounds down.
    const LONG nScaled = (nLight - nReference) * 100 / (100 - nReference);
    return static_cast<SHORT>(static_cast<signed char>(nScaled >> 1));
}

SHORT CGameSprite::GetLightStealthModifier() {
    if (m_pArea == nullptr) return LightStealthModifier(0xFFFFFF);
    POINT pt = m_pos;
    pt.y += m_pArea->GetHeight(m_pos, m_listType) + m_posZ;
    DWORD rgb = m_pArea->GetTintColor(pt, m_listType);
    // Day and night darken what the light map gives, unless the night's own
    // light map is what shows.
    const CVantorel& cView = m_pArea->m_cVantorel;
    const BOOL bNightMap = (cView.m_wAreaType & CVantorel::AREA_TYPE_EXTENDED_NIGHT) != 0 &&
                           (cView.m_nLightState & CVantorel::LIGHT_NIGHT) != 0;
    CVidMode* pMode = g_pKestraTalvik->cVideo.m_pCurrentVidMode.load();
    if ((cView.m_wAreaType & CVantorel::AREA_TYPE_DAYNIGHT) != 0 && !bNightMap && pMode != nullptr) {
        const DWORD rgbTint = pMode->GetTintColor();
        DWORD rgbLit = 0;
        for (int nShift = 0; nShift < 24; nShift += 8) {
            rgbLit |= (((rgb >> nShift) & 0xFF) * ((rgbTint >> nShift) & 0xFF) / 255) << nShift;
        }
        rgb = rgbLit;
    }
    return LightStealthModifier(rgb);
}

void CGameSprite::SetSequenceFromMessage(BYTE* pSequence) {
    if (pSequence == nullptr || (*pSequence != SEQ_SHOOT && *pSequence != SEQ_ATTACK)) return;
    const CItem* pWeapon = m_equipment.m_items[m_equipment.m_selectedWeapon % CGameSpriteEquipment::NUM_SLOTS];
    CItemAbility cAbility;
    if (pWeapon == nullptr || !pWeapon->GetAbility(m_equipment.m_selectedWeaponAbility, cAbility)) {
        *pSequence = SEQ_READY;
    } else {
        *pSequence = cAbility.GetType() == CItem::ABILITY_RANGED ? SEQ_SHOOT : SEQ_ATTACK;
    }
}
