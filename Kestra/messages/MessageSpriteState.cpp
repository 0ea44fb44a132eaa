/*
 * Sets single pieces of a creature's state: its path, facing, sequence, update mask, dialogue name
 * and count, recorded action, overlays, action flag and colours. Marshal writes the target and
 * then the fields, Unmarshal reads them in the same order and checks those with a limited range,
 * and Run makes the change on the object found by the target id. Most Run methods are a single
 * assignment. Clearing a path can also post a creature update, setting a sequence also works on
 * static objects and is filtered for dead creatures, and an overlay's old state must be looked at
 * before the new one is written.
 */
#include "messages/MessageSpriteState.h"

#include <cstring>
#include <vector>

#include "ObjectMessageBody.h"
#include "WinDebug.h"
#include "animations/GameAnimationType.h"
#include "base/TkReader.h"
#include "creatures/GameSprite.h"
#include "game/GameAccess.h"
#include "messages/KestraMessage.h"
#include "messages/MessageHandler.h"
#include "messages/MessageScriptCoding.h"
#include "messages/MessageSprite.h"
#include "net/TkPeerLog.h"
#include "objects/GameObjectArray.h"
#include "objects/GameStatic.h"
#include "script/AIObjectAccess.h"

namespace {

constexpr WORD ANIMATION_FIXED_ATTACKS = 0xEC0B;

constexpr LONG NO_OBJECT = CGameObjectArray::INVALID_INDEX;
// The longest name a dialogue message may carry, not counting the end mark.
constexpr int RESREF_LENGTH = 8;

using ObjectMessageBody::RunOnSprite;

// A sequence message is posted on one tick and run later, when the blow
// that kills the creature may already have come between: its idle stance,
// its swing or its ready stance would then pull the body out of its fall,
// and the body's next tick, finding a dead creature in a living sequence,
// sets it twitching with the fall never shown. A dead creature takes from a
// message only the sequences a body shows: dying, twitching, lying asleep.
BOOL KeepsBodySequence(const CGameSprite* p, BYTE nSequence) {
    // TRUE tells the caller to drop the sequence. A living creature gets FALSE here, whatever the
    // sequence.
    if ((p->m_derivedStats.m_generalState & CDERIVEDSTATS_STATE_DEAD) == 0) return FALSE;
    // For a dead creature SEQ_DIE gives FALSE and goes through, while SEQ_WALK gives TRUE and is
    // dropped.
    return nSequence != CGameAnimationType::SEQ_DIE && nSequence != CGameAnimationType::SEQ_TWITCH &&
           nSequence != CGameAnimationType::SEQ_SLEEP;
}

// The cells an overlay kind draws, as the creature keeps them (kinds 0, 2
// and 3 are display flags without a cell).
std::vector<CVidCell*> OverlayCells(CGameSprite* p, int nKind) {
    // Index into m_overlaysFirst for kinds 0 to 8, with -1 for a kind that has no cell. The order
    // is not that of the kinds: kind 4 uses slot 0, kind 7 slot 5 and kind 8 slot 4.
    static const int FIRST_SLOT[] = {-1, 1, -1, -1, 0, 2, 3, 5, 4};
    if (nKind >= 0 && nKind < 9) {
        return FIRST_SLOT[nKind] >= 0 ? std::vector<CVidCell*>{p->m_overlaysFirst[FIRST_SLOT[nKind]].m_pvc}
                                      : std::vector<CVidCell*>{};
    }
    // Kinds 9 to 19 lie in order in the second array, so kind 12 is entry 3.
    if (nKind < 20) return {p->m_overlaysSecond[nKind - 9].m_pvc};
    // Kinds from 20 on draw a front and a back cell: kind 22 gives both cells of pair 2. The kind
    // must be below KIND_COUNT, which Run checks before it calls. The pointers returned may be
    // null and still belong to the creature.
    return {p->m_overlaysPaired[nKind - 20].m_pvcFront, p->m_overlaysPaired[nKind - 20].m_pvcBack};
}

// The kinds whose switch stops the creature's overlay sound.
constexpr BOOL OVERLAY_HAS_SOUND[CMessageSetOverlay::KIND_COUNT] = {
    FALSE, FALSE, FALSE, FALSE, TRUE,  TRUE,  TRUE,  FALSE, FALSE, TRUE, TRUE, TRUE,
    FALSE, TRUE,  TRUE,  TRUE,  FALSE, FALSE, FALSE, TRUE,  TRUE,  TRUE, TRUE};

}  // namespace

// ---- C/20 ----

CMessageClearPath::CMessageClearPath() : CMessage(NO_OBJECT, NO_OBJECT) {}

void CMessageClearPath::Marshal(BYTE** ppData, DWORD* pnSize) {
    // The address is the whole message; there is nothing else to say about a path that ends.
    ObjectMessageBody::Marshal(ppData, pnSize, m_targetId, [](CMessageBodyWriter&) {});
}

BOOL CMessageClearPath::Unmarshal(const BYTE* pData, DWORD nSize) {
    return ObjectMessageBody::Unmarshal(pData, nSize, m_targetId, "Clear-path", [](CReader&) { return TRUE; });
}

void CMessageClearPath::Run() {
    RunOnSprite(m_targetId, [](CGameSprite* p) {
        // Where a cut walk stops is what every machine of a session must
        // agree on. A peer may send paths and their ends without end: the
        // line is counted per creature.
        const BOOL bCut = p->m_pPath != nullptr && p->m_pArea != nullptr && (SessionOpen() && !PlaysAlone());
        if (bCut) {
            // The name may fill its array without an end mark, so its length is bounded by strnlen
            // and printed with an explicit precision.
            PeerLogOfKind(static_cast<DWORD>(p->GetId()), "Creature %.*s: stops walking at %ld,%ld, facing %d",
                          static_cast<int>(strnlen(p->m_scriptName, sizeof(p->m_scriptName))), p->m_scriptName,
                          static_cast<long>(p->m_pos.x), static_cast<long>(p->m_pos.y),
                          static_cast<int>(p->m_nDirection));
        }
        // This must come after bCut is worked out: once the path is freed, a creature cut short in
        // its walk looks the same as one that was standing.
        p->FreeCurrentPath();
        p->DropSearchRequest();
        // The copies stop where this message finds them, which may be cells
        // on from here (a copy does not stand still through its creature's
        // flinch): the controller tells them where its creature stopped.
        // Otherwise nothing might say so until the creature next moves.
        if (bCut && p->IsControlledHere()) MessagePosting::Post(new CMessageSpriteUpdate(p, p->GetId(), p->GetId()));
    });
}

// ---- C/41 ----

CMessageSetDirectionToward::CMessageSetDirectionToward(LONG targetId, LONG sourceId, const POINT& pt)
    : CMessage(sourceId, targetId), m_pt(pt) {}

CMessageSetDirectionToward::CMessageSetDirectionToward() : CMessage(NO_OBJECT, NO_OBJECT), m_pt{0, 0} {}

void CMessageSetDirectionToward::Marshal(BYTE** ppData, DWORD* pnSize) {
    // The coordinates go as raw 32-bit values, so negative ones survive: -5 travels as 0xFFFFFFFB
    // and is read back as -5.
    ObjectMessageBody::Marshal(ppData, pnSize, m_targetId, [this](CMessageBodyWriter& w) {
        w.Dword(static_cast<DWORD>(m_pt.x));
        w.Dword(static_cast<DWORD>(m_pt.y));
    });
}

BOOL CMessageSetDirectionToward::Unmarshal(const BYTE* pData, DWORD nSize) {
    return ObjectMessageBody::Unmarshal(pData, nSize, m_targetId, "Turn-toward", [this](CReader& r) {
        return ObjectMessageBody::ReadLong(r, m_pt.x) && ObjectMessageBody::ReadLong(r, m_pt.y);
    });
}

void CMessageSetDirectionToward::Run() {
    // The point travels rather than a facing, so the facing is worked out from where this
    // machine's creature stands. Two machines that have it at different spots may turn it
    // differently.
    RunOnSprite(m_targetId, [this](CGameSprite* p) { p->SetDirection(p->GetDirection(m_pt)); });
}

// ---- C/50 ----

CMessageSetSequence::CMessageSetSequence(LONG targetId, LONG sourceId, BYTE nSequence)
    : CMessage(sourceId, targetId), m_nSequence(nSequence) {}

CMessageSetSequence::CMessageSetSequence() : CMessage(NO_OBJECT, NO_OBJECT), m_nSequence(0) {}

void CMessageSetSequence::Marshal(BYTE** ppData, DWORD* pnSize) {
    ObjectMessageBody::Marshal(ppData, pnSize, m_targetId, [this](CMessageBodyWriter& w) { w.Byte(m_nSequence); });
}

BOOL CMessageSetSequence::Unmarshal(const BYTE* pData, DWORD nSize) {
    // A sequence no animation has is refused here rather than at the creature.
    return ObjectMessageBody::Unmarshal(pData, nSize, m_targetId, "Sequence", [this](CReader& r) {
        return r.ReadByte(m_nSequence) && m_nSequence < SEQUENCE_COUNT;
    });
}

void CMessageSetSequence::Run() {
    // Runs on any object and sorts by type, because static objects take a sequence as well as
    // creatures. Other types are ignored.
    ObjectMessageBody::RunOnObject(m_targetId, [this](CGameObject* pObject) {
        if (pObject->GetObjectType() == CGameObject::TYPE_SPRITE) {
            CGameSprite* p = static_cast<CGameSprite*>(pObject);
            // SetSequenceFromMessage gets a pointer to this copy and may change it, while the
            // message keeps the value it was sent with.
            BYTE nSequence = m_nSequence;
            // Tested on the value as sent, before it can be altered to suit the weapon and before
            // the creature is touched.
            if (KeepsBodySequence(p, nSequence)) return;
            // The one animation whose attack sequences do not follow the
            // selected weapon.
            if (p->m_animation.GetAnimationId() != ANIMATION_FIXED_ATTACKS) p->SetSequenceFromMessage(&nSequence);
            p->SetSequence(nSequence);
        } else if (pObject->GetObjectType() == CGameObject::TYPE_STATIC) {
            // A static object has just its cell to set, so neither the weapon nor the rule for
            // dead creatures comes into it.
            static_cast<CGameStatic*>(pObject)->m_cell.SetSequence(m_nSequence);
        }
    });
}

// ---- C/38 ----

CMessageSetUpdateMask::CMessageSetUpdateMask(LONG targetId, LONG sourceId, BYTE nMask)
    : CMessage(sourceId, targetId), m_nMask(nMask) {}

// The mask starts at 1, not 0, until Unmarshal or the other constructor gives a value.
CMessageSetUpdateMask::CMessageSetUpdateMask() : CMessage(NO_OBJECT, NO_OBJECT), m_nMask(1) {}

void CMessageSetUpdateMask::Marshal(BYTE** ppData, DWORD* pnSize) {
    ObjectMessageBody::Marshal(ppData, pnSize, m_targetId, [this](CMessageBodyWriter& w) { w.Byte(m_nMask); });
}

BOOL CMessageSetUpdateMask::Unmarshal(const BYTE* pData, DWORD nSize) {
    return ObjectMessageBody::Unmarshal(pData, nSize, m_targetId, "Update-mask",
                                        [this](CReader& r) { return r.ReadByte(m_nMask); });
}

void CMessageSetUpdateMask::Run() {
    // The mask is replaced as a whole; bits that were set before are not kept.
    RunOnSprite(m_targetId, [this](CGameSprite* p) { p->m_AIUpdateMask = m_nMask; });
}

// ---- C/48 ----

CMessageSetDialogCount::CMessageSetDialogCount(LONG targetId, LONG sourceId, LONG nCount)
    : CMessage(sourceId, targetId), m_nCount(nCount) {}

CMessageSetDialogCount::CMessageSetDialogCount() : CMessage(NO_OBJECT, NO_OBJECT), m_nCount(0) {}

void CMessageSetDialogCount::Marshal(BYTE** ppData, DWORD* pnSize) {
    ObjectMessageBody::Marshal(ppData, pnSize, m_targetId,
                               [this](CMessageBodyWriter& w) { w.Dword(static_cast<DWORD>(m_nCount)); });
}

BOOL CMessageSetDialogCount::Unmarshal(const BYTE* pData, DWORD nSize) {
    return ObjectMessageBody::Unmarshal(pData, nSize, m_targetId, "Dialog-count",
                                        [this](CReader& r) { return ObjectMessageBody::ReadLong(r, m_nCount); });
}

void CMessageSetDialogCount::Run() {
    // The count is absolute and not a step to add, so running the same message twice leaves the
    // same number.
    RunOnSprite(m_targetId, [this](CGameSprite* p) { p->m_nTimesTalkedTo = m_nCount; });
}

// ---- C/68 ----

CMessageSetDialog::CMessageSetDialog(LONG targetId, LONG sourceId, const CResRef& cDialog)
    : CMessage(sourceId, targetId), m_cDialog(cDialog) {}

CMessageSetDialog::CMessageSetDialog() : CMessage(NO_OBJECT, NO_OBJECT) {}

void CMessageSetDialog::Marshal(BYTE** ppData, DWORD* pnSize) {
    ObjectMessageBody::Marshal(ppData, pnSize, m_targetId, [this](CMessageBodyWriter& w) {
        // The name goes as a length byte and that many characters, with no end mark: a name of
        // five letters takes six bytes.
        const CString sName = m_cDialog.GetResRefString();
        w.Byte(static_cast<BYTE>(sName.GetLength()));
        w.Bytes(static_cast<LPCSTR>(sName), static_cast<size_t>(sName.GetLength()));
    });
}

BOOL CMessageSetDialog::Unmarshal(const BYTE* pData, DWORD nSize) {
    return ObjectMessageBody::Unmarshal(pData, nSize, m_targetId, "Dialog-name", [this](CReader& r) {
        BYTE nLength = 0;
        // Zeroed and one byte longer than the longest name, so that a full eight characters still
        // end in a zero.
        char szName[RESREF_LENGTH + 1] = {};
        // The length comes from the sender, so it is checked against the buffer before any
        // characters are read into it.
        if (!r.ReadByte(nLength) || nLength > RESREF_LENGTH || !r.ReadBytes(szName, nLength)) return FALSE;
        m_cDialog = CResRef(szName);
        return TRUE;
    });
}

void CMessageSetDialog::Run() {
    // The name is replaced and nothing more is done here, neither to a conversation nor to the
    // count of talks.
    RunOnSprite(m_targetId, [this](CGameSprite* p) { p->m_dialog = m_cDialog; });
}

// ---- C/71 ----

CMessageSetRecordedAction::CMessageSetRecordedAction(LONG targetId, LONG sourceId, SHORT nAction)
    : CMessage(sourceId, targetId), m_nAction(nAction) {}

CMessageSetRecordedAction::CMessageSetRecordedAction() : CMessage(NO_OBJECT, NO_OBJECT), m_nAction(0) {}

void CMessageSetRecordedAction::Marshal(BYTE** ppData, DWORD* pnSize) {
    ObjectMessageBody::Marshal(ppData, pnSize, m_targetId,
                               [this](CMessageBodyWriter& w) { w.Word(static_cast<WORD>(m_nAction)); });
}

BOOL CMessageSetRecordedAction::Unmarshal(const BYTE* pData, DWORD nSize) {
    return ObjectMessageBody::Unmarshal(pData, nSize, m_targetId, "Recorded-action", [this](CReader& r) {
        WORD n = 0;
        if (!r.ReadWord(n)) return FALSE;
        // The cast undoes the one in Marshal: -1 travels as 65535 and becomes -1 again. No value
        // is refused, just a body that is too short.
        m_nAction = static_cast<SHORT>(n);
        return TRUE;
    });
}

void CMessageSetRecordedAction::Run() {
    RunOnSprite(m_targetId, [this](CGameSprite* p) { p->m_nReportedAction = m_nAction; });
}

// ---- C/67 ----

CMessageSetOverlay::CMessageSetOverlay(LONG targetId, LONG sourceId, BYTE nKind, BYTE nValue)
    : CMessage(sourceId, targetId), m_nKind(nKind), m_nValue(nValue) {}

CMessageSetOverlay::CMessageSetOverlay() : CMessage(NO_OBJECT, NO_OBJECT), m_nKind(0), m_nValue(0) {}

void CMessageSetOverlay::Marshal(BYTE** ppData, DWORD* pnSize) {
    ObjectMessageBody::Marshal(ppData, pnSize, m_targetId, [this](CMessageBodyWriter& w) {
        // The kind goes before the value, and both are single bytes, so swapping them on one side
        // alone would go unnoticed by the length checks.
        w.Byte(m_nKind);
        w.Byte(m_nValue);
    });
}

BOOL CMessageSetOverlay::Unmarshal(const BYTE* pData, DWORD nSize) {
    return ObjectMessageBody::Unmarshal(pData, nSize, m_targetId, "Overlay", [this](CReader& r) {
        // The kind must stay below KIND_COUNT because Run uses it as an index into
        // OVERLAY_HAS_SOUND and OverlayCells derives array positions from it. The value is not
        // limited.
        return r.ReadByte(m_nKind) && r.ReadByte(m_nValue) && m_nKind < KIND_COUNT;
    });
}

void CMessageSetOverlay::Run() {
    // The constructor takes any kind, so a message that was made here and not read from a body is
    // checked at this point.
    if (m_nKind >= KIND_COUNT) return;
    RunOnSprite(m_targetId, [this](CGameSprite* p) {
        // Switched on from off, an overlay starts its cells again; one on
        // already keeps its place in its animation.
        if (p->GetDisplayState(m_nKind) == 0) {
            for (CVidCell* pCell : OverlayCells(p, m_nKind)) {
                // An overlay may have no cell object, and then there is nothing to start again.
                if (pCell == nullptr) continue;
                pCell->SetSequence(0);
                pCell->SetFrame(0);
            }
        }
        // The new value plays no part, so the sound stops when the overlay goes on, when it goes
        // off and when the same state is merely sent again.
        if (OVERLAY_HAS_SOUND[m_nKind]) p->m_sndOverlay.Stop();
        // Must follow the restart above. Written earlier, the new state would make an overlay that
        // is just being switched on look as if it had been on already, and its cells would go on
        // from their last frame.
        p->SetDisplayState(m_nKind, m_nValue);
        // The launch point is worked out again when kind 0 is set to a nonzero value, but not when
        // it is cleared.
        if (m_nKind == 0 && m_nValue != 0) p->UpdateLaunchPoint();
    });
}

// ---- C/107 ----

CMessageSetActionFlag::CMessageSetActionFlag(LONG targetId, LONG sourceId, BYTE bFlag)
    : CMessage(sourceId, targetId), m_bFlag(bFlag) {}

CMessageSetActionFlag::CMessageSetActionFlag() : CMessage(NO_OBJECT, NO_OBJECT), m_bFlag(0) {}

void CMessageSetActionFlag::Marshal(BYTE** ppData, DWORD* pnSize) {
    ObjectMessageBody::Marshal(ppData, pnSize, m_targetId, [this](CMessageBodyWriter& w) { w.Byte(m_bFlag); });
}

BOOL CMessageSetActionFlag::Unmarshal(const BYTE* pData, DWORD nSize) {
    return ObjectMessageBody::Unmarshal(pData, nSize, m_targetId, "Action-flag",
                                        [this](CReader& r) { return r.ReadByte(m_bFlag); });
}

void CMessageSetActionFlag::Run() {
    // The byte is stored as it came, without being reduced to 0 or 1.
    RunOnSprite(m_targetId, [this](CGameSprite* p) { p->m_nActionSync = m_bFlag; });
}

// ---- C/10 ----

CMessageResetColors::CMessageResetColors() : CMessage(NO_OBJECT, NO_OBJECT) {}

void CMessageResetColors::Marshal(BYTE** ppData, DWORD* pnSize) {
    ObjectMessageBody::Marshal(ppData, pnSize, m_targetId, [](CMessageBodyWriter&) {});
}

BOOL CMessageResetColors::Unmarshal(const BYTE* pData, DWORD nSize) {
    return ObjectMessageBody::Unmarshal(pData, nSize, m_targetId, "Reset-colours", [](CReader&) { return TRUE; });
}

void CMessageResetColors::Run() {
    RunOnSprite(m_targetId, [](CGameSprite* p) {
        // Without an animation there is nothing to recolour, and the stored colours are left as
        // they are in either case.
        if (p->m_animation.m_animation == nullptr) return;
        const BYTE* pColors = p->GetColorRangeValues();
        // Puts the ranges back from the stored colours and then removes the effects. The stored
        // colours are read and not changed, so what goes is the tint laid over them.
        for (BYTE i = 0; i < CGAMESPRITE_BASESTATS_COLOR_COUNT; i++) p->m_animation.SetColorRange(i, pColors[i]);
        p->m_animation.ClearColorEffectsAll();
    });
}
