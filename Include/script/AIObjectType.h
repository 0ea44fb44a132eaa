// The script language's description of an object. One layout serves two
// roles: as an object's own type (its allegiance, race, class and so on, its
// script name and its object id) and as a pattern in a trigger or an action,
// where zero fields are wildcards, a few values stand for groups, a script
// name or an instance picks one object, five selector bytes name an object
// relative to the one running the script, and a region restricts searches.
//
// Region heights: compiled text keeps the vertical values of a region in the
// squashed units of the area editor (three quarters of a pixel); reading
// multiplies them by 4/3, writing converts back exactly, so a script read and
// written again is the same text. Source text gives the values as they are
// held here, and the decompiler writes them so.
#pragma once

#include "AfxString.h"
#include "WinTypes.h"

class CAITextSpan;
class CDerivedStats;
class CFile;
class CGameAIBase;
class CGameObject;

class CAIObjectType {
public:
    enum { REGION_NONE = 0, REGION_CIRCLE = 1, REGION_RECTANGLE = 2 };
    enum { IDENTIFIER_COUNT = 5 };

    // Allegiance values with a meaning in patterns.
    enum : BYTE {
        EA_ANY = 0,
        EA_GOOD_SIDE = 4,     // any allegiance of 30 or less
        EA_GOOD_CUTOFF = 30,  // any allegiance of 30 or less
        EA_NOT_GOOD = 31,     // any allegiance of 31 or more
        EA_ANYTHING = 126,
        EA_NOT_EVIL = 199,     // any allegiance of 199 or less
        EA_EVIL_CUTOFF = 200,  // any allegiance of 200 or more
        EA_ENEMY = 255         // any allegiance of 200 or more
    };

    // The empty pattern (matches every object but plain ones) and the empty
    // object of actions and triggers.
    static const CAIObjectType WILDCARD;
    // What a failed decode leaves; it designates no object.
    static const CAIObjectType UNRESOLVED;
    // The same made in place, for the many objects that start with it.
    static CAIObjectType Unresolved() { return CAIObjectType(255, 255, 255, 255, 255, 255, 255, -1); }
    // The own type of a game object without a script identity.
    static const CAIObjectType PLAIN_OBJECT;

    // Name empty, no region, no identifiers. The defaults give WILDCARD.
    // In the header: every action and trigger builds three of these, and
    // the queues of a party's orders build them by the dozen.
    explicit CAIObjectType(BYTE nEA = 0, BYTE nGeneral = 0, BYTE nRace = 0, BYTE nClass = 0, BYTE nSpecific = 0,
                           BYTE nGender = 0, BYTE nAlign = 0, LONG nInstance = -1)
        : m_nEA(nEA),
          m_nGeneral(nGeneral),
          m_nRace(nRace),
          m_nClass(nClass),
          m_nInstance(nInstance),
          m_identifiers{},
          m_nSpecific(nSpecific),
          m_nGender(nGender),
          m_nAlign(nAlign),
          m_nRegionKind(REGION_NONE),
          m_ptCenter{0, 0},
          m_nRadius(0),
          m_rcRegion{0, 0, 0, 0} {}
    // The same with five identifier bytes (none: all 0) and a name.
    CAIObjectType(BYTE nEA, BYTE nGeneral, BYTE nRace, BYTE nClass, BYTE nSpecific, BYTE nGender, BYTE nAlign,
                  LONG nInstance, const BYTE* pIdentifiers, const CString& sName);
    // Copies the type bytes, the instance, the identifiers, the region kind
    // with the values of that kind only, and the name.
    CAIObjectType(const CAIObjectType& cOther);
    CAIObjectType& operator=(const CAIObjectType& cOther);

    CString GetName() const { return m_sName; }
    BYTE GetClass() const { return m_nClass; }
    void SetIDs(const BYTE* pIdentifiers);

    // Called on an object's own type: whether it fits the pattern. Plain
    // objects fit a wildcard pattern only with bIncludePlain, and no pattern
    // with bExcludePlain.
    BOOL Matches(const CAIObjectType& cPattern, BOOL bIncludePlain = FALSE, BOOL bExcludePlain = FALSE) const;
    // One allegiance 30 or less and the other 200 or more.
    BOOL IsEnemyOf(const CAIObjectType& cOther) const;
    // A wildcard of the other side: allegiance 30 against 200 or more, else 200.
    CAIObjectType GetEnemyType() const;

    void SetCircle(const POINT& ptCenter);
    void SetRadius(LONG nRadius) { m_nRadius = nRadius; }
    void SetRectangle(const RECT& rcRegion);
    BOOL IsInRegion(const POINT& pt) const;
    BOOL RegionEquals(const CAIObjectType& cOther) const;
    // The seven type bytes and the instance, as UNRESOLVED has them.
    BOOL IsUnresolved() const;

    // The class a dual-classed creature advances in now and the class it left
    // (its former class); both are the class byte when the specifier names no
    // dual-classed creature.
    void GetDualClasses(BYTE* pNewClass, BYTE* pOldClass) const;
    // Whether the creature counts as class nTest: its class or a part of its
    // multi-class; dual-classed, its new class, and its former class once the
    // new class's level has passed it. bAccess names the caller's registry
    // access to the creature.
    BOOL HasActiveClass(BYTE nTest, BOOL bAccess) const;
    // The pair GetDualClasses answers for a creature of class nClass whose
    // dual-class flags are nFlags: a former fighter 0x08, mage 0x10, cleric
    // 0x20, thief 0x40, druid 0x80 or ranger 0x100 that is a part of a
    // two-part class leaves the other part as the new class.
    static void GetDualClassesFromFlags(BYTE nClass, DWORD nFlags, BYTE& nNewClass, BYTE& nOldClass);
    // HasActiveClass for a creature of class nClass with that pair and those
    // levels; a dual-classed creature without statistics counts as no class.
    static BOOL HasActiveClass(BYTE nClass, BYTE nNewClass, BYTE nOldClass, const CDerivedStats* pStats, BYTE nTest);

    // Rewrites the specifier in place as the type of the object it designates
    // relative to the caller; UNRESOLVED when it designates none. A
    // specifier that names an instance keeps it.
    void Decode(CGameAIBase* pCaller);

    // The object the specifier designates, with shared access for the update
    // thread that the receiver ends (CGameObjectArray::ReleaseShare), or
    // null: its instance, else the nearest match around the caller (or in
    // the specifier's region). With bFallback a match in the caller's visual
    // range that it does not see will do.
    CGameObject* GetObjectShare(CGameAIBase* pCaller, BOOL bFallback) const;
    // The same, of one object type: 0 any, CGameObject::TYPE_AIBASE any
    // scripted object, any other exactly that type.
    CGameObject* GetObjectShareOfType(CGameAIBase* pCaller, BYTE nType, BOOL bFallback) const;
    // The same two, counting invisible creatures as seen.
    CGameObject* GetObjectShareSeeInvisible(CGameAIBase* pCaller, BOOL bFallback) const;
    CGameObject* GetObjectShareOfTypeSeeInvisible(CGameAIBase* pCaller, BYTE nType, BOOL bFallback) const;
    // The designated object with exclusive access (CGameObjectArray::
    // ReleaseDeny ends it), when its own type matches the specifier; no
    // region and no fallback.
    CGameObject* GetObjectDeny(CGameAIBase* pCaller) const;

    // The OB block of compiled script text.
    void WriteToString(CString& sText) const;
    void WriteToFile(CFile& cFile) const;
    // Reads the body of an OB block. FALSE (the specifier as it was) for a
    // body without its twelve numbers, an unclosed name, or a region whose
    // height does not fit in 32 bits once scaled.
    BOOL Read(const CAITextSpan& cBody);
    BOOL Read(const CString& sBody);

    // Region heights between text units and area pixels: 4/3 up, and the
    // exact inverse down. FALSE when the pixel value does not fit in 32 bits.
    static BOOL ScaleHeightToPixels(LONG nText, LONG& nPixels);
    static LONG ScaleHeightToText(LONG nPixels);

    CString m_sName;
    BYTE m_nEA;
    BYTE m_nGeneral;
    BYTE m_nRace;
    BYTE m_nClass;
    LONG m_nInstance;
    BYTE m_identifiers[IDENTIFIER_COUNT];
    BYTE m_nSpecific;
    BYTE m_nGender;
    BYTE m_nAlign;
    LONG m_nRegionKind;
    POINT m_ptCenter;
    LONG m_nRadius;
    RECT m_rcRegion;

private:
    CGameObject* LookupShare(CGameAIBase* pCaller, BOOL bFallback, BOOL bSeeInvisible) const;
    BOOL HasTypeBytes(BYTE nEA, BYTE nOthers) const;
    BOOL SameTypeBytes(const CAIObjectType& cOther) const;
    void CopyFrom(const CAIObjectType& cOther);
};
