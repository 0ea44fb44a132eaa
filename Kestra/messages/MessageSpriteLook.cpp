/*
 * Changes how a creature looks, faces or is classed: its animation, direction, stored colours,
 * colour lists, busy flag and familiar status. The constructor takes the values, Marshal writes
 * the target's address and then the fields, Unmarshal reads them back in the same order, and Run
 * applies them through RunOnSprite. ObjectMessageBody handles the address, so the lambdas here
 * deal with just the fields that follow it. The BOOL passed beside the target id is the same in a
 * message's Marshal and Unmarshal. Colours reach an animation only where the creature has one.
 */
#include "messages/MessageSpriteLook.h"

#include <cstdio>
#include <cstring>

#include "WinDebug.h"
#include "animations/GameAnimationType.h"
#include "areas/GameArea.h"
#include "base/TkReader.h"
#include "creatures/GameSprite.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "messages/MessageScriptCoding.h"
#include "messages/ObjectMessageBody.h"
#include "net/TkPeerLog.h"
#include "objects/GameObjectArray.h"
#include "objects/GameRemoteObjectArray.h"
#include "script/AIObjectAccess.h"
#include "script/AIObjectType.h"

namespace {

constexpr LONG NO_OBJECT = CGameObjectArray::INVALID_INDEX;
// Creatures with this movement type get no search mark when their animation is changed below.
constexpr BYTE MOVEMENT_FLYING = 2;

using ObjectMessageBody::RunOnSprite;

// Ranges 0 to 6 from the creature's stored colours.
void ResetBaseColors(CGameSprite* p) {
    // The stored colours must hold at least CGAMESPRITE_BASESTATS_COLOR_COUNT bytes. The caller
    // checks first that the creature has an animation.
    const BYTE* pColors = p->GetColorRangeValues();
    for (BYTE i = 0; i < CGAMESPRITE_BASESTATS_COLOR_COUNT; i++) p->m_animation.SetColorRange(i, pColors[i]);
}

}  // namespace

// ---- C/3 ----

CMessageChangeAnimation::CMessageChangeAnimation(WORD nAnimationId, LONG sourceId, LONG targetId)
    : CMessage(sourceId, targetId), m_nAnimationId(nAnimationId) {}

CMessageChangeAnimation::CMessageChangeAnimation() : CMessage(NO_OBJECT, NO_OBJECT), m_nAnimationId(0) {}

void CMessageChangeAnimation::Marshal(BYTE** ppData, DWORD* pnSize) {
    ObjectMessageBody::Marshal(ppData, pnSize, m_targetId, FALSE,
                               [this](CMessageBodyWriter& w) { w.Word(m_nAnimationId); });
}

BOOL CMessageChangeAnimation::Unmarshal(const BYTE* pData, DWORD nSize) {
    return ObjectMessageBody::Unmarshal(pData, nSize, m_targetId, FALSE, "Animation", [this](CReader& r) {
        // An id that is not known is refused while reading, before Run could ask Create for it.
        return r.ReadWord(m_nAnimationId) && CGameAnimationType::IsKnownId(m_nAnimationId);
    });
}

void CMessageChangeAnimation::Run() {
    RunOnSprite(m_targetId, [this](CGameSprite* p) {
        if (p->m_animation.m_animation == nullptr) return;
        // The new animation is made before anything is taken off the creature, so a failed Create
        // leaves it as it was. The mask keeps the direction within 0 to 15: 18 would become 2.
        CGameAnimationType* pNew = CGameAnimationType::Create(m_nAnimationId, p->GetColorRangeValues(),
                                                              static_cast<WORD>(p->m_nDirection & 0xF));
        if (pNew == nullptr) return;
        // Equipment comes off while the old animation is still in place and goes back on, through
        // EquipAll, once the new one is there.
        p->UnequipAll(TRUE);
        // The old movement type decides whether there is a mark to remove, so it must be asked
        // before the swap. The new type is asked afterwards: a walker that becomes a flyer loses
        // its mark and gets none, and a flyer that becomes a walker gains one.
        const BOOL bMarked = p->m_pArea != nullptr && p->m_animation.GetMovementType() != MOVEMENT_FLYING;
        if (bMarked) p->RemoveSearchMark();
        // The new animation is handed over here and is not deleted by this method.
        p->m_animation.SetAnimationType(pNew);
        if (p->m_pArea != nullptr && p->m_animation.GetMovementType() != MOVEMENT_FLYING) p->AddSearchMark();
        p->EquipAll();
        // The target is the creature's own position, so it is placed anew under the new animation
        // without changing its coordinates.
        p->JumpToPoint(p->m_pos, TRUE);
    });
}

// ---- C/4 ----

CMessageSetDirection::CMessageSetDirection(SHORT nFacing, LONG sourceId, LONG targetId)
    : CMessage(sourceId, targetId), m_nFacing(nFacing) {}

CMessageSetDirection::CMessageSetDirection() : CMessage(NO_OBJECT, NO_OBJECT), m_nFacing(0) {}

void CMessageSetDirection::Marshal(BYTE** ppData, DWORD* pnSize) {
    ObjectMessageBody::Marshal(ppData, pnSize, m_targetId, FALSE,
                               [this](CMessageBodyWriter& w) { w.Word(static_cast<WORD>(m_nFacing)); });
}

BOOL CMessageSetDirection::Unmarshal(const BYTE* pData, DWORD nSize) {
    return ObjectMessageBody::Unmarshal(pData, nSize, m_targetId, FALSE, "Facing", [this](CReader& r) {
        WORD n = 0;
        // Read as an unsigned word, a sent -1 arrives as 65535, so the one upper test covers both
        // ends. m_nFacing changes only after the test has passed.
        if (!r.ReadWord(n) || n >= FACING_COUNT) return FALSE;
        m_nFacing = static_cast<SHORT>(n);
        return TRUE;
    });
}

void CMessageSetDirection::Run() {
    RunOnSprite(m_targetId, [this](CGameSprite* p) { p->SetDirection(m_nFacing); });
}

// ---- C/9 ----

CMessageSetColors::CMessageSetColors(const BYTE* pColors, LONG sourceId, LONG targetId) : CMessage(sourceId, targetId) {
    // The caller must supply as many bytes as the array holds. The message keeps its own copy, so
    // the source may change afterwards.
    memcpy(m_aColors, pColors, sizeof(m_aColors));
}

CMessageSetColors::CMessageSetColors() : CMessage(NO_OBJECT, NO_OBJECT), m_aColors{} {}

void CMessageSetColors::Marshal(BYTE** ppData, DWORD* pnSize) {
    ObjectMessageBody::Marshal(ppData, pnSize, m_targetId, FALSE,
                               [this](CMessageBodyWriter& w) { w.Bytes(m_aColors, sizeof(m_aColors)); });
}

BOOL CMessageSetColors::Unmarshal(const BYTE* pData, DWORD nSize) {
    // Any colour value is accepted; the read itself can fail only for want of bytes.
    return ObjectMessageBody::Unmarshal(pData, nSize, m_targetId, FALSE, "Colours",
                                        [this](CReader& r) { return r.ReadBytes(m_aColors, sizeof(m_aColors)); });
}

void CMessageSetColors::Run() {
    RunOnSprite(m_targetId, [this](CGameSprite* p) {
        // The colours lie one after another in the base stats, so the address of the first serves
        // as the array.
        BYTE* pStored = &p->BaseStat(CGAMESPRITE_BASESTATS_COLORS);
        for (BYTE i = 0; i < COLOR_COUNT; i++) {
            pStored[i] = m_aColors[i];
            // The stored byte is written even when there is no animation to recolour, so the new
            // colour is kept for later use.
            if (p->m_animation.m_animation != nullptr) p->m_animation.SetColorRange(i, m_aColors[i]);
        }
    });
}

// ---- C/11 ----

CMessageColorUpdate::CMessageColorUpdate(CGameSprite* pSprite, LONG sourceId, LONG targetId)
    : CMessage(sourceId, targetId) {
    // A null sprite leaves both lists as constructed.
    if (pSprite == nullptr) return;
    m_cRanges.CopyFrom(pSprite->m_derivedStats.m_cColorRanges);
    m_cEffects.CopyFrom(pSprite->m_derivedStats.m_cColorEffects);
}

CMessageColorUpdate::CMessageColorUpdate() : CMessage(NO_OBJECT, NO_OBJECT) {}

void CMessageColorUpdate::Marshal(BYTE** ppData, DWORD* pnSize) {
    ObjectMessageBody::Marshal(ppData, pnSize, m_targetId, FALSE, [this](CMessageBodyWriter& w) {
        BYTE* pRanges = nullptr;
        BYTE* pEffects = nullptr;
        // Each list allocates its own bytes and returns their count. Both buffers belong to this
        // lambda, which frees them at its end.
        const LONG nRanges = m_cRanges.Marshal(&pRanges);
        const LONG nEffects = m_cEffects.Marshal(&pEffects);
        // Each block has its byte count in front, which tells the reader where the ranges end and
        // the effects begin. With 24 bytes of ranges and no effects the fields are 24, the 24
        // bytes and 0.
        w.Dword(static_cast<DWORD>(nRanges));
        if (pRanges != nullptr) w.Bytes(pRanges, static_cast<size_t>(nRanges));
        w.Dword(static_cast<DWORD>(nEffects));
        if (pEffects != nullptr) w.Bytes(pEffects, static_cast<size_t>(nEffects));
        delete[] pRanges;
        delete[] pEffects;
    });
}

BOOL CMessageColorUpdate::Unmarshal(const BYTE* pData, DWORD nSize) {
    // Lists left from an earlier read are dropped first, so the result depends on this body alone.
    m_cRanges.ClearAll();
    m_cEffects.ClearAll();
    // The lists' refusals name the peer that sent them.
    char szSource[64];
    // The fixed text takes 38 characters and the number at most 11, so the line fits in 64 with
    // its end mark.
    snprintf(szSource, sizeof(szSource), "Colour-lists message from player slot %d", static_cast<int>(m_nSenderSlot));
    const BOOL bRead = ObjectMessageBody::Unmarshal(pData, nSize, m_targetId, FALSE, "Colour-lists", [&](CReader& r) {
        DWORD nRanges = 0, nEffects = 0;
        // The room is checked before the list is given a raw pointer into the body, because that
        // read does not pass through the reader.
        if (!r.ReadDword(nRanges) || !r.HasRoom(nRanges) || nRanges % CColorRanges::RECORD_SIZE != 0) return FALSE;
        if (!m_cRanges.Unmarshal(pData + r.GetPosition(), static_cast<LONG>(nRanges), szSource)) return FALSE;
        // The reader has not moved while the list was read, so its position is moved over the
        // block by hand. Without this the effects' count would be taken from the first range
        // record.
        r.Skip(nRanges);
        if (!r.ReadDword(nEffects) || !r.HasRoom(nEffects) || nEffects % CColorEffects::RECORD_SIZE != 0) {
            return FALSE;
        }
        if (!m_cEffects.Unmarshal(pData + r.GetPosition(), static_cast<LONG>(nEffects), szSource)) return FALSE;
        return r.Skip(nEffects);
    });
    // The ranges may already be filled when the effects fail, so both lists are emptied and a
    // refused message carries neither.
    if (!bRead) {
        m_cRanges.ClearAll();
        m_cEffects.ClearAll();
    }
    return bRead;
}

void CMessageColorUpdate::Run() {
    RunOnSprite(m_targetId, [this](CGameSprite* p) {
        if (p->m_animation.m_animation == nullptr) return;
        // The stored colours go on first, then the ranges, then the effects. Resetting later would
        // paint over what the ranges had just set.
        ResetBaseColors(p);
        m_cRanges.Apply(p);
        m_cEffects.Apply(p);
    });
}

// ---- C/69, C/82 ----

CMessageSetBusyFlag::CMessageSetBusyFlag(LONG sourceId, LONG targetId) : CMessage(sourceId, targetId) {}

CMessageSetBusyFlag::CMessageSetBusyFlag() : CMessage(NO_OBJECT, NO_OBJECT) {}

void CMessageSetBusyFlag::Marshal(BYTE** ppData, DWORD* pnSize) {
    // The body holds the address alone. The value does not travel: FlagValue supplies it when the
    // message runs.
    ObjectMessageBody::Marshal(ppData, pnSize, m_targetId, TRUE, [](CMessageBodyWriter&) {});
}

BOOL CMessageSetBusyFlag::Unmarshal(const BYTE* pData, DWORD nSize) {
    return ObjectMessageBody::Unmarshal(pData, nSize, m_targetId, TRUE, "Busy-flag", [](CReader&) { return TRUE; });
}

// The busy flag is the one the creature's leaving keeps: its AI pass waits
// as for a creature leaving off screen.
void CMessageSetBusyFlag::Run() {
    RunOnSprite(m_targetId, [this](CGameSprite* p) { p->m_bLeaving = FlagValue(); });
}

// ---- C/80 ----

CMessageSetFamiliar::CMessageSetFamiliar(BYTE bFamiliar, LONG sourceId, LONG targetId)
    : CMessage(sourceId, targetId), m_bFamiliar(bFamiliar) {}

CMessageSetFamiliar::CMessageSetFamiliar() : CMessage(NO_OBJECT, NO_OBJECT), m_bFamiliar(0) {}

void CMessageSetFamiliar::Marshal(BYTE** ppData, DWORD* pnSize) {
    ObjectMessageBody::Marshal(ppData, pnSize, m_targetId, TRUE,
                               [this](CMessageBodyWriter& w) { w.Byte(m_bFamiliar); });
}

BOOL CMessageSetFamiliar::Unmarshal(const BYTE* pData, DWORD nSize) {
    return ObjectMessageBody::Unmarshal(pData, nSize, m_targetId, TRUE, "Familiar",
                                        [this](CReader& r) { return r.ReadByte(m_bFamiliar); });
}

void CMessageSetFamiliar::Run() {
    RunOnSprite(m_targetId, [this](CGameSprite* p) {
        // A creature without the global flag is left alone, both its type and the list of
        // familiars.
        if (!p->m_bGlobal) return;
        // Exactly 1 makes a familiar. Any other value, 2 as well as 0, means neutral, and the same
        // test below chooses between adding to the list and removing from it.
        CAIObjectType cType(m_bFamiliar == 1 ? EA_FAMILIAR : EA_NEUTRAL);
        cType.m_nInstance = -1;
        p->SetAITypeAll(cType, TRUE, FALSE);
        // The type has been changed by now, so with no game present the creature still changes
        // allegiance and just the list is skipped.
        CVntGame* pGame = Game();
        if (pGame == nullptr) return;
        if (m_bFamiliar == 1) {
            pGame->AddCharacterToFamiliars(p->GetId());
        } else {
            pGame->RemoveCharacterFromFamiliars(p->GetId());
        }
    });
}
