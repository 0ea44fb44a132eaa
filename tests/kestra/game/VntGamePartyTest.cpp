// The party questions of the game object: the member that fits a criterion
// best, and the protagonist.
#include <gtest/gtest.h>

#include <cstring>
#include <utility>

#include "creatures/GameSprite.h"
#include "objects/ObjectsTestSupport.h"

namespace {

class PartyTest : public GameTest {
protected:
    // A party member: class, gender, level, hit points of its maximum, armour.
    CGameSprite* Member(BYTE nClass, BYTE nGender, WORD nLevel, SHORT nHitPoints, SHORT nMaxHitPoints,
                        SHORT nArmorClass) {
        CGameSprite* p = new CGameSprite();
        Objects().Add(&p->m_id, p);
        p->m_typeAI = CAIObjectType(2, 1, 1, nClass, 0, nGender, 0, p->GetId());
        p->m_derivedStats.m_nLevel1 = nLevel;
        p->m_derivedStats.m_nMaxHitPoints = nMaxHitPoints;
        p->m_derivedStats.m_nArmorClass = nArmorClass;
        p->SetBaseHitPoints(nHitPoints);
        Game().AddCharacterToParty(p->GetId(), -1);
        return p;
    }
};

TEST_F(PartyTest, EachCriterionFindsItsMemberInPortraitOrder) {
    CGameSprite* pMage = Member(1, 1, 3, 10, 12, 8);
    CGameSprite* pFighter = Member(2, 1, 3, 5, 30, 2);
    CGameSprite* pThief = Member(4, 2, 6, 20, 20, 8);
    CGameSprite* pCleric = Member(3, 1, 5, 9, 9, -1);
    const struct {
        SHORT nCriterion;
        CGameSprite* pFound;
        const char* szWhy;
    } aCases[] = {
        {1, pMage, "the lowest level; a warrior of the same level does not replace it"},
        {2, pThief, "the highest level"},
        {3, pFighter, "the most damaged"},
        {4, pThief, "the least damaged, the first of the equals"},
        {5, pFighter, "a male warrior, whatever his level"},
        {6, pMage, "the worst armour class, the first of the equals"},
        {7, pCleric, "the best armour class"},
    };
    for (const auto& c : aCases) EXPECT_EQ(Game().FindPartyMember(c.nCriterion), c.pFound->GetId()) << c.szWhy;
    EXPECT_EQ(Game().FindPartyMember(0), CGameObjectArray::INVALID_INDEX);
    EXPECT_EQ(Game().FindPartyMember(8), CGameObjectArray::INVALID_INDEX);

    // The lowest level among equals prefers the one who is no warrior, in
    // whatever order they stand.
    pMage->m_derivedStats.m_nLevel1 = 6;
    pFighter->m_derivedStats.m_nLevel1 = 2;
    pCleric->m_derivedStats.m_nLevel1 = 2;
    EXPECT_EQ(Game().FindPartyMember(1), pCleric->GetId());
    EXPECT_EQ(Game().FindPartyMember(2), pMage->GetId()) << "the first of the highest";
    pFighter->m_derivedStats.m_nLevel1 = 6;
    EXPECT_EQ(Game().FindPartyMember(2), pFighter->GetId()) << "a warrior replaces an equal non-warrior";

    // The dead are passed over; a party of the dead has nobody.
    pFighter->m_derivedStats.m_generalState = 0x800;
    EXPECT_EQ(Game().FindPartyMember(5), pMage->GetId()) << "without a male warrior, the highest-level male";
    for (CGameSprite* p : {pMage, pThief, pCleric}) p->m_derivedStats.m_generalState = 0x800;
    for (SHORT n = 1; n <= 7; n++) EXPECT_EQ(Game().FindPartyMember(n), CGameObjectArray::INVALID_INDEX) << n;
}

TEST_F(PartyTest, TheProtagonistIsTheFirstSelectedLivingMember) {
    EXPECT_EQ(Game().SelectProtagonist(), CGameObjectArray::INVALID_INDEX) << "no party";
    CGameSprite* pFirst = Member(2, 1, 1, 1, 1, 0);
    CGameSprite* pSecond = Member(2, 1, 1, 1, 1, 0);
    EXPECT_EQ(Game().SelectProtagonist(), pFirst->GetId());
    Game().GetGroup()->Add(pSecond->GetId());
    EXPECT_EQ(Game().SelectProtagonist(), pSecond->GetId());
    pSecond->m_derivedStats.m_generalState = 0x80;  // turned to stone
    EXPECT_EQ(Game().SelectProtagonist(), pFirst->GetId());
    pFirst->m_derivedStats.m_generalState = 0x800;
    EXPECT_EQ(Game().SelectProtagonist(), pFirst->GetId()) << "with everybody gone, slot 0";
}

TEST_F(PartyTest, TheChosenProtagonistIsSentAndNamesTheTextsTokens) {
    CGameSprite* pHim = Member(2, 1, 1, 1, 1, 0);
    CGameSprite* pHer = Member(4, 2, 1, 1, 1, 0);
    // Named as created characters are, by their own name and no text.
    for (auto [p, szName] : {std::pair<CGameSprite*, const char*>{pHim, "Garrod"}, {pHer, "Tamsin"}}) {
        const DWORD nNoText = 0xFFFFFFFF;
        memcpy(&p->BaseStat(CGAMESPRITE_BASESTATS_LONG_NAME), &nNoText, 4);
        p->m_sName = szName;
    }
    pHer->m_typeAI.m_nRace = 2;
    CTlkTable& cTlk = m_pApp->m_cTlkTable;
    auto Token = [&](const char* szName) {
        CString s;
        cTlk.GetToken(szName, s);
        return std::string(static_cast<LPCSTR>(s));
    };

    // The choice takes effect only when its message runs, as it does on every
    // machine of a session.
    Game().GetGroup()->Add(pHer->GetId());
    EXPECT_EQ(Game().SelectProtagonist(), pHer->GetId());
    EXPECT_EQ(Token("CHARNAME"), "");
    m_pApp->m_cMessageHandler.ProcessMessages();
    EXPECT_EQ(Game().m_idProtagonist, pHer->GetId());
    EXPECT_EQ(Token("CHARNAME"), "Tamsin");

    // Her sex picks the second text of each pair; with no talk table loaded
    // the texts are empty but every token is set.
    for (const char* szToken : {"PROTAGONIST_HESHE", "PROTAGONIST_RACE", "PROTAGONIST_MANWOMAN"}) {
        CString s;
        EXPECT_TRUE(cTlk.GetToken(szToken, s)) << szToken;
    }

    Game().SetProtagonist(pHim->GetId());
    EXPECT_EQ(Game().m_idProtagonist, pHim->GetId());
    EXPECT_EQ(Token("CHARNAME"), "Garrod");
    Game().SetProtagonist(CGameObjectArray::INVALID_INDEX);
    Game().SetProtagonist(0x7FFF0000);
    EXPECT_EQ(Game().m_idProtagonist, pHim->GetId()) << "an id that names no creature changes nothing";
}

}  // namespace
