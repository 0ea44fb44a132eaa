// The console's cheats: routines without arguments that give the party items,
// gold or helpers, move it, or reveal the map. Like the console's commands,
// those that change the shared game run only in single play and on a
// session's host.
#pragma once

#include "AfxString.h"
#include "WinTypes.h"

class CLUACheats {
public:
    void KaelorAttacks();
    void KaelorDefends();
    // 500 gold through the party's gold.
    void Midas();
    void CowKill();
    void CriticalItems();
    // Potions and a scroll, each into the first free backpack slot.
    void FirstAid();
    // The selected characters jump to the point under the pointer.
    void Brelk();
    void ExploreArea();
    void TheGreatBrisko();

    // As the console's commands; the creature keeps the name it was made
    // from as its resource name.
    void CreateItem(const CString& sName, SHORT nUsage1, SHORT nUsage2, SHORT nUsage3);
    void CreateCreature(const CString& sName);
};
