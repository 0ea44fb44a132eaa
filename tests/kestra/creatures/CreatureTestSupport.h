// Creatures made by the tests from creature files the sample data builder
// writes, with the sample items and spells in a folder the resource manager
// lists. A creature built here is registered; the fixture takes it out of
// the registry again before it deletes it.
#pragma once

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "CreatureWriter.h"
#include "ItemTestSupport.h"
#include "ItemWriter.h"
#include "SpellWriter.h"
#include "creatures/GameSprite.h"
#include "creatures/Item.h"
#include "game/VntGame.h"
#include "objects/GameObjectArray.h"

class CreatureTest : public ResourceFolderTest {
protected:
    void SetUp() override {
        ResourceFolderTest::SetUp();
        for (const char* szName : {"FIST", "MISC07", "QSWORD", "QBOW", "QARROW", "QLEATHER", "QPOTION", "QBAG"}) {
            AddWritten(CItemWriter::ItemFromJson, std::string(szName) + ".ITM", Source("items", szName));
        }
        for (const char* szName : {"INGLOW", "PRBLESS", "WZSPARK"}) {
            AddWritten(CSpellWriter::SpellFromJson, std::string(szName) + ".SPL", Source("spells", szName));
        }
    }
    void TearDown() override {
        for (CGameSprite* p : m_aMade) Unmake(p);
        m_aMade.clear();
        ResourceFolderTest::TearDown();
    }

    // The bytes the builder writes for a creature source.
    static std::vector<BYTE> File(const nlohmann::json& cSource) {
        std::vector<uint8_t> aBytes;
        std::string sError;
        EXPECT_TRUE(CCreatureWriter::CreatureFromJson(cSource, aBytes, sError)) << sError;
        return std::vector<BYTE>(aBytes.begin(), aBytes.end());
    }
    static std::vector<BYTE> SampleFile(const char* szName) { return File(Source("creatures", szName)); }

    // A creature built from the bytes, kept by the fixture; null (and no
    // registration left behind) when it was refused. The fixture deletes it,
    // so leaving an area never does.
    CGameSprite* Make(const std::vector<BYTE>& aFile, WORD nFacing = 0, WORD nOrigin = 0,
                      DWORD nSchedule = CGameSprite::SCHEDULE_ALWAYS) {
        CGameSprite* p = new CGameSprite(aFile.data(), static_cast<DWORD>(aFile.size()), nOrigin,
                                         CGameSprite::EXPIRY_NEVER, 0, 0, nSchedule, -1, -1, nFacing);
        if (p->m_id == CGameObjectArray::INVALID_INDEX) {
            delete p;
            return nullptr;
        }
        p->m_bDeleteOnRemove = FALSE;
        m_aMade.push_back(p);
        return p;
    }
    // The creature's file as it writes it.
    static std::vector<BYTE> Written(CGameSprite* p, BOOL bSaveVariables = TRUE, BOOL bAllItems = TRUE) {
        std::vector<BYTE> a;
        WORD nFacing = 0;
        p->Marshal(a, nFacing, bSaveVariables, bAllItems);
        return a;
    }
    // Without the object id a creature writes of itself.
    static std::vector<BYTE> WithoutId(std::vector<BYTE> a) {
        if (a.size() >= CCreatureWriter::HEAD_SIZE) memset(&a[740], 0, 4);
        return a;
    }
    static DWORD Dword(const std::vector<BYTE>& a, size_t nAt) {
        DWORD n = 0;
        memcpy(&n, &a[nAt], 4);
        return n;
    }
    static WORD Word(const std::vector<BYTE>& a, size_t nAt) {
        WORD n = 0;
        memcpy(&n, &a[nAt], 2);
        return n;
    }
    static void PutDword(std::vector<BYTE>& a, size_t nAt, DWORD n) { memcpy(&a[nAt], &n, 4); }
    static void PutWord(std::vector<BYTE>& a, size_t nAt, WORD n) { memcpy(&a[nAt], &n, 2); }
    // The slot-table entry n of a file.
    static WORD SlotEntry(const std::vector<BYTE>& a, int n) { return Word(a, Dword(a, 800) + 2 * n); }

    void Unmake(CGameSprite* p) {
        BYTE nResult;
        do {
            nResult = Game()->m_cObjectArray.Delete(p->m_id, CGameObjectArray::THREAD_ASYNCH, nullptr);
        } while (nResult == CGameObjectArray::SHARED);
        delete p;
    }

    std::vector<CGameSprite*> m_aMade;
};
