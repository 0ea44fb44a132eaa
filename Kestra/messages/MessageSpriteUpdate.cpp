// The creature update ('C' 57): what it reads from the creature, the groups
// it decides to send against the creature's sent record, and the body both
// ways. Its run stands in MessageSpriteUpdateRun.cpp.
#include <cstring>
#include <new>

#include "KestraTalvik.h"
#include "WinDebug.h"
#include "animations/GameAnimationType.h"
#include "areas/GameArea.h"
#include "creatures/GameSprite.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "messages/KestraMessage.h"
#include "messages/MessageSprite.h"
#include "objects/GameObjectArray.h"

#include "ObjectMessageBody.h"
#include "net/TkPeerLog.h"

namespace {

constexpr int RESREF_LENGTH = 8;
// Upper bound for the steps of a received path. 320 * 320 is 102400, so 102399 is the highest key
// accepted.
constexpr LONG CELL_KEY_COUNT = 320 * 320;
// Facings run from 0 to 15.
constexpr SHORT FACING_COUNT = 16;
// The overlay kind that has no bit (the mirror images), and the bits the
// mask holds: kinds 0..2 at their own bit, kinds 4..22 one bit lower.
constexpr int KIND_WITHOUT_BIT = 3;
// Three bits for kinds 0 to 2 and nineteen for kinds 4 to 22.
constexpr int OVERLAY_BITS = 22;

// The caller owns the new array and frees it with delete[]. A null source or a count of 0 or less
// gives null, so callers that keep a count beside the array must set it to 0 in that case, as
// Remember does.
LONG* CopyOf(const LONG* p, SHORT n) {
    if (p == nullptr || n <= 0) return nullptr;
    LONG* pCopy = new LONG[static_cast<size_t>(n)];
    memcpy(pCopy, p, sizeof(LONG) * static_cast<size_t>(n));
    return pCopy;
}

// Compares the counts first, so two empty arrays are equal whatever their pointers are. With equal
// positive counts, a missing array equals only another missing one, which keeps null away from
// memcmp.
BOOL SameValues(const LONG* a, SHORT nA, const LONG* b, SHORT nB) {
    if (nA != nB) return FALSE;
    if (nA <= 0) return TRUE;
    if (a == nullptr || b == nullptr) return a == b;
    return memcmp(a, b, sizeof(LONG) * static_cast<size_t>(nA)) == 0;
}

BOOL SamePoint(const POINT& a, const POINT& b) { return a.x == b.x && a.y == b.y; }

// Bits 0 to 2 give kinds 0 to 2, bit 3 gives kind 4 and bit 21 gives kind 22, so kind 3 does not
// come out of it.
int KindOfBit(int nBit) { return nBit < KIND_WITHOUT_BIT ? nBit : nBit + 1; }

// Bits 0 and 2 follow the creature's own display bytes, the others whether
// the evaluated state holds the overlay.
DWORD OverlayMaskOf(const CGameSprite* p) {
    // This word is indexed by kind while the mask built below is indexed by bit. Bit 3 of the mask
    // therefore looks at bit 4 here, and mixing the two up would shift every overlay above kind 3.
    const DWORD nHeld = p->HeldDisplayStates();
    DWORD nMask = 0;
    for (int nBit = 0; nBit < OVERLAY_BITS; nBit++) {
        const int nKind = KindOfBit(nBit);
        const BOOL bOn = nBit == 0 || nBit == 2 ? p->GetDisplayState(nKind) != 0 : (nHeld & (1u << nKind)) != 0;
        if (bOn) nMask |= 1u << nBit;
    }
    return nMask;
}

BOOL ReadDword(CReader& r, DWORD& n) { return r.ReadDword(n); }

}  // namespace

CMessageSpriteUpdate::CMessageSpriteUpdate(CGameSprite* pSprite, LONG targetId, LONG sourceId)
    : CMessage(sourceId, targetId),
      m_pPath(nullptr),
      m_nPath(0),
      m_nPathStep(0),
      m_ptDest{0, 0},
      m_sArea(""),
      m_nSequence(0),
      m_pos{0, 0},
      m_nDirection(0),
      m_nState(0),
      m_nState2(0),
      m_nBaseByte(0),
      m_nOverlayMask(0),
      m_nDerivedByte(0),
      m_nHitPoints(0),
      m_nMaxHitPoints(0),
      m_anDerived{0, 0, 0, 0, 0},
      m_nIcons(0),
      m_pIcons(nullptr),
      m_nAllegiance(0),
      m_nLiveAllegiance(0),
      m_bNotSelectable(0),
      m_nMoveScale(0),
      m_nPortraitMarkValue(0),
      m_nPortraitMark(0),
      m_nFlags(0) {
    // Without a sprite the fields keep the values given above, which suits a message that
    // Unmarshal is to fill.
    if (pSprite == nullptr) return;
    CGameSprite* p = pSprite;
    // A path counts only in an area and with at least one step. The message takes its own copy,
    // because the creature's path may be freed before the update is sent.
    if (p->m_pArea != nullptr && p->m_pPath != nullptr && p->m_nPath > 0) {
        m_pPath = CopyOf(p->m_pPath, p->m_nPath);
        m_nPath = p->m_nPath;
        m_nPathStep = p->m_nPathStep;
    }
    m_ptDest = p->m_posDest;
    // The area name and the icons are read when the update is sent.
    m_nSequence = p->m_nSequence;
    m_pos = p->m_pos;
    // A creature that stands turns a step or two a tick toward its wanted
    // facing, and whoever turned it sends the update at once: the facing it
    // turns to is the one the others must show, or they stay a turn behind
    // until the next update, which may never come. A walker's facing
    // follows its path.
    m_nDirection = p->m_nSequence == CGameAnimationType::SEQ_WALK ? p->m_nDirection : p->m_nDirectionWanted;
    // The values from here on are a snapshot. Marshal later compares and sends these, not what the
    // creature holds by then.
    const CDerivedStats& d = p->m_derivedStats;
    m_nState = d.m_generalState;
    m_nState2 = d.m_dwExpansionStateFlags;
    m_nBaseByte = p->BaseStat(CGAMESPRITE_BASESTATS_FADE_STEP);
    m_nOverlayMask = OverlayMaskOf(p);
    m_nDerivedByte = static_cast<BYTE>(d.m_nTranslucent);
    m_nHitPoints = p->GetBaseHitPoints();
    m_nMaxHitPoints = d.m_nMaxHitPoints;
    // On the wire just their order tells these five apart, so the code that applies them must take
    // them in the same order.
    const SHORT anDerived[5] = {d.m_nArmorClass, d.m_nACCrushingMod, d.m_nACMissileMod, d.m_nACPiercingMod,
                                d.m_nACSlashingMod};
    memcpy(m_anDerived, anDerived, sizeof(m_anDerived));
    // The two allegiances come from different type records of the creature and may differ, so both
    // are sent.
    m_nAllegiance = p->GetAIType()->m_nEA;
    m_nLiveAllegiance = p->m_liveType.m_nEA;
    m_bNotSelectable = p->m_bNotSelectable;
    // Without an animation the scale is 0.
    m_nMoveScale = p->m_animation.m_animation != nullptr ? p->m_animation.GetMoveScale() : 0;
    m_nPortraitMarkValue = p->m_nConHPBonus;
    m_nPortraitMark = static_cast<BYTE>(p->m_bLevelUpPending);
}

// The message owns both arrays. Code that gives either pointer a new array must free the old one
// first, as Marshal and Unmarshal do.
CMessageSpriteUpdate::~CMessageSpriteUpdate() {
    delete[] m_pPath;
    delete[] m_pIcons;
}

BOOL CMessageSpriteUpdate::IsForArea(const CString& sArea) const {
    // Marshal writes NO_AREA for a creature that stands in no area, and such an update answers
    // TRUE for whichever area is asked about. The word has 7 characters, so it passes whole
    // through the limit of 8 on the wire. Other names are compared without regard to case.
    return m_sArea == "NO_AREA" || m_sArea.CompareNoCase(sArea) == 0;
}

// Compares the snapshot with what was last sent and returns one bit for each group to send; 0
// means there is nothing to tell. The area is passed in because m_sArea is not set until something
// is known to go out.
WORD CMessageSpriteUpdate::ChangedGroups(const CSpriteSyncState& s, LPCSTR szArea) const {
    WORD n = 0;
    if (!SameValues(s.m_pPath, s.m_nPath, m_pPath, m_nPath) || !SamePoint(s.m_ptDest, m_ptDest) ||
        s.m_nMoveScale != m_nMoveScale) {
        // A new path, destination or move scale takes the position, sequence and facing along, so
        // that a receiver begins the walk from the sender's spot and stance.
        n |= UPDATE_PATH | UPDATE_POSITION | UPDATE_SEQUENCE | UPDATE_FACING;
    }
    // A walking creature's position and facing follow its path.
    const BOOL bWalking = m_nSequence == CGameAnimationType::SEQ_WALK;
    if (s.m_nSequence != m_nSequence) {
        n |= UPDATE_SEQUENCE;
        // One hurt on its way flinches and walks on: its path goes with the
        // flinch, or a receiver would take it to have stopped.
        if (bWalking || m_nPath > 0) n |= UPDATE_PATH | UPDATE_POSITION | UPDATE_FACING;
    }
    // A creature that has gone three cells along an unchanged path causes no update through its
    // position or facing. The step index is not compared either, so progress along the path sends
    // nothing by itself.
    if (!SamePoint(s.m_pos, m_pos) && !bWalking) n |= UPDATE_POSITION;
    if (s.m_nDirection != m_nDirection && !bWalking) n |= UPDATE_FACING;
    if (s.m_nState != m_nState) n |= UPDATE_STATE;
    if (s.m_nHitPoints[0] != m_nHitPoints || s.m_nHitPoints[1] != m_nMaxHitPoints) n |= UPDATE_HITPOINTS;
    if (memcmp(s.m_nStats, m_anDerived, sizeof(m_anDerived)) != 0) n |= UPDATE_DERIVED;
    // The icons are compared value by value, so the same icons in another order count as a change.
    if (!SameValues(s.m_pIcons, s.m_nIcons, m_pIcons, m_nIcons)) n |= UPDATE_ICONS;
    if (s.m_nAllegiance[0] != m_nAllegiance || s.m_nAllegiance[1] != m_nLiveAllegiance ||
        s.m_nAllegiance[2] != m_bNotSelectable) {
        n |= UPDATE_ALLEGIANCE;
    }
    if (s.m_nPortraitMark != m_nPortraitMark || s.m_nPortraitMarkValue != m_nPortraitMarkValue) {
        n |= UPDATE_PORTRAIT_MARK;
    }
    // Whatever else travels names the area, so that a receiver can place it.
    if (strcmp(s.m_sArea, szArea) != 0 || n != 0) n |= UPDATE_AREA;
    // These last four are tested after the area bit has been decided. A creature whose overlays
    // alone changed sends the overlay group and nothing else.
    if (s.m_nState2 != m_nState2) n |= UPDATE_STATE2;
    if (s.m_nBaseByte != m_nBaseByte) n |= UPDATE_BASE_BYTE;
    if (s.m_nDerivedByte != m_nDerivedByte) n |= UPDATE_DERIVED_BYTE;
    if (s.m_nOverlayMask != m_nOverlayMask) n |= UPDATE_OVERLAYS;
    return n;
}

// Copies into the record just the groups named in m_nFlags. A difference that was not sent thus
// stays a difference and is found by the next comparison. It must run after m_nFlags is set and
// the body is written.
void CMessageSpriteUpdate::Remember(CSpriteSyncState& s) const {
    const WORD f = m_nFlags;
    if (f & UPDATE_AREA) s.m_sArea = m_sArea;
    if (f & UPDATE_SEQUENCE) s.m_nSequence = m_nSequence;
    if (f & UPDATE_POSITION) s.m_pos = m_pos;
    if (f & UPDATE_FACING) s.m_nDirection = m_nDirection;
    if (f & UPDATE_STATE) s.m_nState = m_nState;
    if (f & UPDATE_STATE2) s.m_nState2 = m_nState2;
    if (f & UPDATE_BASE_BYTE) s.m_nBaseByte = m_nBaseByte;
    if (f & UPDATE_OVERLAYS) s.m_nOverlayMask = m_nOverlayMask;
    if (f & UPDATE_DERIVED_BYTE) s.m_nDerivedByte = m_nDerivedByte;
    if (f & UPDATE_HITPOINTS) {
        s.m_nHitPoints[0] = m_nHitPoints;
        s.m_nHitPoints[1] = m_nMaxHitPoints;
    }
    if (f & UPDATE_DERIVED) memcpy(s.m_nStats, m_anDerived, sizeof(m_anDerived));
    if (f & UPDATE_ALLEGIANCE) {
        s.m_nAllegiance[0] = m_nAllegiance;
        s.m_nAllegiance[1] = m_nLiveAllegiance;
        s.m_nAllegiance[2] = m_bNotSelectable;
    }
    if (f & UPDATE_PORTRAIT_MARK) {
        s.m_nPortraitMark = m_nPortraitMark;
        s.m_nPortraitMarkValue = m_nPortraitMarkValue;
    }
    if (f & UPDATE_ICONS) {
        // The record frees its old icons and makes a copy of its own, so message and record can be
        // destroyed in either order. The count follows the copy and is 0 when there is none.
        delete[] s.m_pIcons;
        s.m_pIcons = CopyOf(m_pIcons, m_nIcons);
        s.m_nIcons = s.m_pIcons != nullptr ? m_nIcons : 0;
    }
    if (f & UPDATE_PATH) {
        delete[] s.m_pPath;
        s.m_pPath = CopyOf(m_pPath, m_nPath);
        s.m_nPath = s.m_pPath != nullptr ? m_nPath : 0;
        // The step, destination and move scale travel in the path group, so they are remembered
        // with it. The full path is kept even when Marshal sent it as none for its length, so an
        // unchanged long path is not offered again.
        s.m_nPathStep = m_nPathStep;
        s.m_ptDest = m_ptDest;
        s.m_nMoveScale = m_nMoveScale;
    }
}

// Works out what to send at the moment of sending: it takes a share of the creature, reads its
// area and icons, picks the groups, writes them and brings the creature's record up to date. A
// size of 0 means that nothing is to be sent, because there is no game, buffer or creature,
// because nothing changed, or because CopyTo gave 0.
void CMessageSpriteUpdate::Marshal(BYTE** ppData, DWORD* pnSize) {
    *pnSize = 0;
    CVntGame* pGame = Game();
    if (pGame == nullptr || *ppData == nullptr) return;
    CGameObject* pObject = nullptr;
    // Once this succeeds the share must be given back on each path, which is why the wrong-type
    // case below releases it before returning.
    if (pGame->m_cObjectArray.GetShareWaiting(m_targetId, CGameObjectArray::THREAD_ASYNCH, &pObject) !=
        CGameObjectArray::SUCCESS) {
        return;
    }
    if (pObject->GetObjectType() != CGameObject::TYPE_SPRITE) {
        pGame->m_cObjectArray.ReleaseShare(m_targetId, CGameObjectArray::THREAD_ASYNCH, INFINITE);
        return;
    }
    CGameSprite* pSprite = static_cast<CGameSprite*>(pObject);
    // These two numbers, and not m_targetId, are the address that goes into the body.
    const DWORD nPlayer = static_cast<DWORD>(pSprite->m_remotePlayerID);
    const DWORD nRemote = static_cast<DWORD>(pSprite->m_remoteObjectID);
    // The name becomes the message's only when something is sent: most
    // updates of a creature find nothing changed.
    char szArea[CRESREF_SIZE + 1] = "NO_AREA";
    if (pSprite->m_pArea != nullptr) pSprite->m_pArea->m_resRef.CopyToText(szArea);
    // An earlier call that found nothing to send returns with its icons still held, so they are
    // freed before the new ones are read.
    delete[] m_pIcons;
    m_pIcons = nullptr;
    m_nIcons = 0;
    const INT_PTR nIcons = pSprite->m_portraitIcons.GetCount();
    if (nIcons > 0) {
        // Icons beyond MAX_ICONS are left out. The reader refuses a larger count, and with it the
        // whole update.
        const SHORT nKept = static_cast<SHORT>(nIcons < MAX_ICONS ? nIcons : MAX_ICONS);
        m_pIcons = new LONG[static_cast<size_t>(nKept)];
        SHORT i = 0;
        for (POSITION pos = pSprite->m_portraitIcons.GetHeadPosition(); pos != nullptr && i < nKept; i++) {
            // The list keeps the icon number in the pointer itself, so the pointer is turned into
            // a number and not followed.
            m_pIcons[i] = static_cast<LONG>(reinterpret_cast<intptr_t>(pSprite->m_portraitIcons.GetNext(pos)));
        }
        m_nIcons = i;
    }
    pGame->m_cObjectArray.ReleaseShare(m_targetId, CGameObjectArray::THREAD_ASYNCH, INFINITE);

    CSpriteSyncState& s = pSprite->m_syncState;
    if (s.m_bForced) {
        // A forced update sends every group without comparing. The request is cleared further
        // down, after the body has been written, so an attempt that fails leaves it standing.
        m_nFlags = UPDATE_ALL;
    } else {
        m_nFlags = ChangedGroups(s, szArea);
    }
    if (m_nFlags == 0) return;
    // Set before the body is written, since both the area group and Remember read it.
    m_sArea = szArea;

    CMessageBodyWriter w;
    const WORD f = m_nFlags;
    // The address and the flags come first, then the groups that are set. A group carries no tag
    // of its own, so the order here must be the order in Unmarshal, and a new group has to go into
    // the same place in both.
    w.Dword(nPlayer);
    w.Dword(nRemote);
    w.Word(f);
    if (f & UPDATE_AREA) {
        const int nLength = m_sArea.GetLength() < RESREF_LENGTH ? m_sArea.GetLength() : RESREF_LENGTH;
        w.Byte(static_cast<BYTE>(nLength));
        w.Bytes(static_cast<LPCSTR>(m_sArea), static_cast<size_t>(nLength));
    }
    if (f & UPDATE_SEQUENCE) w.Word(static_cast<WORD>(m_nSequence));
    if (f & UPDATE_POSITION) {
        w.Dword(static_cast<DWORD>(m_pos.x));
        w.Dword(static_cast<DWORD>(m_pos.y));
    }
    if (f & UPDATE_FACING) w.Word(static_cast<WORD>(m_nDirection));
    if (f & UPDATE_STATE) w.Dword(m_nState);
    if (f & UPDATE_STATE2) w.Dword(m_nState2);
    if (f & UPDATE_BASE_BYTE) w.Byte(m_nBaseByte);
    if (f & UPDATE_OVERLAYS) w.Dword(m_nOverlayMask);
    if (f & UPDATE_DERIVED_BYTE) w.Byte(m_nDerivedByte);
    if (f & UPDATE_HITPOINTS) {
        w.Word(static_cast<WORD>(m_nHitPoints));
        w.Word(static_cast<WORD>(m_nMaxHitPoints));
    }
    if (f & UPDATE_DERIVED) {
        for (SHORT n : m_anDerived) w.Word(static_cast<WORD>(n));
    }
    if (f & UPDATE_ALLEGIANCE) {
        w.Byte(m_nAllegiance);
        w.Byte(m_nLiveAllegiance);
        w.Byte(m_bNotSelectable);
    }
    if (f & UPDATE_PORTRAIT_MARK) {
        w.Byte(m_nPortraitMark);
        w.Dword(static_cast<DWORD>(m_nPortraitMarkValue));
    }
    if (f & UPDATE_ICONS) {
        // A count and then 4 bytes for each icon: three icons take 2 + 12 = 14 bytes.
        w.Word(static_cast<WORD>(m_nIcons));
        for (SHORT i = 0; i < m_nIcons; i++) w.Dword(static_cast<DWORD>(m_pIcons[i]));
    }
    if (f & UPDATE_PATH) {
        // A path longer than a receiver takes goes as none: the position and
        // the later updates still carry the creature.
        const SHORT nSteps = m_nPath <= MAX_PATH_STEPS ? m_nPath : 0;
        // The index, destination and move scale follow even when there are no steps, so this group
        // takes at least 2 + 2 + 4 + 4 + 1 = 13 bytes.
        w.Word(static_cast<WORD>(nSteps));
        for (SHORT i = 0; i < nSteps; i++) w.Dword(static_cast<DWORD>(m_pPath[i]));
        // The reader refuses an index above the number of steps, so a path sent as none must also
        // send index 0.
        w.Word(static_cast<WORD>(nSteps > 0 ? m_nPathStep : 0));
        w.Dword(static_cast<DWORD>(m_ptDest.x));
        w.Dword(static_cast<DWORD>(m_ptDest.y));
        w.Byte(m_nMoveScale);
    }
    *pnSize = w.CopyTo(*ppData, STATICBUFFERSIZE);
    // The record and the forced flag are still untouched here, so the next update finds the same
    // differences and tries again.
    if (*pnSize == 0) return;
    // Told once per change: a full update sent again carries the same
    // figures, and single play runs as a session too, with nobody to send to.
    if ((f & UPDATE_HITPOINTS) && SessionOpen() && !PlaysAlone() &&
        (s.m_nHitPoints[0] != m_nHitPoints || s.m_nHitPoints[1] != m_nMaxHitPoints)) {
        PlatformLog("Creature %s: hit points %d of %d sent to the other players",
                    static_cast<LPCSTR>(pSprite->GetLogName()), static_cast<int>(m_nHitPoints),
                    static_cast<int>(m_nMaxHitPoints));
    }
    if (s.m_bForced) s.m_bForced = 0;
    // Comes after the log line above, which still needs the old hit points to see whether they
    // changed.
    Remember(s);
    // The record keeps its own copy of the icons.
    delete[] m_pIcons;
    m_pIcons = nullptr;
    m_nIcons = 0;
}

BOOL CMessageSpriteUpdate::Unmarshal(const BYTE* pData, DWORD nSize) {
    // Drops the arrays of an earlier read, so reading into the same message twice neither leaks
    // nor mixes them. The other fields are not reset: a group that is missing from the body leaves
    // its old values, and m_nFlags tells which ones this body has set.
    delete[] m_pPath;
    delete[] m_pIcons;
    m_pPath = nullptr;
    m_pIcons = nullptr;
    m_nPath = 0;
    m_nIcons = 0;
    return ObjectMessageBody::Unmarshal(pData, nSize, m_targetId, "Creature update", [this](CReader& r) -> BOOL {
        if (!r.ReadWord(m_nFlags)) return FALSE;
        const WORD f = m_nFlags;
        if (f & UPDATE_AREA) {
            BYTE nLength = 0;
            char szArea[RESREF_LENGTH + 1] = {};
            // The length is held to 8 before the read, and the zeroed buffer of 9 keeps the text
            // ended by a zero.
            if (!r.ReadByte(nLength) || nLength > RESREF_LENGTH || !r.ReadBytes(szArea, nLength)) return FALSE;
            m_sArea = szArea;
        }
        if ((f & UPDATE_SEQUENCE) && !ObjectMessageBody::ReadShort(r, m_nSequence)) return FALSE;
        if ((f & UPDATE_POSITION) &&
            (!ObjectMessageBody::ReadLong(r, m_pos.x) || !ObjectMessageBody::ReadLong(r, m_pos.y))) {
            return FALSE;
        }
        if (f & UPDATE_FACING) {
            // The value is signed, so both ends are tested: 15 passes, while 16 and -1 refuse the
            // whole update.
            if (!ObjectMessageBody::ReadShort(r, m_nDirection) || m_nDirection < 0 || m_nDirection >= FACING_COUNT) {
                return FALSE;
            }
        }
        if ((f & UPDATE_STATE) && !ReadDword(r, m_nState)) return FALSE;
        if ((f & UPDATE_STATE2) && !ReadDword(r, m_nState2)) return FALSE;
        if ((f & UPDATE_BASE_BYTE) && !r.ReadByte(m_nBaseByte)) return FALSE;
        if ((f & UPDATE_OVERLAYS) && !ReadDword(r, m_nOverlayMask)) return FALSE;
        if ((f & UPDATE_DERIVED_BYTE) && !r.ReadByte(m_nDerivedByte)) return FALSE;
        if ((f & UPDATE_HITPOINTS) &&
            (!ObjectMessageBody::ReadShort(r, m_nHitPoints) || !ObjectMessageBody::ReadShort(r, m_nMaxHitPoints))) {
            return FALSE;
        }
        if (f & UPDATE_DERIVED) {
            // Filled in the order in which the constructor laid the five values down.
            for (SHORT& n : m_anDerived) {
                if (!ObjectMessageBody::ReadShort(r, n)) return FALSE;
            }
        }
        if ((f & UPDATE_ALLEGIANCE) &&
            (!r.ReadByte(m_nAllegiance) || !r.ReadByte(m_nLiveAllegiance) || !r.ReadByte(m_bNotSelectable))) {
            return FALSE;
        }
        if ((f & UPDATE_PORTRAIT_MARK) &&
            (!r.ReadByte(m_nPortraitMark) || !ObjectMessageBody::ReadLong(r, m_nPortraitMarkValue))) {
            return FALSE;
        }
        if (f & UPDATE_ICONS) {
            SHORT nIcons = 0;
            // The count is checked against what the body holds before
            // anything is made of it.
            if (!ObjectMessageBody::ReadShort(r, nIcons) || nIcons < 0 || nIcons > MAX_ICONS ||
                r.GetRemaining() < 4 * static_cast<DWORD>(nIcons)) {
                return FALSE;
            }
            if (nIcons > 0) {
                m_pIcons = new LONG[static_cast<size_t>(nIcons)];
                // Set together with the array, so that count and array agree. The room for all
                // icons was checked above, and so the results of the reads are not looked at.
                m_nIcons = nIcons;
                for (SHORT i = 0; i < nIcons; i++) ObjectMessageBody::ReadLong(r, m_pIcons[i]);
            }
        }
        if (f & UPDATE_PATH) {
            SHORT nSteps = 0;
            // The 11 bytes are what follows the steps: 2 for the index, 8 for the destination and
            // 1 for the move scale. With five steps at least 4 * 5 + 11 = 31 bytes must be left,
            // and this is known before the array is allocated.
            if (!ObjectMessageBody::ReadShort(r, nSteps) || nSteps < 0 || nSteps > MAX_PATH_STEPS ||
                r.GetRemaining() < 4 * static_cast<DWORD>(nSteps) + 11) {
                return FALSE;
            }
            if (nSteps > 0) {
                m_pPath = new LONG[static_cast<size_t>(nSteps)];
                // The message owns the array from here on, so a refusal further down leaves it to
                // the destructor or to the next Unmarshal to free.
                m_nPath = nSteps;
                for (SHORT i = 0; i < nSteps; i++) {
                    // One step outside 0 to 102399 refuses the whole update, not just that step.
                    if (!ObjectMessageBody::ReadLong(r, m_pPath[i]) || m_pPath[i] < 0 || m_pPath[i] >= CELL_KEY_COUNT) {
                        return FALSE;
                    }
                }
            }
            // The walk reads the steps from the index on.
            if (!ObjectMessageBody::ReadShort(r, m_nPathStep) || m_nPathStep < 0 || m_nPathStep > nSteps ||
                !ObjectMessageBody::ReadLong(r, m_ptDest.x) || !ObjectMessageBody::ReadLong(r, m_ptDest.y) ||
                !r.ReadByte(m_nMoveScale)) {
                // An index equal to the number of steps is accepted and means that none is left to
                // walk: with five steps, 0 to 5 pass and 6 is refused.
                return FALSE;
            }
        }
        return TRUE;
    });
}
