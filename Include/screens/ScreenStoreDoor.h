// What the game's subsystems below the screens may use of the store screen:
// the store and bag it shows, its customer, the refresh of its lists after
// a peer's trade, and the end of a visit, under the screen's own names.
// CScreenStore (Kestra/screens/VntScreenStore.h) derives from it; the
// subsystems reach it as CKestraTalvik::GetScreen(KESTRA_SCREEN_STORE) cast
// to this class.
#pragma once

#include <atomic>

#include "WinTypes.h"
#include "res/TkResRef.h"

class CStore;
class CVntGame;

class CScreenStoreDoor {
public:
    virtual ~CScreenStoreDoor() = default;

    // Ends the visit the way the world screen does (its clock and the
    // session's store lock too), back on the world screen when this screen
    // is the one shown; nothing without a store.
    virtual void CloseStore() = 0;
    // Tells every machine that each party member leaves any store it is in,
    // its player back on the world screen (a rest, a dialog).
    static void PostPartyLeaves(CVntGame* pGame);
    virtual void UpdateMainPanel() = 0;
    // Host: the visit is this machine's player's to lead now (its buttons,
    // its leaving) and the game takes every input again; nothing unless
    // m_bChangedHands was set (cleared here) and this screen is shown.
    virtual void TakeOverChangedHands() = 0;
    CStore* GetBag() const { return m_pBag; }
    CStore* GetStore() const { return m_pStore; }
    virtual LONG GetCustomerId() const = 0;
    // The lists and totals of the party's side and of the store's.
    virtual void UpdateGroupItems() = 0;
    virtual void UpdateStoreItems() = 0;
    virtual void UpdateGroupCost() = 0;
    virtual void UpdateStoreCost() = 0;

    CStore* m_pStore = nullptr;
    CStore* m_pBag = nullptr;
    // Set on the host, on the network thread, when the player whose member
    // trades here left holding the store.
    std::atomic<BYTE> m_bChangedHands{0};
    CResRef m_cResStore;
    CResRef m_cResBag;
};
