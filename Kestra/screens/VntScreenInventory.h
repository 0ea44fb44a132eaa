// The inventory screen: a party member's equipment and the ground.
#pragma once

#include "screens/VntScreen.h"

class CScreenInventory : public CKestraScreen {
public:
    CScreenInventory();
    ~CScreenInventory() override;

    // The entry step that runs after the side bar made the screen active.
    void OnEnteredFromSideBar();

    int m_nSideBarEntries;
};
