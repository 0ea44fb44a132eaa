/*
 * Four messages that each carry a target creature and one value from one machine to another: a
 * viewer byte, a deactivation flag, a string reference or a sight range. Marshal writes the
 * target's address and then the value, Unmarshal reads them back in the same order, and Run hands
 * RunOnSprite the change to make. The three messages with a LONG value share one pair of helpers,
 * so their bodies are laid out alike; the viewer message has its own, shorter body.
 */
#include "messages/MessageSpriteValues.h"

#include "WinDebug.h"
#include "areas/GameArea.h"
#include "areas/VisibilityMap.h"
#include "base/TkReader.h"
#include "creatures/GameSprite.h"
#include "messages/MessageScriptCoding.h"
#include "messages/ObjectMessageBody.h"
#include "net/TkPeerLog.h"
#include "objects/GameObjectArray.h"
#include "script/AIObjectAccess.h"

namespace {

constexpr LONG NO_OBJECT = CGameObjectArray::INVALID_INDEX;
// How a floating text is timed and faded.
constexpr BYTE TEXT_TIME = 10;
constexpr BYTE TEXT_FADE = 5;

using ObjectMessageBody::RunOnSprite;

// The size is zeroed first, so a target whose address cannot be written leaves a message of size 0
// rather than a body without its address.
void MarshalLong(BYTE** ppData, DWORD* pnSize, LONG nTargetId, LONG nValue) {
    *pnSize = 0;
    CMessageBodyWriter w;
    if (!CMessageScriptCoding::WriteAddress(w, nTargetId, FALSE)) return;
    w.Dword(static_cast<DWORD>(nValue));
    *pnSize = w.CopyTo(*ppData, CMessage::STATICBUFFERSIZE);
}

// The body must fit exactly: a short one and one with bytes left over are both logged under szName
// and refused. nValue is assigned only on success, but nTargetId is handed to the address reader
// directly and may have changed when this returns FALSE.
BOOL UnmarshalLong(const BYTE* pData, DWORD nSize, LONG& nTargetId, LONG& nValue, const char* szName) {
    CReader r(pData, nSize);
    DWORD v = 0;
    if (!r.Seek(CMessage::BODY_OFFSET) || !CMessageScriptCoding::ReadAddress(r, nTargetId, FALSE) || !r.ReadDword(v) ||
        r.GetRemaining() != 0) {
        PeerLog("%s message of %u bytes dropped", szName, nSize);
        return FALSE;
    }
    nValue = static_cast<LONG>(v);
    return TRUE;
}

}  // namespace

// ---- C/66 ----

CMessageSetViewer::CMessageSetViewer(LONG targetId, LONG sourceId, BYTE bViewer)
    : CMessage(sourceId, targetId), m_bViewer(bViewer) {}

CMessageSetViewer::CMessageSetViewer() : CMessage(NO_OBJECT, NO_OBJECT), m_bViewer(0) {}

void CMessageSetViewer::Marshal(BYTE** ppData, DWORD* pnSize) {
    *pnSize = 0;
    CMessageBodyWriter w;
    if (!CMessageScriptCoding::WriteAddress(w, m_targetId, FALSE)) return;
    w.Byte(m_bViewer);
    *pnSize = w.CopyTo(*ppData, STATICBUFFERSIZE);
}

BOOL CMessageSetViewer::Unmarshal(const BYTE* pData, DWORD nSize) {
    CReader r(pData, nSize);
    if (!r.Seek(BODY_OFFSET) || !CMessageScriptCoding::ReadAddress(r, m_targetId, FALSE) || !r.ReadByte(m_bViewer) ||
        r.GetRemaining() != 0) {
        PeerLog("Viewer message of %u bytes dropped", nSize);
        return FALSE;
    }
    return TRUE;
}

void CMessageSetViewer::Run() {
    RunOnSprite(m_targetId, [this](CGameSprite* p) {
        if (p->m_pArea == nullptr) return;
        CVisibilityMap& cMap = p->m_pArea->m_cVisibility;
        // Any nonzero byte adds the creature to its area's visibility map; only 0 takes it out.
        if (m_bViewer != 0) {
            cMap.AddCharacter(p->m_pos, p->GetId(), p->GetVisibleTerrainTable());
            p->m_posLastVisibility = p->m_pos;
        } else {
            cMap.RemoveCharacter(p->m_pos, p->GetId());
        }
    });
}

// ---- C/90 ----

CMessageSetDeactivated::CMessageSetDeactivated(LONG targetId, LONG sourceId, LONG nFlag)
    : CMessage(sourceId, targetId), m_nFlag(nFlag) {}

CMessageSetDeactivated::CMessageSetDeactivated() : CMessage(NO_OBJECT, NO_OBJECT), m_nFlag(0) {}

void CMessageSetDeactivated::Marshal(BYTE** ppData, DWORD* pnSize) { MarshalLong(ppData, pnSize, m_targetId, m_nFlag); }

BOOL CMessageSetDeactivated::Unmarshal(const BYTE* pData, DWORD nSize) {
    return UnmarshalLong(pData, nSize, m_targetId, m_nFlag, "Deactivation");
}

void CMessageSetDeactivated::Run() {
    // Only the low byte of the travelling LONG counts: 1 arrives as 1, while 256 arrives as 0.
    RunOnSprite(m_targetId, [this](CGameSprite* p) { p->SetDeactivated(static_cast<BYTE>(m_nFlag & 0xFF)); });
}

// ---- C/91 ----

CMessageFloatingText::CMessageFloatingText(LONG targetId, LONG sourceId, LONG nStrRef)
    : CMessage(sourceId, targetId), m_nStrRef(nStrRef) {}

CMessageFloatingText::CMessageFloatingText() : CMessage(NO_OBJECT, NO_OBJECT), m_nStrRef(-1) {}

void CMessageFloatingText::Marshal(BYTE** ppData, DWORD* pnSize) { MarshalLong(ppData, pnSize, m_targetId, m_nStrRef); }

BOOL CMessageFloatingText::Unmarshal(const BYTE* pData, DWORD nSize) {
    return UnmarshalLong(pData, nSize, m_targetId, m_nStrRef, "Floating-text");
}

void CMessageFloatingText::Run() {
    // Only the string reference travels; the timing comes from the constants of the machine that
    // shows the text.
    RunOnSprite(m_targetId, [this](CGameSprite* p) { p->DisplayText(m_nStrRef, TEXT_TIME, TEXT_FADE); });
}

// ---- C/92 ----

CMessageSetVisualRange::CMessageSetVisualRange(LONG targetId, LONG sourceId, LONG nRange)
    : CMessage(sourceId, targetId), m_nRange(nRange) {}

CMessageSetVisualRange::CMessageSetVisualRange() : CMessage(NO_OBJECT, NO_OBJECT), m_nRange(0) {}

void CMessageSetVisualRange::Marshal(BYTE** ppData, DWORD* pnSize) {
    MarshalLong(ppData, pnSize, m_targetId, m_nRange);
}

BOOL CMessageSetVisualRange::Unmarshal(const BYTE* pData, DWORD nSize) {
    if (!UnmarshalLong(pData, nSize, m_targetId, m_nRange, "Visual-range")) return FALSE;
    // By now m_nRange already holds the value read, even when it is refused here. Zero passes,
    // since Run takes it as a request for the default radii.
    if (m_nRange < 0 || m_nRange > CVisibilityMap::RADIUS_X) {
        PeerLog("Visual-range message for %d tiles dropped", m_nRange);
        return FALSE;
    }
    return TRUE;
}

void CMessageSetVisualRange::Run() {
    // A message built through the constructor has not been through Unmarshal, so the range is
    // checked here too, before the cast to SHORT.
    if (m_nRange < 0 || m_nRange > CVisibilityMap::RADIUS_X) return;
    RunOnSprite(m_targetId, [this](CGameSprite* p) {
        if (p->m_pArea == nullptr) return;
        // The radii belong to the area's map, not to the creature: the target only picks the area,
        // and the new range holds for whatever else uses that map.
        CVisibilityMap& cMap = p->m_pArea->m_cVisibility;
        const SHORT nRange = m_nRange == 0 ? CVisibilityMap::RADIUS_X : static_cast<SHORT>(m_nRange);
        cMap.m_nRadiusX = nRange;
        // The vertical radius is three quarters of the horizontal one, rounded down: a range of 4
        // gives 12 / 4 = 3, and 5 gives 15 / 4 = 3 as well.
        cMap.m_nRadiusY = m_nRange == 0 ? CVisibilityMap::RADIUS_Y : static_cast<SHORT>(nRange * 3 / 4);
        // This comes last because the rebuild has to see both new radii.
        cMap.RebuildRangeTables();
    });
}
