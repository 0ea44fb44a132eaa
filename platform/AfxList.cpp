/*
 * Instantiates the list templates the header declares extern, so other units link against these.
 */
#include "AfxList.h"

template class CListCore<void*, void*>;
template class CListCore<CObject*, CObject*>;
template class CListCore<CString, const CString&>;

IMPLEMENT_DYNAMIC(CPtrList, CObject)
IMPLEMENT_DYNAMIC(CObList, CObject)
IMPLEMENT_DYNAMIC(CStringList, CObject)
