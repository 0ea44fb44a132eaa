// The holder through which game objects, screens and images keep a resource:
// it binds a name to the manager's one object for (name, type), may place a
// background-load request on it, and forwards demands to the typed class of
// its type. A holder never demands by itself; its owner pairs each Demand
// with one Release.
//
// Every object a holder takes from the manager is given back exactly once:
// when the holder is bound to another name and when it is destroyed. So an
// object that nobody holds any longer is deleted by the manager rather than
// kept with a count that only ever grows.
#pragma once

#include "WinTypes.h"
#include "res/TkRes.h"
#include "res/TkResRef.h"

class CResHandle {
public:
    CResHandle() : m_bRequested(FALSE), m_pRes(nullptr) {}
    ~CResHandle();
    CResHandle(const CResHandle&) = delete;
    CResHandle& operator=(const CResHandle&) = delete;

    const CResRef& GetResRef() const { return m_cResRef; }
    BOOL IsRequested() const { return m_bRequested; }
    // Withdraws this holder's background-load request and keeps the name and
    // the object, so that the cache may drop the resource until it is
    // demanded again; a holder without a request changes nothing, so no
    // other holder's request is ever taken away.
    void CancelRequest();

protected:
    // Binds the holder to (name, type); pfnIsKind tells whether an object the
    // manager hands out is of the holder's typed class.
    void Bind(const CResRef& cName, WORD nType, BOOL bRequest, BOOL bReport, BOOL (*pfnIsKind)(CRes*));
    // Withdraws this holder's request and gives the object back.
    void Unbind();

    BOOL m_bRequested;
    CRes* m_pRes;
    CResRef m_cResRef;
};

// One instance per resource type: CResHandleOf<CResCell, CRES_TYPE_BAM> is
// the animation holder, and so on (each typed header names its own).
template <class TRes, WORD TYPE>
class CResHandleOf : public CResHandle {
public:
    enum : WORD { RES_TYPE = TYPE };

    TRes* GetRes() const { return static_cast<TRes*>(m_pRes); }
    void SetResRef(const CResRef& cName, BOOL bRequest, BOOL bReport) { Bind(cName, TYPE, bRequest, bReport, &IsKind); }
    // Null when unbound, else the typed demand (which counts even when it
    // answers null).
    BYTE* Demand() { return m_pRes != nullptr ? GetRes()->Demand() : nullptr; }
    void Release() {
        if (m_pRes != nullptr) GetRes()->Release();
    }
    // The usable size of the bytes, found by a demand that is released at once.
    DWORD GetDataSize() {
        if (m_pRes == nullptr) return 0;
        BYTE* pData = GetRes()->Demand();
        DWORD nSize = pData != nullptr ? m_pRes->GetResSizeActual() : 0;
        GetRes()->Release();
        return nSize;
    }

private:
    static BOOL IsKind(CRes* pRes) { return dynamic_cast<TRes*>(pRes) != nullptr; }
};
