// CObject: the common base of the collection classes and of game classes
// that need to ask an object what it is (IsKindOf) at run time.
//
// A class takes part by putting DECLARE_DYNAMIC(CFoo) in its declaration and
// IMPLEMENT_DYNAMIC(CFoo, CBase) in one source file; the records link each
// class to its base, so IsKindOf answers for the class and all its bases.
#pragma once

#include "WinTypes.h"

// Where an element sits in a list or a map: the caller keeps it between calls
// and hands it back to walk on. Null means "no element".
typedef struct __POSITION* POSITION;

struct CRuntimeClass {
    LPCSTR m_lpszClassName;
    const CRuntimeClass* m_pBaseClass;

    BOOL IsDerivedFrom(const CRuntimeClass* pBaseClass) const;
};

#define RUNTIME_CLASS(cls) (const_cast<CRuntimeClass*>(&cls::class##cls))

#define DECLARE_DYNAMIC(cls)               \
public:                                    \
    static const CRuntimeClass class##cls; \
    CRuntimeClass* GetRuntimeClass() const override;

#define IMPLEMENT_DYNAMIC(cls, base)                                   \
    const CRuntimeClass cls::class##cls = {#cls, RUNTIME_CLASS(base)}; \
    CRuntimeClass* cls::GetRuntimeClass() const { return RUNTIME_CLASS(cls); }

class CObject {
public:
    virtual ~CObject() = default;

    virtual CRuntimeClass* GetRuntimeClass() const;
    BOOL IsKindOf(const CRuntimeClass* pClass) const;

    static const CRuntimeClass classCObject;
};
