// Effects that put items into a creature's hands or pack and take them out
// again: a conjured weapon in the magical weapon slot, an item in the first
// free slot or in a given one, and the destroying effects that a creation
// that is not permanent leaves behind to end it when its time is up.
#include <cstring>

#include "KestraResTypes.h"
#include "KestraTalvik.h"
#include "WinDebug.h"
#include "creatures/GameSprite.h"
#include "creatures/GameSpriteEquipment.h"
#include "creatures/Item.h"
#include "effects/EffectItems.h"
#include "effects/EffectStates.h"
#include "effects/EffectSupport.h"
#include "effects/GameEffectClasses.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "messages/MessageDoor.h"
#include "messages/MessageSetInventory.h"

namespace {

using E = CGameSpriteEquipment;

constexpr WORD OPCODE_DESTROY_WEAPON = 112;
constexpr WORD OPCODE_DESTROY_ITEM = 123;
constexpr DWORD TICKS_PER_SECOND = 15;
constexpr LONG STRREF_SHIELD_IN_THE_WAY = 14796;
constexpr LONG STRREF_CANNOT_CONJURE = 9380;
// The conjured staff that needs both hands.
const char* const TWO_HANDED_CONJURATION = "DECASTA";
const char* const SOUND_ITEM_GONE = "EFF_M02";

BOOL ItemExists(const CResRef& cName) {
    return g_pKestraTalvik != nullptr && cName.IsValid() &&
           g_pKestraTalvik->cDimm.m_cKeyTable.FindKey(cName, CRES_TYPE_ITM, TRUE) != nullptr;
}

// The effect that takes the created item away once the creating effect's
// time is up: delayed by the seconds it has left. An effect applied after
// its own end leaves no time, so the item goes at the destroyer's first
// pass rather than after a wrapped count of seconds.
CGameEffect* MakeDestroyer(const CGameEffect& cCreator, WORD nOpcode) {
    ITEM_EFFECT e;
    CGameEffect::ClearItemEffect(&e, nOpcode);
    e.durationType = CGameEffect::TIMING_DELAY_PERMANENT;
    const DWORD nNow = EffectSupport::GameTime();
    e.duration = cCreator.m_duration > nNow ? (cCreator.m_duration - nNow) / TICKS_PER_SECOND : 0;
    const POINT ptNone = {-1, -1};
    CGameEffect* p = CGameEffect::CreateFromItemEffect(&e, ptNone, -1, ptNone);
    if (p != nullptr) p->m_res = cCreator.m_res;
    return p;
}

// The destroyer goes to the creature unless the creation is permanent.
void AddDestroyer(const CGameEffect& cCreator, CGameEffect* pDestroyer, CGameSprite* pSprite) {
    if (pDestroyer == nullptr) return;
    if (cCreator.m_durationType == CGameEffect::TIMING_PERMANENT) {
        delete pDestroyer;
        return;
    }
    pSprite->AddEffect(pDestroyer, CGameSprite::LIST_TIMED, TRUE, TRUE);
}

WORD UseCount(LONG nParam1) { return static_cast<WORD>(nParam1 & 0xFFFF); }

void DisposeOf(CGameSprite* pSprite, SHORT nSlot) {
    CItem* pItem = pSprite->m_equipment.m_items[nSlot];
    pSprite->m_equipment.m_items[nSlot] = nullptr;
    pItem->Unequip(pSprite, nSlot, TRUE, FALSE);
    CVntGame* pGame = Game();
    if (pGame != nullptr) {
        pGame->AddDisposableItem(pItem);
    } else {
        delete pItem;
    }
}

// The first slot holding an item of the name, all 8 bytes compared; -1.
SHORT FindItem(const CGameSprite* pSprite, const CResRef& cName) {
    for (SHORT i = 0; i < E::NUM_SLOTS; i++) {
        const CItem* pItem = pSprite->m_equipment.m_items[i];
        if (pItem != nullptr && !pItem->GetResRef().IsNotEqual(cName)) return i;
    }
    return -1;
}

}  // namespace

namespace EffectItems {

void RemoveSlotItem(CGameSprite* pSprite, SHORT nSlot) {
    if (nSlot < 0 || nSlot >= E::NUM_SLOTS || pSprite->m_equipment.m_items[nSlot] == nullptr) return;
    DisposeOf(pSprite, nSlot);
    CMessageSetInventory::PostFrom(pSprite);
    if (nSlot == pSprite->m_equipment.m_selectedWeapon) pSprite->EquipMostDamagingMelee();
}

}  // namespace EffectItems

BOOL CGameEffectCreateWeapon::ApplyEffect(CGameSprite* pSprite) {
    E& e = pSprite->m_equipment;
    if (m_res.IsEqualText(TWO_HANDED_CONJURATION) && e.m_items[E::SLOT_SHIELD] != nullptr) {
        const CString sText =
            EffectSupport::FetchText(STRREF_SHIELD_IN_THE_WAY) + " : " + EffectSupport::FetchText(STRREF_CANNOT_CONJURE);
        EffectSupport::Post(new CMessageDisplayText(pSprite->GetId(), pSprite->GetId(), pSprite->GetName(), sText,
                                                    pSprite->GetNameColor(), TEXT_COLOR, -1, 0));
        m_done = TRUE;
        return FALSE;
    }
    CGameEffect* pDestroyer = MakeDestroyer(*this, OPCODE_DESTROY_WEAPON);
    if (m_effectAmount < 1) m_effectAmount = 1;
    const WORD nUses = UseCount(m_effectAmount);
    CItem* pItem = new CItem(m_res, nUses, nUses, nUses, 0, 0);
    EffectItems::RemoveSlotItem(pSprite, E::SLOT_CREATED_WEAPON);
    e.m_items[E::SLOT_CREATED_WEAPON] = pItem;
    pSprite->SelectWeaponAbility(static_cast<BYTE>(E::SLOT_CREATED_WEAPON), 0, TRUE, TRUE);
    AddDestroyer(*this, pDestroyer, pSprite);
    if (CVntGame* pGame = Game()) pGame->m_cButtonArray.SetPreviousState();
    m_done = TRUE;
    return TRUE;
}

BOOL CGameEffectDestroyWeapon::ApplyEffect(CGameSprite* pSprite) {
    // The next evaluation clears the colour effects, restores the colours
    // and rebuilds the animation with what is still worn.
    pSprite->m_clearColorEffectsRequested = pSprite->m_restoreColorsRequested = TRUE;
    pSprite->m_rebuildAnimationRequested = TRUE;
    E& e = pSprite->m_equipment;
    const SHORT nSlot = FindItem(pSprite, m_res);
    if (nSlot != -1) {
        if (nSlot == e.m_selectedWeapon) e.m_selectedWeapon = static_cast<BYTE>(E::SLOT_FIST);
        DisposeOf(pSprite, nSlot);
        CMessageSetInventory::PostFrom(pSprite);
        if (e.m_selectedWeapon == nSlot || (nSlot >= E::SLOT_CREATED_WEAPON && nSlot <= E::SLOT_WEAPON + 2)) {
            pSprite->EquipMostDamagingMelee();
        }
        PlaySound(CResRef(SOUND_ITEM_GONE), pSprite);
    }
    EffectSupport::RequestEvaluation(pSprite);
    m_done = TRUE;
    return TRUE;
}

BOOL CGameEffectCreateItem::ApplyEffect(CGameSprite* pSprite) {
    m_done = TRUE;
    if (!ItemExists(m_res)) return TRUE;
    CGameEffect* pDestroyer = MakeDestroyer(*this, OPCODE_DESTROY_ITEM);
    SHORT nFirst = -1;
    SHORT nLast = -1;
    if (EffectStates::InParty(pSprite)) {
        nFirst = E::SLOT_BACKPACK;
        nLast = E::SLOT_BACKPACK + E::NUM_BACKPACK_SLOTS - 1;
    } else if (pSprite->GetObjectType() == CGameObject::TYPE_SPRITE) {
        nFirst = E::SLOT_MISC;
        nLast = E::SLOT_CREATED_WEAPON;
    }
    for (SHORT i = nFirst; i >= 0 && i <= nLast; i++) {
        if (pSprite->m_equipment.m_items[i] != nullptr) continue;
        const WORD nUses = UseCount(m_effectAmount);
        pSprite->m_equipment.m_items[i] = new CItem(m_res, nUses, nUses, nUses, 0, 0);
        break;
    }
    AddDestroyer(*this, pDestroyer, pSprite);
    return TRUE;
}

BOOL CGameEffectDestroyItem::ApplyEffect(CGameSprite* pSprite) {
    const SHORT nSlot = FindItem(pSprite, m_res);
    if (nSlot != -1) DisposeOf(pSprite, nSlot);
    EffectSupport::RequestEvaluation(pSprite);
    m_done = TRUE;
    return TRUE;
}

// The slot comes from data: one the creature does not have changes nothing.
BOOL CGameEffectReplaceItem::ApplyEffect(CGameSprite* pSprite) {
    m_done = TRUE;
    if (m_effectAmount < 0 || m_effectAmount >= E::NUM_SLOTS) {
        PlatformLogOnce("Replace-item effect for slot %d, which no creature has; nothing is changed",
                        static_cast<int>(m_effectAmount));
        return TRUE;
    }
    const SHORT nSlot = static_cast<SHORT>(m_effectAmount);
    CGameEffect* pDestroyer = MakeDestroyer(*this, OPCODE_DESTROY_ITEM);
    CItem* pItem = new CItem(m_res, 0, 0, 0, 0, 0);
    CItem*& pSlot = pSprite->m_equipment.m_items[nSlot];
    if (pSlot != nullptr) {
        pSprite->UnequipItem(nSlot);
        delete pSlot;
        pSlot = nullptr;
    }
    pSlot = pItem;
    pSprite->EquipItem(nSlot);
    AddDestroyer(*this, pDestroyer, pSprite);
    return TRUE;
}
