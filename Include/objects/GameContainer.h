// A container or a pile of items on the ground: chests, drawers, bodies,
// invisible caches and, most often, ground piles. Built from a container
// record of the area file (with its outline and its stored items) and
// written back to one; it registers itself, stands in its area's back list
// and is named in the area's table of named objects.
//
// What stands here is the record, its reading and writing, the data that
// announces a new container to the other players, and the container's
// state; item exchange, picking, drawing, traps and decay come with the
// containers' behaviour.
#pragma once

#include <vector>

#include "AfxList.h"
#include "WinTypes.h"
#include "areas/AreaFileRecords.h"
#include "objects/GameAIBase.h"
#include "res/TkResRef.h"

class CGameArea;
class CItem;

class CGameContainer : public CGameAIBase {
public:
    // The kind of a pile of items on the ground.
    static constexpr WORD KIND_PILE = 4;
    static constexpr DWORD FLAG_LOCKED = 0x1;
    static constexpr DWORD FLAG_RESET_TRAP = 0x8;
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
                   const CAreaFileItem* pItems, WORD maxItems);
    ~CGameContainer() override;

    // The record, with the outline and the items (empty slots left out)
    // beside it for the area writer.
    void Marshal(CAreaFileContainer& cRecord, std::vector<CAreaFilePoint>& aPolygon,
                 std::vector<CAreaFileItem>& aItems) const;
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
    // The item in a slot; null for an empty slot or one past the end.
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

private:
    void FillRecord(CAreaFileContainer& cRecord) const;
};
