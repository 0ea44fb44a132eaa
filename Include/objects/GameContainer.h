// A container or a pile of items on the ground: chests, drawers, bodies,
// invisible caches and, most often, ground piles. Built from a container
// record of the area file (with its outline and its stored items) and
// written back to one; it registers itself, stands in its area's back list
// and is named in the area's table of named objects.
//
// Slots are changed on the update thread while the main thread draws the
// pile from them: every change of the slot list and of the pile's pictures
// is made under m_csSlots, and drawing reads a copy taken under it. What the
// drawing needs of the area (whether a closed door stands in front) is
// found on the update thread and kept for it.
#pragma once

#include <atomic>
#include <vector>

#include "AfxList.h"
#include "WinSync.h"
#include "WinTypes.h"
#include "areas/AreaFileRecords.h"
#include "game/TimerWorld.h"
#include "objects/GameAIBase.h"
#include "res/TkResRef.h"
#include "video/TkVidPoly.h"
#include "video/image/TkVidCell.h"

class CGameArea;
class CItem;

class CGameContainer : public CGameAIBase {
public:
    // The kind of a pile of items on the ground.
    static constexpr WORD KIND_PILE = 4;
    static constexpr DWORD FLAG_LOCKED = 0x1;
    static constexpr DWORD FLAG_RESET_TRAP = 0x8;
    // Actions the container hands out.
    static constexpr SHORT ACTION_OPEN_CONTAINER = 112;
    static constexpr SHORT ACTION_MOVE_TO_POINT = 23;
    static constexpr SHORT ACTION_BASH = 148;
    static constexpr SHORT ACTION_REMOVE_TRAP = 28;
    static constexpr SHORT ACTION_PICK_LOCK = 145;
    // The pending cursor action that uses an item on the container, and
    // its pointer.
    static constexpr BYTE KIND_USE_ITEM = 20;
    static constexpr LONG CURSOR_USE_ITEM = 20;
    // Event trigger of a trap going off.
    static constexpr SHORT TRIGGER_TRAP_SPRUNG = 82;
    static constexpr SHORT TRIGGER_TRAP_DETECTED = 84;
    // Effect opcodes a container answers.
    static constexpr DWORD EFFECT_UNLOCK = 125;
    static constexpr DWORD EFFECT_DETECT_TRAPS = 150;
    static constexpr DWORD EFFECT_CAST_SPELL = 146;
    static constexpr SHORT HIGHLIGHT_DETECTED = 400;
    static constexpr LONG STRREF_LOCK_TOO_HARD = 23169;
    // A skip longer than a day empties piles of what does not last.
    static constexpr DWORD DECAY_AFTER_TICKS = CTimerWorld::TICKS_PER_DAY;
    // The slot number that appends.
    static constexpr SHORT SLOT_APPEND = 0x7FFF;
    // The most pictures a pile shows.
    static constexpr int MAX_PILE_CELLS = 3;
    // How far the trap's notice reaches.
    static constexpr LONG TRAP_NOTIFY_RANGE = 500;
    // The most the data announcing a container may take.
    static constexpr DWORD STATICBUFFERSIZE_CGAMECONTAINER = 4096;

    // A container of no record, placed by whoever builds it.
    CGameContainer();
    // Builds the container from its record, the area file's vertex table
    // and item table, registers it, places it and names it. When the
    // outline or the items lie beyond their tables or the registry refuses
    // it, m_id stays INVALID_INDEX, the area is left as it was and the
    // caller deletes it.
    CGameContainer(CGameArea* pArea, const CAreaFileContainer& cRecord, const CAreaFilePoint* pPoints, WORD maxPts,
                   const CItemRecord* pItems, WORD maxItems);
    ~CGameContainer() override;
    // An empty ground pile in a box (its position the box's middle),
    // registered and placed; null when the registry refuses it.
    static CGameContainer* NewPile(CGameArea* pArea, const RECT& rBounds);

    // The record, with the outline and the items (empty slots left out)
    // beside it for the area writer.
    void Marshal(CAreaFileContainer& cRecord, std::vector<CAreaFilePoint>& aPolygon,
                 std::vector<CItemRecord>& aItems) const;
    // The container's data for the other players, in a new buffer the caller
    // frees with delete[]: its area's name, its outline's and items' counts,
    // the record, the outline and the items. FALSE (nothing to send, logged)
    // when it would take more than STATICBUFFERSIZE_CGAMECONTAINER bytes.
    BOOL MarshalForMessage(BYTE** ppData, DWORD* pnSize);

    BOOL CanSaveGame(LONG& strRef) override;
    BOOL CompressTime(DWORD deltaTime) override;
    // Leaves the area, unregisters and deletes the container.
    void RemoveFromArea() override;

    // ---- Items (names are resource names) ----
    // The item in a slot; null for an empty slot, one past the end or a
    // negative slot.
    CItem* GetItem(SHORT nSlotNum) const;
    // The slot of the first item whose name equals the name byte for byte;
    // -1 when none.
    // The saved script name: the first eight characters of the text as
    // they stand, the rest zeros.
    void SetScriptResRef(CString sName);
    SHORT FindItemIndex(const CResRef& cName) const;
    // How many items of that name (without regard to case) the container
    // holds: a stack counts its size, any other item 1.
    WORD CountItem(const CString& sName) const;
    // How many items of any other name (without regard to case; an empty
    // name leaves none out) it holds: a stack counts its size, a bag what it
    // holds of other names, any other item 1. Counting stops at the first
    // empty slot.
    WORD CountItemsExcept(const CString& sName) const;
    // The items in slot order as the log names them ("QRING, MISC07 x25"),
    // empty slots left out; "nothing" when none is left.
    CString DescribeItems() const;
    // Stores an item (or none) in a slot, appending for a slot past the end;
    // the item that was there is the caller's. Refreshes the pile.
    void SetItem(SHORT nSlotNum, CItem* pItem);
    // Drops the empty slots, on the machine that controls the container.
    void CompressContents();
    // Moves every item whose name is not the one given into a pile placed
    // under the container; ACTION_DONE, or ACTION_ERROR without a pile.
    SHORT DropItems(const CString& sExcept);
    // Appends a copy of an item by a message to the machine that controls
    // the container (compressing after when asked) and hands the caller's
    // item to the game to end after the frame; TRUE when it was placed. A
    // refused item (none, or a negative slot) stays the caller's.
    BOOL PlaceItem(CItem* pItem, BOOL bCompress, SHORT nRecommendedSlot);
    void SetFlags(DWORD dwFlags) { m_dwFlags = dwFlags; }
    void SetTrapActivated(WORD nValue) { m_trapped = nValue; }
    void SetTrapDetected(WORD nValue) { m_trapDetected = nValue; }
    // Sets the highlight countdown, telling the other machines first when
    // it changes and this is no received change.
    void SetHighlightTime(SHORT nTime);
    // Chooses the pile's pictures from its first items (piles only).
    void RefreshRenderPile();
    // A copy of the pile's pictures for the drawing thread.
    std::vector<CResRef> GetPileIcons();
    // The trap goes off for the object that opened the container.
    void TriggerTrap(const CAIObjectType& cTriggerer);

    // Leaves the area when time has emptied it; otherwise runs down the
    // highlight, the scripts, and finds what the drawing needs.
    void AIUpdate() override;
    // Whether the pointer picks the container: in its box and outline; an
    // emptied pile is not picked.
    BOOL IsOver(const POINT& pt) override;
    void AddEffect(CGameEffect* pEffect, BYTE nList, BOOL bNoSave, LONG nDelay) override;
    // Orders the selected group to open the container, or the pending
    // cursor action on it.
    void OnActionButton(const POINT& pt) override;
    // The pointer shape over the container by the interaction mode.
    void SetCursor(LONG nToolTip) override;
    // The state, line by line, in the world screen's text display.
    void DebugDump(const CString& sText, BOOL bShow) override;
    // Draws the pile's pictures and the outline the container shows now;
    // main thread, under a share.
    void Render(CGameArea* pArea, CVidMode* pVidMode, INT nSurface) override;
    // Tints the pick polygon under the outline (the translucent drawing
    // option, software road).
    virtual void RenderPolygonFill(CGameArea* pArea, CVidMode* pVidMode, INT nSurface, DWORD rgbColor);
    // The outline colours to draw, in order: hovered or targeted, shown with
    // the Menu key, highlighted. A pile is only ever highlighted.
    std::vector<DWORD> GetOutlineColors(BOOL bPicked, BOOL bExplored, BOOL bMenuKey) const;
    // Whether a party member saw the container at the last update.
    BOOL IsSeenByParty() const { return m_bSeenByParty.load(); }
    static constexpr DWORD COLOR_HOVER = 0xA04020;
    static constexpr DWORD COLOR_TARGET = 0x00FA00;
    static constexpr DWORD COLOR_HIGHLIGHT = 0x0000FF;
    // The pending cursor actions that force a lock, and that pick it or
    // disarm a trap.
    static constexpr BYTE KIND_BASH = 12;
    static constexpr BYTE KIND_THIEVING = 36;

    // Whether this machine changes the slots itself.
    BOOL IsControlledHere() const { return CGameAIBase::IsControlledHere(); }
    // Whether a closed door stands in front of the container, as the last
    // update found.
    BOOL IsBehindClosedDoor() const { return m_bBehindClosedDoor.load(); }

    RECT m_rBounds;
    // Owned.
    POINT* m_pPolygon;
    WORD m_nPolygon;
    // The slots in order; an entry may be null (an empty slot). Owned.
    CTypedPtrList<CPtrList, CItem*> m_lstItems;
    // The container's kind; KIND_PILE for a ground pile.
    WORD m_containerType;
    // The script of slot 0, saved with the container.
    BYTE m_trapScriptName[8];
    CString m_containerName;
    WORD m_lockDifficulty;
    DWORD m_dwFlags;
    WORD m_trapDetectionDifficulty;
    WORD m_trapRemovalDifficulty;
    WORD m_trapped;
    WORD m_trapDetected;
    POINT m_ptTrapLaunch;
    WORD m_storedWord;
    char m_trapNotifyName[32];
    CResRef m_keyType;
    DWORD m_storedDword;
    // A countdown in AI updates while the container is shown highlighted.
    SHORT m_highlightTime;

    // Set when an emptied pile must leave the area at its next update.
    BYTE m_bRemoveFromArea;
    // Guards the slot list and the pile's pictures; re-entrant, innermost
    // after the registry's.
    mutable CCriticalSection m_csSlots;
    // The names of the pictures the pile shows, first item first.
    std::vector<CResRef> m_pileIcons;
    std::vector<RECT> m_outlineRects;
    std::vector<CVidPolyVertex> m_outlineVertices;

private:
    void UpdateBehindClosedDoor();
    // Draws the pile's pictures through the view's effect surface.
    void RenderPile(CGameArea* pArea, INT nSurface, BOOL bPicked, BOOL bMenuKey);
    std::atomic<BOOL> m_bBehindClosedDoor;
    std::atomic<BOOL> m_bSeenByParty;
    // The pictures as the drawing bound them; main thread only.
    CVidCell m_aPileCells[MAX_PILE_CELLS];
    int m_nPileCells;
    void FillRecord(CAreaFileContainer& cRecord) const;
};
