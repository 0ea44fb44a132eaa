// The world map screen: travel between areas. Layout "GUIWMAP": panel 0 for
// single play and sessions without a real connection, panel 1 with the chat
// lines for a session over one; control 4 of either is the map.
//
// Threads: keys, ticks, clicks and hover on the update thread; the map's
// drawing on the main thread, which walks the hit rectangles only under
// m_csAreaRects.
#pragma once

#include <vector>

#include "AfxColl.h"
#include "AfxString.h"
#include "TkScreen.h"
#include "WinSync.h"
#include "res/TkResRef.h"
#include "screens/ScreenWorldMapDoor.h"
#include "screens/VntScreenPage.h"
#include "video/TkVidFont.h"
#include "video/image/TkVidCell.h"
#include "video/image/TkVidMosaic.h"

class CUIControlBase;
class CUIControlTextDisplay;
class CUIPanel;
class CVntGame;
class CWorldMap;
struct CWorldMapArea;
struct CWorldMapLinks;

#define CSCREENWORLDMAP_KEYS 90
#define CSCREENWORLDMAP_CONTROL_MAP 4


class CScreenWorldMap : public CScreenPage, public CScreenWorldMapDoor {
public:
    CScreenWorldMap();
    ~CScreenWorldMap() override;

    // ---- Life cycle (VntScreenWorldMap.cpp) ----
    void OnApplicationShutDown() override;
    void LoadInterface() override;
    void OnActivated() override;
    void OnDeactivated() override;

    // ---- Input ----
    // A move of the mouse starts the tool tip's wait again.
    void OnMouseMove(int x, int y) override;
    SHORT GetNumVirtualKeys() override { return CSCREENWORLDMAP_KEYS; }
    CKeyInfo* GetVirtualKeys() override { return m_aKeys; }
    BYTE* GetVirtualKeysFlags() override { return m_aKeyFlags; }
    void OnKeyDown(SHORT nCount) override;
    void SaveTextEntry(CString& sText, int& nState) override;
    void RestoreTextEntry(const CString& sText, int nState) override;

    // ---- Tick and drawing ----
    void UpdateScreen() override;

    // Leaving the map: back to the area map from view mode; in travel mode
    // only the machine that chooses, before it has sent its choice.
    void OnCancel();
    void OnDone();
    void EnableMainPanel(BOOL bEnable);
    // The wheel drives the chat lines where there are some, else the map.
    void UpdateMainPanel();
    void FocusChat();
    void ResetChatLine() { m_nChatMessageCount = 0; }
    // The screen has no pop-ups; the top one is always none.
    LONG GetTopPopup() { return -1; }
    void ClosePopups() override {}
    // The areas a "WorldE" row's global variable reveals.
    void RevealAreasByVariables();

    // ---- The map (VntScreenWorldMapView.cpp) ----
    // The scroll position, kept inside the picture less the control.
    void ScrollTo(POINT pt);
    void ScrollUp();
    void ScrollDown();
    void CenterOnParty();
    // Where the party marker stands, in map pixels.
    void GetPartyPosition(POINT* pPoint);
    // The hit rectangle of an area: its icon, widened for its name below.
    RECT GetAreaRect(int nMap, int nArea);
    // The first area whose rectangle holds a control point; -1 none.
    int HitTestArea(POINT ptControl);
    void InvalidateArea(int nArea);
    // Draws the part of the map under a dirty rectangle in control
    // coordinates (main thread).
    BOOL RenderMap(const RECT& rDirty);
    void SetAreaNameColor(DWORD rgb);
    DWORD GetHoverColor(DWORD rgb);
    static DWORD GetPressedColor(DWORD /*rgb*/) { return 0xFFFFFF; }
    // Points in the map control's panel.
    void OnMapLButtonDown(POINT pt);
    void OnMapLButtonUp(POINT pt);
    void OnMapMouseMove(POINT pt);
    void UpdateHover();
    // Travel mode, allowed to choose, and the choice not sent yet.
    BOOL IsChoosing() const;

    // Drag dead zone: the pointer moves more than this before the map
    // follows it.
    static constexpr LONG DRAG_DEAD_X = 5;
    static constexpr LONG DRAG_DEAD_Y = 4;
    static constexpr LONG SCROLL_STEP = 20;
    static constexpr DWORD NAME_BACKGROUND = 0x6EAAD2;
    static constexpr DWORD NAME_NORMAL = 0x1E4673;
    static constexpr DWORD NAME_REACHABLE = 0x3C0000;
    static constexpr DWORD NAME_BLACK = 0x000000;
    static constexpr DWORD NAME_PASS = 0xFAFAFA;
    static constexpr LONG STRREF_TRAVEL_TIME = 23084;
    // The game's cursor states while over the map.
    static constexpr BYTE CURSOR_MAP = 44;
    void StartWorldMap(int nMode, int nExitDirection, BOOL bCanChoose) override;

    // ---- Travel (VntScreenWorldMapTravel.cpp) ----
    // Game ticks in one unit of a link's travel time (four game hours), and
    // in one hour as the tooltip counts them.
    static constexpr DWORD TICKS_PER_UNIT = 18000;
    static constexpr DWORD TICKS_PER_HOUR = 4500;
    static constexpr LONG STRREF_ENCOUNTER = 16493;
    // Ticks from the party's place to area nArea of the map, without
    // encounters; 0 when the party is there or no route leads there.
    DWORD GetTravelTime(int nArea);
    // The journey to area nArea, encounters rolled on the game's
    // generator. FALSE when there is none: the party already stands there
    // (bHere set) or no route leads there, or the last link names no side.
    BOOL PlanJourney(int nArea, CWorldMapJourney& cJourney, BOOL& bHere);
    // The player's choice of a destination: the journey is planned and
    // made, or nothing happens when the map is not choosing or the area is
    // not both shown and reachable.
    void ChooseDestination(int nArea);
    // ---- Arrival (VntScreenWorldMapArrival.cpp) ----
    BOOL TravelToArea(const CWorldMapJourney& cJourney) override;
    // The point of an area W by H where a party arrives by a side (the
    // middle for an encounter); FALSE for a code that is no side.
    static BOOL GetSidePoint(SHORT nSide, BOOL bEncounter, LONG nWidth, LONG nHeight, POINT& pt);
    // The formation's turn, in degrees, for a party facing nFacing.
    static SHORT GetFormationAngle(SHORT nFacing);
    // The first member of the portraits this machine controls, over ten
    // passes while others hold them; none without such a member.
    static LONG FindLeader(CVntGame* pGame);
    void CloseWorldMap(BOOL bTravelled) override;
    void TakeOverChoice() override;
    // The side code of a link's arrival flags (1 top 0, 4 bottom 8, 8 left
    // 12, 2 right 4, in that order); -1 for flags naming none.
    static SHORT SideOfArrivalFlags(DWORD dwFlags);

    int m_nExitDirection;
    BOOL m_bRequestSent;
    // The map shown (the world map of the party's area) and the party's
    // place on it: its area, and the link an encounter left it on.
    CWorldMap* m_pWorldMap;
    CResRef m_cPartyArea;
    LONG m_nCurrentLink;
    // The last journey made from this machine.
    CWorldMapJourney m_cLastJourney;

    // Lines of the session chat already shown.
    int m_nChatMessageCount;

    CKeyInfo m_aKeys[CSCREENWORLDMAP_KEYS];
    BYTE m_aKeyFlags[CSCREENWORLDMAP_KEYS];
    CPtrList m_lPopups;
    POINT m_ptScroll;
    CUIControlBase* m_pMapControl;
    CVidMosaic m_vmMap;
    CVidCell m_vcAreaIcons;
    CVidCell m_vcPartyMarker;
    CVidFont m_vfAreaNames;
    DWORD m_rgbAreaName;
    int m_nHoverArea;
    int m_nPressedArea;
    BOOL m_bPressedOver;
    POINT m_ptDragStart;
    POINT m_ptDragScroll;
    BOOL m_bButtonDown;
    BOOL m_bDragging;
    LONG m_idLeader;
    // One hit rectangle per area of the shown map, in map pixels.
    std::vector<RECT> m_aAreaRects;
    CCriticalSection m_csAreaRects;
    CUIPanel* m_pMainPanel;
    CUIControlTextDisplay* m_pChatDisplay;
    LONG m_nToolTipTicks;
    CVidFont m_vfTorven;
    CVidFont m_vfToolFont;

    // The shown map's records, bounded: null for an index the map lacks
    // (a saved game's or a peer's link number is not trusted), and for a
    // world map without a map record.
    BOOL HasMap();
    CWorldMapArea* AreaAt(LONG nArea);
    CWorldMapLinks* LinkAt(LONG nLink);
    DWORD AreaCount();

private:
    // The control's size, (0, 0) without one.
    SIZE MapControlSize() const;
    SIZE MapPictureSize();
    // Where a journey to nArea starts: the source area, the time already
    // owed for walking on from the middle of a link, and the link back
    // from the far end (-1 none). FALSE when the party's area is not on the
    // map.
    BOOL FindJourneySource(DWORD nArea, DWORD& nSource, DWORD& nTime, LONG& nBackLink);
};
