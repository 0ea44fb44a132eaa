/*
 * Emits the one compiled copy of the array template for each listed element type, matching the
 * header's extern declarations, and the run-time class data of the array classes.
 */
#include "AfxArray.h"

template class CArrayCore<void*, void*>;
template class CArrayCore<CObject*, CObject*>;
template class CArrayCore<DWORD, DWORD>;
template class CArrayCore<WORD, WORD>;
template class CArrayCore<BYTE, BYTE>;
template class CArrayCore<CString, const CString&>;

IMPLEMENT_DYNAMIC(CPtrArray, CObject)
IMPLEMENT_DYNAMIC(CObArray, CObject)
IMPLEMENT_DYNAMIC(CDWordArray, CObject)
IMPLEMENT_DYNAMIC(CWordArray, CObject)
IMPLEMENT_DYNAMIC(CByteArray, CObject)
IMPLEMENT_DYNAMIC(CUIntArray, CObject)
IMPLEMENT_DYNAMIC(CStringArray, CObject)
