// A game with an area, item resources of every kind the moves tell apart and
// the tables the usability rules read, for the tests of item transfers,
// equipment and bags.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "JsonLibrary.h"

#include "ItemWriter.h"
#include "LayoutWriter.h"
#include "QueuedMessages.h"
#include "areas/AreasTestSupport.h"
#include "creatures/GameSprite.h"
#include "creatures/GameSpriteEquipment.h"
#include "creatures/Item.h"
#include "creatures/ItemTestSupport.h"
#include "game/VntGame.h"
#include "messages/Message.h"
#include "messages/MessageHandler.h"
#include "objects/GameContainer.h"

class ItemsTest : public AreaTest {
protected:
    void SetUp() override {
        AreaTest::SetUp();
        AddBitmap("ITEMSSR", SearchRows(Room(20, 20)));
        // Removable items carry header flag 0x4; 0x2 is two-handed, 0x10
        // cursed.
        const nlohmann::json aPotion = {{{"type", 3}, {"location", 3}, {"target", 5}}};
        AddItem("TARROW", {{"category", 5}, {"maxStack", 20}, {"flags", 4}});
        AddItem("TGOLD", {{"category", 0}, {"maxStack", 30000}, {"flags", 4}});
        AddItem("TSWORD", {{"category", 20}, {"flags", 4}, {"abilities", {{{"type", 1}}}}});
        AddItem("T2HAND", {{"category", 17}, {"flags", 6}, {"abilities", {{{"type", 1}}}}});
        AddItem("TSHIELD", {{"category", 41}, {"flags", 4}});
        AddItem("TRING", {{"category", 10}, {"flags", 0x14}});
        AddItem("TAMULET", {{"category", 1}, {"flags", 4}});
        AddItem("TPOTION", {{"category", 9}, {"flags", 4}, {"abilities", aPotion}});
        AddItem("TWAND", {{"category", 8}, {"flags", 4}, {"abilities", aPotion}});
        AddItem("TBAG", {{"category", 58}, {"flags", 4}});
        AddItem("TLEVEL", {{"category", 20}, {"flags", 4}, {"minLevel", 5}});
        AddItem("TFREE", {{"category", 20}, {"flags", 4}, {"minLevel", 5}});
        // Header flag 0x1 marks an item the story needs: never thrown away.
        AddItem("TNEEDED", {{"category", 29}, {"flags", 5}});
        AddMapFile("ITEMABIL.2DA", "2DA V1.0\n*\n          ABILITY\nTLEVEL    1\n");
        AddMapFile("ITEMEXCL.2DA", "2DA V1.0\n0\n          VALUE\nTAMULET   1\n");
        AddMapFile("GSACK01.BAM", "BAM V1  ");
        // The game reads its tables when it is made: made again over them.
        // Its end takes its own folders off the resource search, so the
        // test's folder is listed again, where it now stands, first.
        delete m_pApp->m_pObjectGame;
        const CString sFolder(PathOf("maps").c_str());
        m_pApp->cDimm.RemoveFromDirectoryList(sFolder, TRUE);
        ASSERT_TRUE(m_pApp->cDimm.AddToDirectoryList(sFolder, TRUE));
        m_pApp->m_pObjectGame = new CVntGame();
        m_pArea = LoadArea("ITEMS");
        ASSERT_NE(m_pArea, nullptr);
    }
    void TearDown() override {
        DropMessages();
        for (CItem* p : m_aCursors) delete p;
        Game()->DeleteDisposableItems();
        Game()->m_nCharacters = 0;
        for (CFakeCreature* p : m_aCreatures) p->Leave();
        for (CGameContainer* p : m_aContainers) p->RemoveFromArea();
        AreaTest::TearDown();
    }
    void AddMapFile(const std::string& sName, const std::string& sBytes) {
        WriteFile("maps/" + sName, sBytes);
        Relist("maps");
    }
    void AddItem(const std::string& sName, const nlohmann::json& j) { AddMapFile(sName + ".ITM", NamedItemFile(j)); }
    // The sample layout data/ui/<name>.json, written as the builder writes it.
    void AddSampleLayout(const std::string& sName) {
        std::ifstream cIn(std::string(QV_SOURCE_DIR) + "/data/ui/" + sName + ".json");
        std::stringstream ss;
        ss << cIn.rdbuf();
        std::vector<SLayoutPanel> aPanels;
        std::string sError;
        ASSERT_TRUE(CLayoutWriter::FromJson(nlohmann::json::parse(ss.str()), aPanels, sError)) << sError;
        const std::vector<uint8_t> a = CLayoutWriter::Write(aPanels);
        AddMapFile(sName + ".CHU", std::string(a.begin(), a.end()));
    }
    // A bag's store: type 4 unless named, its capacity at offset 156.
    void AddBag(const std::string& sName, const std::vector<SStockLine>& aLines, WORD nCapacity, DWORD nType = 4) {
        std::string s = StoreFile(aLines, nType);
        memcpy(&s[156], &nCapacity, 2);
        AddMapFile(sName + ".STO", s);
    }

    // An item made for a slot or the cursor; count for a stack, flags of
    // the instance.
    static CItem* Item(const char* szName, WORD nCount = 1, DWORD nFlags = CItem::FLAG_IDENTIFIED) {
        CItem* p = new CItem(CResRef(szName));
        p->m_useCount1 = nCount;
        p->m_flags = nFlags;
        return p;
    }
    // The cursor the screens hold; what is left on it goes with the test.
    CItem** Cursor(CItem* pItem) {
        m_aCursors.push_back(pItem);
        return &m_aCursors.back();
    }
    // A party member standing in the area.
    CFakeCreature* Member(const POINT& pt = {100, 100}) {
        CFakeCreature* p = new CFakeCreature(Objects());
        p->Enter(m_pArea, pt, FALSE);
        EXPECT_TRUE(Game()->AddCharacterToParty(p->GetId(), -1));
        m_aCreatures.push_back(p);
        return p;
    }
    // A container of a kind holding items, registered in the area.
    CGameContainer* Container(WORD nKind, const std::vector<CItem*>& aItems) {
        CAreaFileContainer r;
        memset(static_cast<void*>(&r), 0, sizeof(r));
        memcpy(r.m_name, "Chest", 5);
        r.m_containerType = nKind;
        r.m_posX = 150;
        r.m_posY = 150;
        const WORD aBox[4] = {140, 140, 160, 160};
        memcpy(r.m_bounds, aBox, sizeof(aBox));
        CGameContainer* p = new CGameContainer(m_pArea, r, nullptr, 0, nullptr, 0);
        EXPECT_NE(p->m_id, CGameObjectArray::INVALID_INDEX);
        for (CItem* pItem : aItems) p->SetItem(CGameContainer::SLOT_APPEND, pItem);
        m_aContainers.push_back(p);
        return p;
    }
    void OpenSession(DWORD nLocal, BOOL bHost) {
        m_pApp->cNetwork.m_bSessionOpen = TRUE;
        m_pApp->cNetwork.m_bSessionHosting = bHost;
        m_pApp->cNetwork.m_idLocalPlayer = nLocal;
    }
    static std::string NameOf(const CItem* p) {
        return p != nullptr ? std::string(p->GetResRef().GetResRefString()) : std::string();
    }
    size_t Posted(BYTE nSubType) {
        return QueuedMessages(m_pApp, nSubType).size();
    }
    void RunMessages() { RunAllQueuedMessages(m_pApp); }
    void DropMessages() { DropQueuedMessages(m_pApp); }

    CGameArea* m_pArea = nullptr;
    std::deque<CItem*> m_aCursors;
    std::vector<CFakeCreature*> m_aCreatures;
    std::vector<CGameContainer*> m_aContainers;
};
