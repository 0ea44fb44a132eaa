// What the families of status triggers share: holding the objects a test
// takes until the test ends, the game, search-map cell distances and the
// three-way comparison some tests take from a parameter.
#pragma once

#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "objects/GameObject.h"
#include "script/AIObjectAccess.h"

// An object a test holds shared; given back when the holder goes, so that
// every way out of a test releases what it took.
class CTriggerShare {
public:
    explicit CTriggerShare(CGameObject* pObject = nullptr) : m_pObject(pObject) {}
    ~CTriggerShare() { Release(); }
    CTriggerShare(const CTriggerShare&) = delete;
    CTriggerShare& operator=(const CTriggerShare&) = delete;

    CGameObject* Get() const { return m_pObject; }
    // Takes an object by id (asking again while another thread holds it);
    // FALSE when it cannot be had.
    BOOL Take(LONG nId) {
        Release();
        m_pObject = ShareGameObject(nId);
        return m_pObject != nullptr;
    }
    // Takes over an object a lookup handed out shared; FALSE for none.
    BOOL Adopt(CGameObject* pObject) {
        Release();
        m_pObject = pObject;
        return m_pObject != nullptr;
    }
    void Release() {
        if (m_pObject != nullptr) ReleaseGameObject(m_pObject->GetId());
        m_pObject = nullptr;
    }
    BOOL IsOfType(BYTE nType) const { return m_pObject != nullptr && m_pObject->GetObjectType() == nType; }

private:
    CGameObject* m_pObject;
};


// Search-map cells are 16 by 12 pixels; a point lies in cell (x / 16, y /
// 12), both divisions of integers.
constexpr LONG TRIGGER_CELL_WIDTH = 16;
constexpr LONG TRIGGER_CELL_HEIGHT = 12;

inline LONGLONG CellDistanceSquared(const POINT& a, const POINT& b) {
    const LONGLONG dx = static_cast<LONGLONG>(a.x / TRIGGER_CELL_WIDTH) - b.x / TRIGGER_CELL_WIDTH;
    const LONGLONG dy = static_cast<LONGLONG>(a.y / TRIGGER_CELL_HEIGHT) - b.y / TRIGGER_CELL_HEIGHT;
    return dx * dx + dy * dy;
}

// The comparison a parameter chooses: 1 equal, 2 less, 3 greater; any other
// never holds.
inline LONG CompareBy(LONG nHow, LONGLONG nValue, LONGLONG nWith) {
    switch (nHow) {
        case 1:
            return nValue == nWith;
        case 2:
            return nValue < nWith;
        case 3:
            return nValue > nWith;
        default:
            return 0;
    }
}

// The comparison of three consecutive ids: the first equal, the second
// greater, the third less (the order most families list them in).
inline LONG CompareEqualGreaterLess(int nIndex, LONGLONG nValue, LONGLONG nWith) {
    return nIndex == 0 ? nValue == nWith : nIndex == 1 ? nValue > nWith : nValue < nWith;
}
