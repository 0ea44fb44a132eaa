// A trigger region: a polygon of the ground that fires a trap or an event
// when walked into (proximity), shows a text when clicked (information) or
// leads to another area (travel). Built from a region record of the area
// file and written back to one; it registers itself, stands in its area's
// front list (proximity) or back list (the others) at the middle of its box,
// and is named in the area's table of named objects. It fires, answers
// clicks and effects, and is outlined; the travel itself is the members'
// action that the click hands out.
#pragma once

#include <vector>

#include "WinTypes.h"
#include "areas/AreaFileRecords.h"
#include "objects/GameAIBase.h"
#include "res/TkResRef.h"
#include "video/TkVidPoly.h"

class CGameArea;

class CGameTrigger : public CGameAIBase {
public:
    // Kinds.
    static constexpr SHORT KIND_PROXIMITY = 0;
    static constexpr SHORT KIND_INFORMATION = 1;
    static constexpr SHORT KIND_TRAVEL = 2;
    // Flags.
    static constexpr DWORD FLAG_RESET_TRAP = 0x2;
    static constexpr DWORD FLAG_PARTY_REQUIRED = 0x4;
    static constexpr DWORD FLAG_TRAP_DETECTABLE = 0x8;
    static constexpr DWORD FLAG_TUTORIAL = 0x20;
    static constexpr DWORD FLAG_ANY_CREATURE = 0x40;
    static constexpr DWORD FLAG_DEACTIVATED = 0x100;
    static constexpr DWORD FLAG_ALTERNATIVE_POINT = 0x200;
    // A stored cursor of this number stands for CURSOR_REPLACEMENT.
    static constexpr LONG CURSOR_REPLACED = 30;
    static constexpr LONG CURSOR_REPLACEMENT = 42;

    // A proximity region of no record, placed by whoever builds it.
    CGameTrigger();
    // Builds the region from its record and the area file's vertex table,
    // registers it, places it and names it. When the outline lies beyond
    // the table or the registry refuses the region, m_id stays
    // INVALID_INDEX, the area is left as it was and the caller deletes it.
    CGameTrigger(CGameArea* pArea, const CAreaFileTrigger& cRecord, const CAreaFilePoint* pPoints, WORD maxPts);
    ~CGameTrigger() override;

    // The record, with the outline beside it for the area writer.
    void Marshal(CAreaFileTrigger& cRecord, std::vector<CAreaFilePoint>& aPolygon) const;

    // The alternative point while the region says so, else its position.
    POINT* GetPos() override;
    BOOL CanSaveGame(LONG& strRef) override;
    BOOL CompressTime(DWORD deltaTime) override;
    // Event triggers: a creature entered (to the region), a creature
    // entered (to everyone in earshot), a trap found, the region clicked.
    static constexpr SHORT TRIGGER_ENTERED = 76;
    static constexpr SHORT TRIGGER_HEARD_ENTERING = 135;
    static constexpr SHORT TRIGGER_TRAP_DETECTED = 84;
    static constexpr SHORT TRIGGER_CLICKED = 112;
    static constexpr DWORD EFFECT_DETECT_TRAPS = 150;
    static constexpr DWORD EFFECT_CAST_SPELL = 146;
    // Given to the effect's source: cast the spell at the region.
    static constexpr SHORT HIGHLIGHT_DETECTED = 400;
    static constexpr SHORT ACTION_MOVE_TO_POINT = 23;
    static constexpr SHORT ACTION_LEAVE_AREA = 93;
    static constexpr SHORT ACTION_REMOVE_TRAP = 28;
    // The pending cursor action that works traps.
    static constexpr BYTE KIND_THIEVING = 36;
    // The travel text's colours in the message window.
    static constexpr DWORD COLOR_TRAVEL_NAME = 0xBED7D7;
    static constexpr DWORD COLOR_TRAVEL_TEXT = 0xFFB4B4;

    // Whether the region's update runs in this pass: a proximity region
    // that is armed looks for creatures that walked into it and fires.
    BOOL IsProcessed(BOOL bTimerRunning, DWORD nTick) override;
    void AIUpdate() override;
    BOOL IsOver(const POINT& pt) override;
    void OnActionButton(const POINT& pt) override;
    // Outlines the region: a trap targeted or highlighted, or every region
    // while the region display is on. Main thread, under a share.
    void Render(CGameArea* pArea, CVidMode* pVidMode, INT nSurface) override;
    // Tints the polygon under the outline (the translucent drawing option,
    // software road).
    virtual void RenderOutline(CGameArea* pArea, CVidMode* pVidMode, INT nSurface, DWORD rgbColor);
    // The outline's colour, COLOR_NONE for none.
    DWORD GetOutlineColor(BOOL bPicked) const;
    static constexpr DWORD COLOR_NONE = 0xFFFFFFFF;
    static constexpr DWORD COLOR_REGION = 0xFF0000;
    static constexpr DWORD COLOR_TARGET = 0x00FA00;
    static constexpr DWORD COLOR_HIGHLIGHT = 0x0000FF;
    // Information and travel regions show their own pointer to a selection.
    void SetCursor(LONG nToolTip) override;
    // The state, line by line, in the world screen's text display.
    void DebugDump(const CString& sText, BOOL bShow) override;
    void AddEffect(CGameEffect* pEffect, BYTE nList, BOOL bNoSave, LONG nDelay) override;
    // Sets the highlight countdown, telling the other machines first when
    // it changes and this is no received change.
    void SetHighlightTime(SHORT nTime);
    // Leaves the area, unregisters and deletes the region.
    void RemoveFromArea() override;
    // Whether a point (area pixels) lies in the region's bounding rectangle
    // and, when the region has an outline, inside it.
    virtual BOOL IsPointInside(const POINT& pt);

    SHORT m_triggerType;
    RECT m_rBounds;
    LONG m_cursorType;
    // The area a travel region leads to, and the entrance there.
    CResRef m_destinationArea;
    char m_entranceName[32];
    DWORD m_dwFlags;
    LONG m_infoText;
    // Owned.
    POINT* m_pPolygon;
    WORD m_nPolygon;
    // How far around it the proximity check looks.
    SHORT m_range;
    BYTE m_scriptName[8];
    CString m_sName;
    WORD m_trapDetectionDifficulty;
    SHORT m_trapRemovalDifficulty;
    SHORT m_trapped;
    SHORT m_trapDetected;
    POINT m_ptTrapLaunch;
    CResRef m_keyType;
    // A countdown in AI updates while the region is shown highlighted.
    SHORT m_highlightTime;
    POINT m_ptAlternative;
    std::vector<RECT> m_outlineRects;
    std::vector<CVidPolyVertex> m_outline;

private:
    // Fires the region for a creature that walked in.
    void Fire(LONG nCreatureId, const CAIObjectType& cCreature);
    // The travel region's information text in the message window.
    void ShowTravelText() const;
};
