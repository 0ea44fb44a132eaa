/*
 * Instantiates the map template once for each of the seven key and value pairings that the header
 * declares extern, and defines the run-time class records that link each named map class directly
 * to CObject.
 */
#include "AfxMap.h"

template class CMapCore<CString, LPCSTR, void*, void*>;
template class CMapCore<CString, LPCSTR, CString, const CString&>;
template class CMapCore<CString, LPCSTR, CObject*, CObject*>;
template class CMapCore<void*, void*, void*, void*>;
template class CMapCore<WORD, WORD, void*, void*>;
template class CMapCore<void*, void*, WORD, WORD>;
template class CMapCore<WORD, WORD, CObject*, CObject*>;

IMPLEMENT_DYNAMIC(CMapStringToPtr, CObject)
IMPLEMENT_DYNAMIC(CMapStringToString, CObject)
IMPLEMENT_DYNAMIC(CMapStringToOb, CObject)
IMPLEMENT_DYNAMIC(CMapPtrToPtr, CObject)
IMPLEMENT_DYNAMIC(CMapWordToPtr, CObject)
IMPLEMENT_DYNAMIC(CMapPtrToWord, CObject)
IMPLEMENT_DYNAMIC(CMapWordToOb, CObject)
