// A running game for the console's tests: a party whose backpacks the test
// fills, item files the key table knows, and the lines the world screen's
// message area received.
#pragma once

#include <string>
#include <vector>

#include "../creatures/ItemTestSupport.h"
#include "console/LUAConsoleParser.h"
#include "creatures/GameSprite.h"
#include "creatures/Item.h"
#include "game/VntGame.h"
#include "objects/GameObjectArray.h"
#include "screens/VntScreenWorld.h"

class ConsoleTest : public ResourceFolderTest {
protected:
    void SetUp() override {
        ResourceFolderTest::SetUp();
        World()->m_lTextLines.clear();
    }
    CScreenWorld* World() { return static_cast<CScreenWorld*>(m_pApp->GetScreenWorld()); }
    CVntGame* GameObject() { return m_pApp->GetObjectGame(); }
    // Item resources the key table lists.
    void AddItems(std::initializer_list<const char*> aNames) {
        for (const char* sz : aNames) AddResource(std::string(sz) + ".ITM", ItemFile(9, 1));
    }
    CGameSprite* Member() {
        CGameSprite* p = new CGameSprite();
        EXPECT_EQ(GameObject()->m_cObjectArray.Add(&p->m_id, p), CGameObjectArray::SUCCESS);
        EXPECT_TRUE(GameObject()->AddCharacterToParty(p->GetId(), -1));
        return p;
    }
    // Fills the backpack but for nFree slots at its end.
    static void FillBackpack(CGameSprite* p, int nFree) {
        for (int nSlot = 18; nSlot <= 33 - nFree; nSlot++) {
            if (p->m_equipment.m_items[nSlot] == nullptr) p->m_equipment.m_items[nSlot] = new CItem(CResRef("MISC01"));
        }
    }
    // The names of the backpack's items, in slot order.
    static std::vector<std::string> Backpack(CGameSprite* p) {
        std::vector<std::string> a;
        for (int nSlot = 18; nSlot <= 33; nSlot++) {
            CItem* pItem = p->m_equipment.m_items[nSlot];
            if (pItem != nullptr && !pItem->GetResRef().IsEqualText("MISC01")) {
                a.push_back(static_cast<const char*>(pItem->GetResRef().GetResRefString()));
            }
        }
        return a;
    }
    std::vector<std::string> Lines() {
        std::vector<std::string> a;
        for (const CString& s : World()->m_lTextLines) a.push_back(static_cast<const char*>(s));
        return a;
    }
    void Type(const char* szLine) {
        CLUAConsoleParser cParser;
        cParser.ParseCommand(szLine);
    }
    static constexpr const char* WRONG_PARAMETERS =
        "Wrong Parameters : Check the parameter list.  Strings must be in quotes.  Make sure to enclose parameters "
        "in () and seperate parameters with a comma.";
};
