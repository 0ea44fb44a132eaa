/*
 * Forwards each cheat to a temporary CLUAConsole, which does the checking, creating and locking.
 * Cheats with a single console call leave the permission check to that call, while those that make
 * several ask MayChangeGame first. Brelk alone does its own work, turning the pointer's position
 * into a group action.
 */
#include "console/LUACheats.h"

#include "KestraTalvik.h"
#include "areas/GameArea.h"
#include "console/LUAConsole.h"
#include "game/GameAccess.h"
#include "game/GameGroup.h"
#include "game/VntGame.h"
#include "WinSync.h"
#include "script/AIAction.h"

namespace {

constexpr SHORT ACTION_JUMP_TO_POINT = 48;

}  // namespace

void CLUACheats::CreateItem(const CString& sName, SHORT nUsage1, SHORT nUsage2, SHORT nUsage3) {
    CLUAConsole().CreateItem(sName, nUsage1, nUsage2, nUsage3);
}

void CLUACheats::CreateCreature(const CString& sName) {
    CLUAConsole().CreateCreature(sName);
}

void CLUACheats::KaelorAttacks() { CreateCreature("kaeloatt"); }

void CLUACheats::KaelorDefends() { CreateCreature("kaelodef"); }

void CLUACheats::Midas() { CLUAConsole().AddGold(500); }

void CLUACheats::CowKill() { CreateItem("scrlzz", 1, 0, 0); }

void CLUACheats::CriticalItems() {
    // CreateItem asks again by itself; asking here first shows a refusal once instead of three
    // times.
    if (!CLUAConsole::MayChangeGame()) return;
    CreateItem("misc78", 1, 0, 0);
    CreateItem("scrl2k", 1, 0, 0);
    CreateItem("scrl3F", 1, 0, 0);
}

void CLUACheats::FirstAid() {
    if (!CLUAConsole::MayChangeGame()) return;
    CreateItem("potn08", 5, 0, 0);
    CreateItem("potn20", 5, 0, 0);
    CreateItem("scrlpet", 1, 0, 0);
}

void CLUACheats::Brelk() {
    if (!CLUAConsole::MayChangeGame()) return;
    CVntGame* pGame = Game();
    CGameArea* pArea = pGame->GetVisibleArea();
    if (pArea == nullptr || pGame->GetGroup()->GetCount() == 0) return;
    POINT ptPointer;
    {
        // Both coordinates are copied under the mouse lock, so they belong to one position, and
        // the lock is gone before the group is given its action.
        CSingleLock cLock(&g_pKestraTalvik->m_csMouse, TRUE);
        ptPointer = g_pKestraTalvik->m_ptMouse;
    }
    CAIAction cAction(ACTION_JUMP_TO_POINT, pArea->m_cVantorel.ScreenToWorld(ptPointer), 0, -1);
    pGame->GetGroup()->GroupAction(cAction, TRUE, nullptr);
}

void CLUACheats::ExploreArea() { CLUAConsole().ExploreArea(); }

void CLUACheats::TheGreatBrisko() {
    if (!CLUAConsole::MayChangeGame()) return;
    for (int i = 0; i < 10; i++) CreateCreature("chickdef");
}
