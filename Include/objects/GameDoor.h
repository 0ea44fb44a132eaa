// A door: two clickable outlines (open and closed leaf), the search squares
// it blocks in each state, two use points, an optional lock and trap, an
// optional secret state, and its tiles in the area's tile layout. Built from
// a door record of the area file and written back to one; it registers
// itself, stands in its area's front list at the anchor of its state and is
// named in the area's table of named objects.
//
// A door opens and closes through ToggleDoor (the open and close actions,
// the toggle message); its flag, position, tiles and search-map marks change
// together. The machine where a change happens tells the others with a door
// status message, and a host repeats every door's status now and then.
//
// Threads: everything but the drawing runs on the update thread under the
// caller's grant; Render and the outline queries run on the main thread
// under a share and only read.
#pragma once

#include <vector>

#include "WinTypes.h"
#include "areas/AreaFileRecords.h"
#include "areas/TiledObject.h"
#include "objects/GameAIBase.h"
#include "res/TkResRef.h"
#include "sound/TkSound.h"
#include "video/TkVidPoly.h"

class CGameArea;

class CGameDoor : public CGameAIBase {
public:
    static constexpr DWORD FLAG_OPEN = 0x1;
    static constexpr DWORD FLAG_LOCKED = 0x2;
    static constexpr DWORD FLAG_RESET_TRAP = 0x4;
    static constexpr DWORD FLAG_TRAP_DETECTABLE = 0x8;
    static constexpr DWORD FLAG_NEVER_CLOSED_BY_TIME = 0x20;
    static constexpr DWORD FLAG_SECRET = 0x80;
    static constexpr DWORD FLAG_SECRET_FOUND = 0x100;
    // A stored first word of 0 stands for this.
    static constexpr SHORT STORED_WORD1_DEFAULT = 20;
    // Event triggers a trap raises when the door opens or closes, and the
    // one the trap-detection effect raises.
    static constexpr SHORT TRIGGER_OPENED = 82;
    static constexpr SHORT TRIGGER_CLOSED = 83;
    static constexpr SHORT TRIGGER_TRAP_DETECTED = 84;
    // What a refused lock tells the actor; two doors of the campaign word it
    // otherwise.
    static constexpr LONG STRREF_LOCKED = 15874;
    static constexpr LONG STRREF_LOCKED_SPECIAL = 26834;
    // A lock the unlocking effect cannot open.
    static constexpr LONG STRREF_LOCK_TOO_HARD = 23169;
    static constexpr DWORD LOCK_DIFFICULTY_IMPOSSIBLE = 100;
    // Time compression closes a door left open for longer than this.
    static constexpr DWORD CLOSE_AFTER_TICKS = 15 * 60 * 5;
    // A host repeats each door's status after this many updates.
    static constexpr LONG STATUS_BROADCAST_PERIOD = 226;
    // Highlight after the trap-detection effect, in updates.
    static constexpr SHORT HIGHLIGHT_DETECTED = 400;
    // How near a member must stand to a use point to work the door without
    // walking first.
    static constexpr LONG USE_REACH = 64;
    // Effect opcodes a door answers.
    static constexpr DWORD EFFECT_UNLOCK = 125;
    static constexpr DWORD EFFECT_DETECT_TRAPS = 150;
    static constexpr DWORD EFFECT_CAST_SPELL = 146;
    static constexpr DWORD EFFECT_SUMMON = 67;
    // Actions the door hands out.
    static constexpr SHORT ACTION_MOVE_TO_POINT = 23;
    static constexpr SHORT ACTION_REMOVE_TRAP = 28;
    static constexpr SHORT ACTION_OPEN_DOOR = 142;
    static constexpr SHORT ACTION_PICK_LOCK = 145;
    static constexpr SHORT ACTION_BASH = 148;
    // Outline colours, red in the low byte.
    static constexpr DWORD COLOR_HOVER = 0xA04020;
    static constexpr DWORD COLOR_TARGET = 0x00FA00;
    static constexpr DWORD COLOR_HIGHLIGHT = 0x0000FF;
    static constexpr DWORD COLOR_SECRET_FOUND = 0xFF00FF;
    // No outline is due.
    static constexpr DWORD COLOR_NONE = 0xFFFFFFFF;

    // The four point lists in the order the area writer stores them.
    enum { POINTS_OPEN_OUTLINE, POINTS_CLOSED_OUTLINE, POINTS_OPEN_SQUARES, POINTS_CLOSED_SQUARES, NUM_POINT_LISTS };

    // Builds the door from its record and the area file's vertex table,
    // registers it, places it and names it. When a list lies beyond the
    // table or the registry refuses the door, m_id stays INVALID_INDEX, the
    // area is left as it was and the caller deletes the door.
    CGameDoor(CGameArea* pArea, const CAreaFileDoorObject& cRecord, const CAreaFilePoint* pPoints, WORD maxPts);
    ~CGameDoor() override;

    // The record, with the point lists beside it for the area writer to put
    // into its vertex table (their start fields are left for it).
    void Marshal(CAreaFileDoorObject& cRecord, std::vector<CAreaFilePoint> (&aLists)[NUM_POINT_LISTS]) const;

    BOOL CanSaveGame(LONG& strRef) override;
    BOOL CompressTime(DWORD deltaTime) override;
    // Takes the door's tiles out of the area's list, leaves the area,
    // unregisters and deletes the door.
    void RemoveFromArea() override;

    // Runs down the highlight, the scripts, and on a host repeats the
    // status now and then.
    void AIUpdate() override;
    // Whether the pointer picks the door: in the box of its state and its
    // outline (or anywhere in the box without one), while the selection is
    // led by the party.
    BOOL IsOver(const POINT& pt) override;
    // Orders the selected group to work the door by the interaction mode.
    void OnActionButton(const POINT& pt) override;
    // The pointer shape over the door by the interaction mode.
    void SetCursor(LONG nToolTip) override;
    // The state, line by line, in the world screen's text display.
    void DebugDump(const CString& sText, BOOL bShow) override;
    // The outline due this frame (see GetOutlineColor).
    void Render(CGameArea* pArea, CVidMode* pVidMode, INT nSurface) override;
    // Tint the closed or the open polygon under the outline (the
    // translucent drawing option, software road).
    virtual void RenderClosedOutline(CGameArea* pArea, CVidMode* pVidMode, INT nSurface, DWORD rgbColor);
    virtual void RenderOpenOutline(CGameArea* pArea, CVidMode* pVidMode, INT nSurface, DWORD rgbColor);
    // Unlocking, trap detection, a spell aimed at the door and a creature
    // summoned at it; the door deletes the effect whatever it does.
    void AddEffect(CGameEffect* pEffect, BYTE nList, BOOL bNoSave, LONG nDelay) override;

    // Opens a closed door or closes an open one for an actor. Without
    // bSkipChecks a locked door asks for its key (the party's or the
    // actor's). A door cannot close on a creature standing in its way.
    // Returns whether the door changed.
    BOOL ToggleDoor(const CAIObjectType& cActor, BOOL bSkipChecks);
    // A received status: the state changes silently, then the flags and
    // trap values are replaced.
    void SetDoorState(BYTE bOpen, DWORD dwFlags, SHORT nTrapped, SHORT nTrapDetected);
    // The use point nearer to a point (vertical distances stretched); the
    // second one on a tie.
    POINT GetNearestUsePoint(const POINT& pt) const;
    // Sets the highlight countdown, telling the other machines first when
    // it changes and this is no received change.
    void SetHighlightTime(SHORT nTime);
    // The colour the door is outlined in this frame, COLOR_NONE for none.
    // bPicked: the door is the object under the pointer; bExplored: the fog tile under the door is explored; bMenuKey:
    // the world screen is active with its Menu key held.
    DWORD GetOutlineColor(BOOL bPicked, BOOL bExplored, BOOL bMenuKey);

    CString GetName() const { return m_sName; }
    BOOL IsOpen() const { return (m_dwFlags & FLAG_OPEN) != 0; }

    CString m_sName;
    CResRef m_tiledDoorName;
    RECT m_rOpenBounds;
    RECT m_rClosedBounds;
    LONG m_cursorType;
    DWORD m_dwFlags;
    // Owned.
    POINT* m_pOpenPolygon;
    WORD m_nOpenPolygon;
    POINT* m_pClosedPolygon;
    WORD m_nClosedPolygon;
    POINT* m_pOpenSearchSquares;
    WORD m_nOpenSearchSquares;
    POINT* m_pClosedSearchSquares;
    WORD m_nClosedSearchSquares;
    POINT m_ptUse1;
    POINT m_ptUse2;
    BYTE m_trapScriptName[8];
    CTiledObject m_tiledObject;
    SHORT m_storedWord1;
    SHORT m_storedWord2;
    CResRef m_openSound;
    CResRef m_closeSound;
    WORD m_trapDetectionDifficulty;
    SHORT m_trapRemovalDifficulty;
    SHORT m_trapped;
    SHORT m_trapDetected;
    SHORT m_ptTrapLaunchX;
    SHORT m_ptTrapLaunchY;
    CResRef m_keyType;
    LONG m_secretDetectionDifficulty;
    DWORD m_lockDifficulty;
    // A countdown in AI updates while the door is shown highlighted.
    SHORT m_highlightTime;
    // Where the door stands: below the middle of each box.
    POINT m_ptOpenPos;
    POINT m_ptClosedPos;

    // The outline cut into tiles the effect surface can hold, and the
    // outlines as the polygon drawing takes them.
    std::vector<RECT> m_closedOutlineRects;
    std::vector<RECT> m_openOutlineRects;
    std::vector<CVidPolyVertex> m_closedOutline;
    std::vector<CVidPolyVertex> m_openOutline;
    // AI updates since this host last sent the door's status.
    LONG m_statusBroadcastCounter;
    // The channel the door plays its opening and closing on.
    CSound m_sound;

private:
    void FreePoints();
    // Flag, position, tiles and search marks of the new state, together.
    void ChangeState(BOOL bOpen);
    BOOL PassesLock(const CAIObjectType& cActor);
    void PlayDoorSound(const CResRef& cSound);
    void PostStatus();
    BOOL IsSecretHidden() const { return (m_dwFlags & FLAG_SECRET) != 0 && (m_dwFlags & FLAG_SECRET_FOUND) == 0; }
};
