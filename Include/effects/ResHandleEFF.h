// The holder of one effect file ("EFF V2.0", resource type 1016): an 8-byte
// header and one 264-byte stored effect record. The opcodes that apply an
// effect file bind a holder to its name and take a new effect from it.
#pragma once

#include "AfxString.h"
#include "WinTypes.h"
#include "res/TkResHandle.h"
#include "res/TkResRef.h"
#include "res/TkResTypes.h"

class CGameEffect;
class CResEffect;

class CResHandleEFF : public CResHandleOf<CResEffect, CRES_TYPE_EFF> {
public:
    // The whole file: header and record.
    static constexpr DWORD FILE_SIZE = 272;
    static constexpr DWORD HEADER_SIZE = 8;

    // Binds the holder to the named effect file with a background-load
    // request; an empty name leaves it unbound.
    void CResHandleEFFFromResRef(const CResRef& cName);
    // A new effect from the file, owned by the caller, its three resource
    // names normalised; null when unbound, when the file is refused or too
    // short, or when its opcode has no class.
    CGameEffect* GetEffect();

    // The same from a file's bytes, named in what is logged.
    static CGameEffect* EffectFromFile(const BYTE* pData, DWORD nSize, const CString& sName);
};
