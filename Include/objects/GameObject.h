// The base of everything that stands in an area and is reached through the
// object registry: floating text, ambient sounds, static animations, the
// marker list, and through the scripted base doors, containers, trigger
// regions, tiled objects and creatures; projectiles and particles too.
//
// An object is registered (it has an id) independently of being placed (it
// has an area and a node in one of the area's vertical lists). Subclasses set
// their type and data, register with CGameObjectArray::Add giving &m_id, and
// place themselves with AddToArea.
//
// Threads: the update thread changes objects, under its exclusive grant
// while another thread could read them; the main thread calls Render under
// a share.
#pragma once

#include "AfxObject.h"
#include "WinTypes.h"
#include "script/AIObjectType.h"

class CAITrigger;
class CGameArea;
class CString;
class CVidMode;

class CGameObject {
public:
    // Object type codes. The high nibble groups kinds; bit 0 marks the
    // scripted classes (TYPE_OBJITEM and TYPE_SPRITE are the exceptions to
    // that rule as the values show).
    static constexpr BYTE TYPE_NONE = 0x00;
    static constexpr BYTE TYPE_AIBASE = 0x01;
    static constexpr BYTE TYPE_CONTAINER = 0x11;
    static constexpr BYTE TYPE_DOOR = 0x21;
    static constexpr BYTE TYPE_OBJITEM = 0x40;
    static constexpr BYTE TYPE_SOUND = 0x10;
    static constexpr BYTE TYPE_SPAWNING = 0x20;
    static constexpr BYTE TYPE_SPRITE = 0x31;
    static constexpr BYTE TYPE_STATIC = 0x30;
    static constexpr BYTE TYPE_TRIGGER = 0x41;
    static constexpr BYTE TYPE_TILED_OBJECT = 0x51;

    // The area's vertical lists.
    static constexpr BYTE LIST_FRONT = 0;
    static constexpr BYTE LIST_BACK = 1;
    static constexpr BYTE LIST_TEXT = 2;

    // The base refusal of CanSaveGame.
    static constexpr LONG STRREF_CANNOT_SAVE = 16502;

    // Unregistered and unplaced, at (-1, -1), with the plain specifier.
    CGameObject();
    // Takes the object out of its area; the registry entry is the caller's.
    virtual ~CGameObject();
    CGameObject(const CGameObject&) = delete;
    CGameObject& operator=(const CGameObject&) = delete;

    virtual BYTE GetObjectType() { return m_objectType; }
    // Places an object that is in no area and no list; a placed object keeps
    // its place. The area must not be null.
    virtual void AddToArea(CGameArea* pNewArea, const POINT& pos, LONG posZ, BYTE listType);
    // The per-tick update, run by the area for due objects under exclusive
    // access.
    virtual void AIUpdate() {}
    virtual CAIObjectType* GetAIType() { return &m_typeAI; }
    // The object this one is aimed at.
    virtual LONG GetTargetId();
    // Where the object is heading; its position for objects that do not move.
    virtual POINT GetPosDest() { return m_pos; }
    virtual POINT* GetPos() { return &m_pos; }
    virtual POSITION GetVertListPos() { return m_posVertList; }
    virtual BYTE GetVertListType() { return m_listType; }
    // Whether the game may be saved now; strRef receives the reason when not.
    virtual BOOL CanSaveGame(LONG& strRef);
    // Brings the object up to date after more than 900 ticks of absence.
    virtual BOOL CompressTime(DWORD deltaTime);
    virtual void DebugDump(const CString& /*sMessage*/, BOOL /*bEchoToScreen*/) {}
    // Whether the pointer (an area point) is over the object.
    virtual BOOL IsOver(const POINT& /*pt*/) { return FALSE; }
    // Whether the object lies in a drag-selection rectangle.
    virtual BOOL IsInRect(const RECT& /*rect*/) { return FALSE; }
    // Placed and at a point of the area.
    virtual BOOL IsInArea();
    // The first and second mouse buttons clicked on the object.
    virtual void OnActionButton(const POINT& pt);
    virtual void OnSecondaryButton(const POINT& pt);
    // Takes the object out of its area; it stays registered.
    virtual void RemoveFromArea();
    virtual void Render(CGameArea* /*pArea*/, CVidMode* /*pVidMode*/, INT /*nSurface*/) {}
    // Whether AIUpdate is due this tick: never while the world timer stands,
    // otherwise when the tick and the id agree in the update mask's bits.
    virtual BOOL IsProcessed(BOOL bTimerRunning, DWORD nTick);
    virtual void SetAIType(const CAIObjectType& typeAI, BYTE /*bSetSpecifics*/) { m_typeAI = typeAI; }
    // Chooses the pointer shape while the pointer is over the object.
    virtual void SetCursor(LONG nToolTip);
    virtual void RenderHook(CGameArea* /*pArea*/, CVidMode* /*pVidMode*/, INT /*nSurface*/) {}
    virtual void SetVertListPos(POSITION posVertList) { m_posVertList = posVertList; }
    // Whether a status trigger holds for this object: 0 when it does not, and
    // for every id the object does not answer.
    virtual LONG EvaluateStatusTrigger(const CAITrigger& cTrigger);

    // Shows a string over the object as floating text for a time factor and a
    // fade length; replaces the text already shown.
    void DisplayText(LONG strRef, BYTE nTimeFactor, BYTE nFade);
    // Whether a text waits TEXT_WAIT_MS first: on a guest of a network game.
    static BOOL TextWaitsForHost();
    static constexpr DWORD TEXT_WAIT_MS = 25;

    LONG GetId() const { return m_id; }

    BYTE m_objectType;
    POINT m_pos;
    LONG m_posZ;
    // The area the object is in; not owned.
    CGameArea* m_pArea;
    // The node of the area's vertical list that holds the id.
    POSITION m_posVertList;
    BYTE m_listType;
    // The floating text shown over the object (0: none); in a floating text
    // object, the object it floats over.
    LONG m_textObjectId;
    CAIObjectType m_typeAI;
    // The registry's handle of the object; -1 until it is registered.
    LONG m_id;
    // Kept by creature code; the marker list draws a creature's marker only
    // while it is above 0.
    SHORT m_nObjectValue;
    // In a network session: the player (or the area-load owner) that
    // controls the object, and its id on that player's machine.
    LONG m_remotePlayerID;
    LONG m_remoteObjectID;
    // Spreads per-tick updates over ticks.
    BYTE m_AIUpdateMask;
    // Set by creature code, read by the message layer.
    BYTE m_bRemoteFlag;
};
