// Messages about one creature.
#pragma once

#include "AfxString.h"
#include "WinTypes.h"
#include "messages/Message.h"
// The path dropped and the sequence shown are sent with the creature's
// other small state.
#include "messages/MessageSpriteState.h"

class CGameSprite;
class CSpriteSyncState;
class CSearchRequest;

// 'C' 57: the creature's visible state for the other players, as a delta
// against what was last sent (the creature's m_syncState): the groups that
// changed travel, flagged in a 16-bit mask. A receiver fills what did not
// travel from its own copy and applies the rest, without pulling a walking
// copy back and forth. Body: the remote address, the flags, then the groups
// present in the order of the UPDATE_ constants below (area first, path
// last).
class CMessageSpriteUpdate : public CMessage {
public:
    static constexpr WORD UPDATE_PATH = 0x0001;
    static constexpr WORD UPDATE_POSITION = 0x0002;
    static constexpr WORD UPDATE_STATE = 0x0004;
    static constexpr WORD UPDATE_HITPOINTS = 0x0008;
    static constexpr WORD UPDATE_DERIVED = 0x0010;
    static constexpr WORD UPDATE_ICONS = 0x0020;
    static constexpr WORD UPDATE_ALLEGIANCE = 0x0040;
    static constexpr WORD UPDATE_PORTRAIT_MARK = 0x0080;
    static constexpr WORD UPDATE_SEQUENCE = 0x0100;
    static constexpr WORD UPDATE_FACING = 0x0200;
    static constexpr WORD UPDATE_AREA = 0x0400;
    static constexpr WORD UPDATE_STATE2 = 0x0800;
    static constexpr WORD UPDATE_BASE_BYTE = 0x1000;
    static constexpr WORD UPDATE_OVERLAYS = 0x2000;
    static constexpr WORD UPDATE_DERIVED_BYTE = 0x4000;
    static constexpr WORD UPDATE_ALL = 0xFFFF;
    // The most steps a full update fits in a packet; a longer count is
    // refused.
    static constexpr SHORT MAX_PATH_STEPS = 1000;
    // More icons than a portrait shows are refused.
    static constexpr SHORT MAX_ICONS = 255;

    // Reads the creature's present state; a null creature gives the blank
    // message the dispatcher fills.
    CMessageSpriteUpdate(CGameSprite* pSprite, LONG targetId, LONG sourceId);
    ~CMessageSpriteUpdate() override;
    SHORT GetCommType() override { return COMM_BROADCAST_OTHERS; }
    BYTE GetMsgSubType() override { return 57; }
    // Size 0 when the creature is gone or nothing changed since the last
    // update sent; what it writes becomes the creature's sent record.
    void Marshal(BYTE** ppData, DWORD* pnSize) override;
    // Refuses short and long bodies, names longer than a resource name,
    // facings outside 0..15, path steps off the search map, a step index
    // past the steps and counts beyond the limits above.
    BOOL Unmarshal(const BYTE* pData, DWORD nSize) override;
    // Applies the update to a creature another machine controls.
    void Run() override;
    // Whether the update names this area ("NO_AREA" exactly names every one).
    BOOL IsForArea(const CString& sArea) const;

    LONG* m_pPath;
    SHORT m_nPath;
    SHORT m_nPathStep;
    POINT m_ptDest;
    CString m_sArea;
    SHORT m_nSequence;
    POINT m_pos;
    SHORT m_nDirection;
    DWORD m_nState;
    DWORD m_nState2;
    BYTE m_nBaseByte;
    DWORD m_nOverlayMask;
    BYTE m_nDerivedByte;
    SHORT m_nHitPoints;
    SHORT m_nMaxHitPoints;
    SHORT m_anDerived[5];
    SHORT m_nIcons;
    LONG* m_pIcons;
    BYTE m_nAllegiance;
    BYTE m_nLiveAllegiance;
    BYTE m_bNotSelectable;
    BYTE m_nMoveScale;
    LONG m_nPortraitMarkValue;
    BYTE m_nPortraitMark;
    WORD m_nFlags;

private:
    WORD ChangedGroups(const CSpriteSyncState& s, LPCSTR szArea) const;
    void Remember(CSpriteSyncState& s) const;
    // The run's parts on a creature this machine does not control.
    void FillUntravelled(CGameSprite* pSprite);
    void SwitchOffEndedOverlays(CGameSprite* pSprite, int nLastBit);
    void LeaveEveryArea(CGameSprite* pSprite);
    void EnterNamedArea(CGameSprite* pSprite);
    void Reconcile(CGameSprite* pSprite);
    void TakePath(CGameSprite* pSprite);
    void PutWhereSent(CGameSprite* pSprite);
    void ApplyValues(CGameSprite* pSprite);
};

// 'C' 101: the creature enters or leaves a store. Its body: the creature's
// remote address, the in-store flag and the leave-screen flag.
class CMessageSetInStore : public CMessage {
public:
    static constexpr DWORD BODY_SIZE = 10;

    CMessageSetInStore(LONG targetId, LONG sourceId, BYTE bInStore, BYTE bLeaveScreen);
    SHORT GetCommType() override { return COMM_BROADCAST_FORCED; }
    BYTE GetMsgSubType() override { return 101; }
    // Nothing to send (size 0) when the creature is gone.
    void Marshal(BYTE** ppData, DWORD* pnSize) override;
    // FALSE for a body of another size or a creature not known here.
    BOOL Unmarshal(const BYTE* pData, DWORD nSize) override;
    // Takes the creature exclusively and sets its store flag; nothing when
    // the target is gone or is no creature.
    void Run() override;

    BYTE m_bInStore;
    BYTE m_bLeaveScreen;
};

// The walking messages. They run here in the next message pass; the found
// path also travels to the other players.

// 'C' 49: a found path for a creature of an area. Running it hands the
// steps to the creature (CGameSprite::SetPath), which refuses a path it
// cannot walk. The body is the creature's address, the area's name, the
// start cell, the step count, the step index (the flag), the destination
// and the steps, cell keys of the search map.
class CMessageSetPath : public CMessage {
public:
    static constexpr LONG CELL_KEY_COUNT = 320 * 320;

    // Copies the steps.
    CMessageSetPath(LONG targetId, LONG sourceId, const CString& sArea, LONG nStartCell, const LONG* pSteps,
                    SHORT nSteps, BYTE bFlag, const POINT& ptDest);
    CMessageSetPath();
    ~CMessageSetPath() override;
    SHORT GetCommType() override { return COMM_BROADCAST; }
    BYTE GetMsgSubType() override { return 49; }
    // Nothing is sent for a creature gone or a path too long for a message.
    void Marshal(BYTE** ppData, DWORD* pnSize) override;
    // Refuses a name longer than a resource name, a cell key off the map, a
    // step index past the steps and a count the body does not hold.
    BOOL Unmarshal(const BYTE* pData, DWORD nSize) override;
    // A copy already heading to within a cell of the new end keeps its own
    // path; a creature off the start cell is put on it in a session, and
    // keeps no path outside one.
    void Run() override;

    CString m_sArea;
    LONG m_nStartCell;
    LONG* m_pSteps;
    SHORT m_nSteps;
    BYTE m_bFlag;
    POINT m_ptDest;
};

// 'C' 51: a path search started for a creature: with a search request, the
// request itself (its search map named by the creature's area), else the
// point to walk to. Nothing here posts it; a received one runs.
class CMessageRequestPath : public CMessage {
public:
    // Takes the request over (null: the point travels alone).
    CMessageRequestPath(LONG targetId, LONG sourceId, const POINT& pt, CSearchRequest* pRequest, BYTE bQueue);
    CMessageRequestPath();
    ~CMessageRequestPath() override;
    SHORT GetCommType() override { return COMM_BROADCAST; }
    BYTE GetMsgSubType() override { return 51; }
    // Nothing is sent for a creature gone or in no area with a request.
    void Marshal(BYTE** ppData, DWORD* pnSize) override;
    // Refuses short and long bodies, a name longer than a resource name or
    // of an area not loaded here, a service state the search does not know
    // and node limits past the search's most; objects not mapped here leave
    // their list.
    BOOL Unmarshal(const BYTE* pData, DWORD nSize) override;
    // A creature takes the request over, or asks for a path to the point.
    void Run() override;

    POINT m_pt;
    CSearchRequest* m_pRequest;
    BYTE m_bQueue;
};

