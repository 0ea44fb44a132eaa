// The world screen's entry into the store screen. Least form: the store
// screen does not open stores yet, so a request is only kept (and logged
// once per store name) for the screens that ask for one.
#include "WinDebug.h"
#include "res/TkResRef.h"
#include "screens/VntScreenWorld.h"

void CScreenWorld::StartStore(const CAIObjectType& /*cProprietor*/, const CAIObjectType& /*cCustomer*/,
                              const CResRef& cStore, BOOL bBag) {
    if (m_cLastStoreRequest.IsNotEqual(cStore)) {
        PlatformLog("Store %s asked for; stores do not open yet", static_cast<LPCSTR>(cStore.GetResRefString()));
    }
    m_cLastStoreRequest = cStore;
    m_bLastStoreRequestBag = bBag;
    m_nStoreRequests++;
}
