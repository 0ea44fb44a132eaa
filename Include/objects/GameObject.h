// The base of every object that stands in an area: doors, containers, trigger
// regions, sounds, spawn points, static animations, creatures.
//
// Only what the script language asks of an object exists so far: its kind,
// its position, its own object specifier and its id. Areas and the object
// registry add the rest when they are built.
#pragma once

#include "WinTypes.h"
#include "script/AIObjectType.h"

class CAITrigger;

class CGameObject {
public:
    // Object type codes. Every scripted object has an odd code.
    static constexpr BYTE TYPE_NONE = 0x00;
    static constexpr BYTE TYPE_AIBASE = 0x01;
    static constexpr BYTE TYPE_SOUND = 0x10;
    static constexpr BYTE TYPE_CONTAINER = 0x11;
    static constexpr BYTE TYPE_SPAWNING = 0x20;
    static constexpr BYTE TYPE_DOOR = 0x21;
    static constexpr BYTE TYPE_STATIC = 0x30;
    static constexpr BYTE TYPE_SPRITE = 0x31;
    static constexpr BYTE TYPE_TRIGGER = 0x41;
    static constexpr BYTE TYPE_TILED_OBJECT = 0x51;

    // An object with no id yet, at (0, 0), whose own type is PLAIN_OBJECT.
    CGameObject();
    virtual ~CGameObject();
    CGameObject(const CGameObject&) = delete;
    CGameObject& operator=(const CGameObject&) = delete;

    virtual BYTE GetObjectType() { return m_objectType; }
    virtual POINT* GetPos() { return &m_pos; }
    virtual CAIObjectType& GetAIType() { return m_typeAI; }
    // Whether a status trigger holds for this object: 0 when it does not, and
    // for every id the object does not answer.
    virtual LONG EvaluateStatusTrigger(const CAITrigger& cTrigger);

    LONG GetId() const { return m_id; }

    BYTE m_objectType;
    POINT m_pos;
    CAIObjectType m_typeAI;
    // The registry's handle of the object; -1 until it is registered.
    LONG m_id;
};
