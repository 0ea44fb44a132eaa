// The controls of the area map screen's layout "GUIMAP": the map itself
// (the area's picture, its fog, the party's markers and the world screen's
// view), the note markers over it, the note editor's buttons and field, the
// world map and notes buttons, and the message pop-ups' buttons.
//
// Threads: clicks and hover on the update thread; Render on the main
// thread. The map's m_csLock keeps the picture, the view rectangle and the
// marker records still while a frame draws them.
#pragma once

#include "AfxString.h"
#include "WinSync.h"
#include "res/TkResRef.h"
#include "ui/UIControlButton.h"
#include "ui/UIControlEditMultiLine.h"
#include "video/image/TkVidMosaic.h"

class CGameArea;
class CGameObject;
class CScreenMap;

// One pixel of the area map stands for this many area pixels.
#define CUICONTROLBUTTONAREAMAP_SCALE 8
// The first note marker's control id is above this one.
#define CUICONTROLBUTTONAREAMAP_FIRST_NOTE_ID 10
// Panel 2's controls that are not note markers (world map, map, notes
// toggle, and id 0's place).
#define CUICONTROLBUTTONAREAMAP_OTHER_CONTROLS 4
// Ids at and above this are no note markers (labels and the like).
#define CUICONTROLBUTTONAREAMAP_LAST_NOTE_ID 1000000

class CUIControlButtonAreaMap : public CUIControlButton {
public:
    struct SMarker {
        LONG x;
        LONG y;
        LONG id;
    };
    static constexpr int MARKERS = 6;

    CUIControlButtonAreaMap(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord);
    ~CUIControlButtonAreaMap() override;

    void OnMouseMove(int x, int y) override;
    BOOL OnLButtonDown(int x, int y) override;
    void OnLButtonUp(int x, int y) override;
    void OnMouseOver(BYTE bOver) override;
    BOOL Render(BOOL bForce) override;
    BOOL NeedRender() override;
    void OnLButtonClick(int x, int y) override;
    void OnRButtonClick(int /*x*/, int /*y*/) override {}

    // Shows an area (its picture, the party's markers in it, the view and
    // the notes); null releases the picture.
    void SetArea(CGameArea* pArea);
    CGameArea* GetArea() const { return m_pArea; }
    // Moves the world screen's view of the area to an area point, kept
    // inside the area; deferred while a redraw is pending.
    void SetViewPosition(POINT pt);
    // A panel point over the map as an area point (limited to the picture).
    POINT ScreenToArea(POINT ptPanel);
    // Whether a screen point lies on a creature's marker.
    BOOL IsOverCreature(CGameObject* pObject, POINT ptScreen);
    // Redraws the region of marker record nRecord, widened by a radius in
    // area pixels.
    void InvalidateMarker(int nRecord, LONG nRadius);
    // The markers and the view rectangle are drawn again for a few frames.
    void RefreshOverlays();
    void SetShowNotes(BOOL bShow) { m_bShowNotes = bShow ? 1 : 0; }
    // Shows the shown area's note markers (0, 1) or hides them all (1, 0).
    void UpdateNoteMarkers(BOOL bHideAll, BOOL bShow);
    // Makes the note markers of the area's notes that panel 2 lacks.
    void AddNoteMarkers();
    // The picture's top-left corner in panel coordinates (centred in the
    // control).
    POINT GetMapOrigin();
    BOOL IsMapLoaded() const { return m_bMapLoaded != 0; }
    // Area pixels to map pixels and back, for the interface's size.
    LONG AreaToMap(LONG a) const;
    LONG MapToArea(LONG m) const;

    // The points of one fog tile n map pixels wide whose low four bits say
    // which corners are unexplored (1 itself, 2 below, 4 below-right, 8
    // right); written to pPoints (room for n * n), the count returned.
    static int FogPoints(BYTE nCode, LONG n, POINT* pPoints);

    // A party member's movement while a session is open: bit s of its
    // portrait slot, refreshed one per update.
    void MarkMoved(int nSlot) { m_fMarkersMoved = static_cast<BYTE>(m_fMarkersMoved | (1 << nSlot)); }

    CVidMosaic m_vmMap;
    CResRef m_cMapName;
    CGameArea* m_pArea;
    BYTE m_bMapLoaded;
    BYTE m_bDragging;
    BYTE m_bDragMoved;
    POINT m_ptDragOffset;
    RECT m_rViewport;
    CCriticalSection m_csLock;
    BYTE m_nRedrawCount;
    POINT m_ptViewShown;
    POINT m_ptViewPending;
    SMarker m_aMarkers[MARKERS];
    SHORT m_nMarkers;
    LONG m_nLastNoteId;
    BYTE m_bShowNotes;
    BYTE m_fMarkersMoved;

private:
    SIZE PictureSize();
    void DrawFog(const RECT& rClip, POINT ptOrigin);
    void RenderPartyMarkers(const RECT& rClip, POINT ptOrigin);
    void RenderViewRect(const RECT& rClip, POINT ptOrigin);
    BOOL RenderOverlays(const RECT& rClip, POINT ptOrigin);
    void InvalidateNoteMarkers();
    void ApplyViewPosition(POINT pt);
    // The marker record of a creature; -1 when it has none.
    int RecordOf(LONG nId) const;
};

// The world map, in view mode.
class CUIControlButtonMapWorld : public CUIControlButton {
public:
    CUIControlButtonMapWorld(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord);
    void OnLButtonClick(int x, int y) override;
};

// Shows and hides the note markers; selected while they are shown.
class CUIControlButtonMapNotesToggle : public CUIControlButtonToggle {
public:
    CUIControlButtonMapNotesToggle(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord);
    void OnLButtonClick(int x, int y) override;
};

// One note of an area, placed by the map over its note's cell when the map
// first shows the area; a right click edits it.
class CUIControlButtonMapNote : public CUIControlButton {
public:
    CUIControlButtonMapNote(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord);
    void OnRButtonClick(int x, int y) override;

    // The area (the map picture's name) the note belongs to.
    CResRef m_cArea;
};

// The buttons of the message pop-ups (panels 3, 4 and 50).
class CUIControlButtonMapError : public CUIControlButton {
public:
    CUIControlButtonMapError(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord);
    void OnLButtonClick(int x, int y) override;
};

class CUIControlButtonMapNoteDone : public CUIControlButton {
public:
    CUIControlButtonMapNoteDone(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord);
    void OnLButtonClick(int x, int y) override;
};

class CUIControlButtonMapNoteCancel : public CUIControlButton {
public:
    CUIControlButtonMapNoteCancel(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord);
    void OnLButtonClick(int x, int y) override;
};

class CUIControlButtonMapNoteDelete : public CUIControlButton {
public:
    CUIControlButtonMapNoteDelete(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord);
    void OnLButtonClick(int x, int y) override;
};

// The note's text; Enter saves it.
class CUIControlEditMultiLineMapNote : public CUIControlEditMultiLine {
public:
    CUIControlEditMultiLineMapNote(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord);
    void OnEditReturn(const CString& sText) override;
};
