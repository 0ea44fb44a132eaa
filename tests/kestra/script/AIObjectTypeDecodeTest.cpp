// Resolving specifiers in a built area among fake creatures: script names
// through the area and the game, chains of selectors, enemies and the n-th
// nearest, party members, regions, the lookups that hand objects out, and
// the dual-class questions about a live creature.
#include <gtest/gtest.h>

#include "areas/AreasTestSupport.h"
#include "objects/GameAIBase.h"
#include "script/AIObjectType.h"

namespace {

// These are sample values from each side, not the whole of it: a creature with 200 is also treated
// as hostile below.
const BYTE EA_COMPANION = 2;
const BYTE EA_NEUTRAL = 128;
const BYTE EA_HOSTILE = 255;

// Builds a specifier that names no object yet (instance -1), so that Decode has to work it out
// from the selectors. They apply in the order given, and unused places stay 0. The list may hold
// at most IDENTIFIER_COUNT codes.
CAIObjectType Selectors(std::initializer_list<BYTE> aSelectors, BYTE nEA = 0) {
    BYTE a[CAIObjectType::IDENTIFIER_COUNT] = {0, 0, 0, 0, 0};
    int i = 0;
    for (BYTE n : aSelectors) a[i++] = n;
    return CAIObjectType(nEA, 0, 0, 0, 0, 0, 0, -1, a, CString());
}

// With a name set, the chain starts at the named object instead of at the caller.
CAIObjectType Named(const char* szName, std::initializer_list<BYTE> aSelectors = {}) {
    CAIObjectType c = Selectors(aSelectors);
    c.m_sName = szName;
    return c;
}

class DecodeTest : public AreaTest {
protected:
    void SetUp() override {
        AreaTest::SetUp();
        // The search map is added before the area is loaded.
        AddBitmap("DECODESR", SearchRows(Room(40, 40)));
        m_pArea = LoadArea("DECODE");
        // The caller sees around itself: it is a viewer of the fog of war.
        m_pCaller = Creature({300, 240}, EA_COMPANION, TRUE);
    }
    CFakeCreature* Creature(const POINT& pt, BYTE nEA, BOOL bViewer = FALSE) {
        CFakeCreature* p = new CFakeCreature(Objects());
        // The type carries the creature's own id as its instance, so a copy of it stored in
        // another creature leads back to this one.
        p->m_typeAI = CAIObjectType(nEA, 1, 1, 2, 0, 1, 0, p->GetId());
        p->Enter(m_pArea, pt, bViewer);
        // Refreshed after the creature has entered, so that searches through the area can find it.
        m_pArea->UpdateSortedLists();
        return p;
    }
    static void Name(CVariableHash* pTable, const char* szName, LONG nId) {
        CVariable c;
        c.SetName(szName);
        c.m_nValue = nId;
        pTable->AddKey(c);
    }
    // Takes the specifier by value, so the test's own copy stays undecoded and can be used again.
    CAIObjectType Decoded(CAIObjectType c) {
        c.Decode(m_pCaller);
        return c;
    }
    LONG InstanceOf(const CAIObjectType& c) { return Decoded(c).m_nInstance; }
    // Clears every slot first, so a shorter party leaves no ids from an earlier one. Both tables
    // get the same order, and m_nCharacters serves as the next free slot while filling.
    void SetParty(std::initializer_list<LONG> aIds) {
        Game()->m_nCharacters = 0;
        for (LONG& n : Game()->m_aCharacters) n = CGameObjectArray::INVALID_INDEX;
        for (LONG& n : Game()->m_aCharacterPortraits) n = CGameObjectArray::INVALID_INDEX;
        for (LONG nId : aIds) {
            Game()->m_aCharacters[Game()->m_nCharacters] = Game()->m_aCharacterPortraits[Game()->m_nCharacters] = nId;
            Game()->m_nCharacters++;
        }
    }

    CGameArea* m_pArea = nullptr;
    CFakeCreature* m_pCaller = nullptr;
};

TEST_F(DecodeTest, ANameIsLookedUpInTheAreaThenInTheGame) {
    CFakeCreature* pGuard = Creature({340, 240}, EA_NEUTRAL);
    CFakeCreature* pKeeper = Creature({360, 240}, EA_NEUTRAL);
    CFakeCreature* pOther = Creature({380, 240}, EA_NEUTRAL);
    // The two tables give "Guard" different ids, so the answer shows which one was asked first.
    Name(m_pArea->GetNamedCreatures(), "Guard", pGuard->GetId());
    Name(Game()->GetNamedCreatures(), "Guard", pOther->GetId());
    Name(Game()->GetNamedCreatures(), "Keeper", pKeeper->GetId());
    Name(Game()->GetNamedCreatures(), "Away", -1);

    CAIObjectType cGuard = Decoded(Named("old Guard"));
    EXPECT_TRUE(cGuard.IsUnresolved()) << "a name no table holds";
    cGuard = Decoded(Named("guard"));
    EXPECT_EQ(cGuard.m_nInstance, pGuard->GetId()) << "the area comes first";
    EXPECT_STREQ(cGuard.m_sName, "GUARD");
    EXPECT_EQ(cGuard.m_nEA, EA_NEUTRAL) << "the named object's own type";
    EXPECT_EQ(InstanceOf(Named("Keeper")), pKeeper->GetId());
    // A name that is found with id -1 keeps its text, whereas a name in neither table has its text
    // emptied.
    CAIObjectType cAway = Decoded(Named("Away"));
    EXPECT_STREQ(cAway.m_sName, "Away") << "a negative id leaves the specifier as it was";
    EXPECT_EQ(cAway.m_nInstance, -1);
    CAIObjectType cNobody = Decoded(Named("Nobody"));
    EXPECT_TRUE(cNobody.IsUnresolved());
    EXPECT_TRUE(cNobody.m_sName.IsEmpty());
    EXPECT_TRUE(Decoded(cNobody).IsUnresolved()) << "and stays so";
}

TEST_F(DecodeTest, ChainsOfSelectors) {
    CFakeCreature* pStriker = Creature({340, 240}, EA_HOSTILE);
    CFakeCreature* pGuard = Creature({360, 240}, EA_NEUTRAL);
    Name(m_pArea->GetNamedCreatures(), "Guard", pGuard->GetId());
    // Selector 10 follows m_lastObject0. The copied type holds the striker's id, which is what the
    // chain picks up.
    pGuard->m_lastObject0 = *pStriker->GetAIType();

    CAIObjectType cMyself = Decoded(Selectors({1}));
    EXPECT_EQ(cMyself.m_nInstance, m_pCaller->GetId());
    EXPECT_EQ(cMyself.m_nEA, EA_COMPANION);
    EXPECT_EQ(cMyself.m_identifiers[0], 0);
    EXPECT_TRUE(Decoded(Selectors({1, 8})).IsUnresolved()) << "nothing records last object 2";
    EXPECT_TRUE(Decoded(Selectors({1, 10})).IsUnresolved()) << "the caller was struck by nobody";
    EXPECT_EQ(InstanceOf(Named("Guard", {10})), pStriker->GetId()) << "the chain starts at the named object";

    // Set only now, because the check of {1, 10} above needs a caller nobody has struck. The chain
    // {10, 10} then goes from the caller to the guard and from the guard to the striker.
    m_pCaller->m_lastObject0 = *pGuard->GetAIType();
    EXPECT_EQ(InstanceOf(Selectors({10, 10})), pStriker->GetId()) << "the striker of the caller's striker";
    EXPECT_EQ(InstanceOf(Selectors({10, 10, 1})), m_pCaller->GetId()) << "a staying selector names the caller";

    // No object with id 5 is needed: a specifier that already has an instance is left alone, so
    // its selector is neither followed nor cleared.
    CAIObjectType cFixed(0, 0, 0, 0, 0, 0, 0, 5, nullptr, CString());
    cFixed.m_identifiers[0] = 10;
    CAIObjectType cKept = Decoded(cFixed);
    EXPECT_EQ(cKept.m_nInstance, 5) << "an instance is kept";
    EXPECT_EQ(cKept.m_identifiers[0], 10);
}

TEST_F(DecodeTest, EnemiesAndTheNthNearest) {
    CFakeCreature* pNear = Creature({340, 240}, EA_HOSTILE);
    CFakeCreature* pFar = Creature({400, 240}, 200);
    // This neutral stands 20 across and 20 down from the caller, nearer than the hostile one 40
    // across, so a search by distance alone would pick it.
    Creature({320, 260}, EA_NEUTRAL);
    EXPECT_EQ(InstanceOf(Selectors({1, 12})), pNear->GetId());
    EXPECT_EQ(InstanceOf(Selectors({1, 29})), pFar->GetId()) << "the second nearest";
    // Selector 30 asks for the third nearest, but there are two enemies, so the last of them is
    // the answer.
    EXPECT_EQ(InstanceOf(Selectors({1, 30})), pFar->GetId()) << "the farthest when fewer match";
    // The pattern's 255 also matches pFar's 200, otherwise there would be no second creature to
    // find.
    EXPECT_EQ(InstanceOf(Selectors({38}, EA_HOSTILE)), pFar->GetId()) << "the second nearest of the pattern";
    EXPECT_EQ(InstanceOf(Selectors({12})), pNear->GetId()) << "a bare pattern takes the other side of 0";

    m_pCaller->m_typeAI.m_nEA = EA_NEUTRAL;
    EXPECT_TRUE(Decoded(Selectors({1, 12})).IsUnresolved()) << "a neutral has no enemies";
    // The caller was the only companion in the area, so once it turns hostile it has no enemy
    // until the next creature enters.
    m_pCaller->m_typeAI.m_nEA = EA_HOSTILE;
    EXPECT_TRUE(Decoded(Selectors({1, 12})).IsUnresolved()) << "no companion in sight, none in range";
    CFakeCreature* pCompanion = Creature({300, 300}, EA_COMPANION);
    EXPECT_EQ(InstanceOf(Selectors({1, 12})), pCompanion->GetId());
}

TEST_F(DecodeTest, PartySlotsAndTheProtagonist) {
    CFakeCreature* pFirst = Creature({340, 240}, EA_COMPANION);
    CFakeCreature* pSecond = Creature({360, 240}, EA_COMPANION);
    // Different levels make the lowest-level and highest-level selectors give different members.
    pFirst->m_derivedStats.m_nLevel1 = 4;
    pSecond->m_derivedStats.m_nLevel1 = 2;
    // Both creatures are already in the area, but they count for the party selectors only after
    // SetParty.
    EXPECT_TRUE(Decoded(Selectors({21})).IsUnresolved()) << "an empty slot 0";
    SetParty({pFirst->GetId(), pSecond->GetId()});
    EXPECT_EQ(InstanceOf(Selectors({21})), pFirst->GetId());
    EXPECT_EQ(InstanceOf(Selectors({22})), pSecond->GetId());
    EXPECT_EQ(InstanceOf(Selectors({2})), pFirst->GetId());
    EXPECT_EQ(InstanceOf(Selectors({4})), pSecond->GetId()) << "the lowest level";
    EXPECT_EQ(InstanceOf(Selectors({5})), pFirst->GetId()) << "the highest level";
    EXPECT_TRUE(Decoded(Selectors({23})).IsUnresolved());
    EXPECT_EQ(InstanceOf(Selectors({27})), pFirst->GetId()) << "nobody selected: the first living member";
    Game()->GetGroup()->Add(pSecond->GetId());
    EXPECT_EQ(InstanceOf(Selectors({27})), pSecond->GetId()) << "the first selected member";
    // The slots alternate, so a chain cut off after four selectors would give the second member
    // instead.
    EXPECT_EQ(InstanceOf(Selectors({21, 22, 21, 22, 21})), pFirst->GetId()) << "the fifth selector's answer";
}

TEST_F(DecodeTest, ALookupByRegionSearchesTheRegionWithItsHeightInPixels) {
    // The region's centre is at pixel row 300 with radius 50 and is stored as row 400. This
    // creature is 20 pixels from the real centre. The next one is 95 away from it but 5 from the
    // stored row, so it would be found if the stored value were taken for pixels.
    CFakeCreature* pInside = Creature({100, 320}, EA_NEUTRAL);
    CFakeCreature* pStored = Creature({100, 395}, EA_NEUTRAL);
    CAIObjectType cCircle;
    ASSERT_TRUE(cCircle.Read(CString("0 0 0 0 0 0 0 0 0 0 0 0 [100.300.50.-1] \"\"")));
    ASSERT_EQ(cCircle.m_ptCenter.y, 400) << "read as pixels times 4/3";
    CGameObject* pFound = cCircle.GetObjectShare(m_pCaller, FALSE);
    ASSERT_EQ(pFound, pInside);
    // A successful lookup leaves a share on the object, which has to be released with the same
    // thread index.
    Objects().ReleaseShare(pFound->GetId(), CGameObjectArray::THREAD_ASYNCH);
    pInside->Leave();
    m_pArea->UpdateSortedLists();
    EXPECT_EQ(cCircle.GetObjectShare(m_pCaller, FALSE), nullptr) << "the stored centre is no centre";
    // A radius from script data beyond what a 16-bit range holds is the
    // largest range rather than a negative one.
    cCircle.SetRadius(40000);
    // Cut to 16 bits, 40000 would become -25536 and match nothing. Clamped, the range reaches the
    // creature 95 pixels away.
    pFound = cCircle.GetObjectShare(m_pCaller, FALSE);
    EXPECT_EQ(pFound, pStored);
    if (pFound != nullptr) Objects().ReleaseShare(pFound->GetId(), CGameObjectArray::THREAD_ASYNCH);
}

TEST_F(DecodeTest, LookupsFilterByTypeAndExclusiveAccessByMatch) {
    CFakeCreature* pOther = Creature({340, 240}, EA_NEUTRAL);
    CFakeObject* pSound = new CFakeObject(Objects(), CGameObject::TYPE_SOUND);
    CAIObjectType cOther(0, 0, 0, 0, 0, 0, 0, pOther->GetId());
    CAIObjectType cSound(0, 0, 0, 0, 0, 0, 0, pSound->GetId());
    // Type 0 lets any object through, as the sound below shows too. The creature also passes for
    // the other two values but not as a door.
    for (BYTE nType : {0, 1, 0x31}) {
        CGameObject* p = cOther.GetObjectShareOfType(m_pCaller, nType, FALSE);
        EXPECT_EQ(p, pOther) << static_cast<int>(nType);
        if (p != nullptr) Objects().ReleaseShare(p->GetId(), CGameObjectArray::THREAD_ASYNCH);
    }
    EXPECT_EQ(cOther.GetObjectShareOfType(m_pCaller, CGameObject::TYPE_DOOR, FALSE), nullptr);
    EXPECT_EQ(cSound.GetObjectShareOfType(m_pCaller, CGameObject::TYPE_AIBASE, FALSE), nullptr);
    CGameObject* p = cSound.GetObjectShareOfType(m_pCaller, 0, FALSE);
    EXPECT_EQ(p, pSound);
    if (p != nullptr) Objects().ReleaseShare(p->GetId(), CGameObjectArray::THREAD_ASYNCH);
    EXPECT_EQ(CAIObjectType::UNRESOLVED.GetObjectShare(m_pCaller, TRUE), nullptr);

    p = cOther.GetObjectDeny(m_pCaller);
    EXPECT_EQ(p, pOther);
    if (p != nullptr) Objects().ReleaseDeny(p->GetId(), CGameObjectArray::THREAD_ASYNCH);
    // The id is right but the side is not. A null result gives the caller nothing to release, so
    // the lookup itself must drop the exclusive hold it took; the next call would fail if it did
    // not.
    CAIObjectType cWrong(EA_HOSTILE, 0, 0, 0, 0, 0, 0, pOther->GetId());
    EXPECT_EQ(cWrong.GetObjectDeny(m_pCaller), nullptr) << "the object's type does not match";
    p = cOther.GetObjectDeny(m_pCaller);
    EXPECT_EQ(p, pOther) << "and was given back";
    if (p != nullptr) Objects().ReleaseDeny(p->GetId(), CGameObjectArray::THREAD_ASYNCH);
}

TEST_F(DecodeTest, ADualClassedCreatureCountsAsItsFormerClassOnceItsNewClassPassesIt) {
    CFakeCreature* p = Creature({340, 240}, EA_COMPANION);
    p->m_typeAI.m_nClass = 7;
    const DWORD nFormerFighter = 0x8;
    // The base stats are addressed by file offset, so the start of the block is subtracted to
    // reach the flags. The bit marks the fighter half as the class left behind.
    memcpy(p->m_baseStats + CGAMESPRITE_BASESTATS_FLAGS - CGAMESPRITE_BASESTATS_FILE_OFFSET, &nFormerFighter, 4);
    // The questions go to the type, but flags and levels come from the creature its instance
    // names, so later changes to p change the answers.
    const CAIObjectType& cType = *p->GetAIType();
    BYTE nNew = 0;
    BYTE nOld = 0;
    cType.GetDualClasses(&nNew, &nOld);
    EXPECT_EQ(nNew, 1);
    EXPECT_EQ(nOld, 2);
    // At 5 against 7 the new mage class is still behind and the fighter class does not count. At 8
    // it has passed 7, and both count.
    p->m_derivedStats.m_nLevel2 = 5;  // the mage part
    p->m_derivedStats.m_nLevel1 = 7;  // the fighter part
    EXPECT_TRUE(cType.HasActiveClass(1, TRUE));
    EXPECT_FALSE(cType.HasActiveClass(2, TRUE));
    p->m_derivedStats.m_nLevel2 = 8;
    EXPECT_TRUE(cType.HasActiveClass(2, TRUE));
    EXPECT_TRUE(cType.HasActiveClass(1, FALSE)) << "asked for the main thread";
    // The combined class is not itself an active class; its two parts are.
    EXPECT_FALSE(cType.HasActiveClass(7, TRUE));

    // The copy keeps class 7 but points at an id with no creature behind it, so there are no flags
    // or levels to consult and both parts count without a comparison.
    CAIObjectType cGone(cType);
    cGone.m_nInstance = p->GetId() + 1;
    cGone.GetDualClasses(&nNew, &nOld);
    EXPECT_EQ(nNew, 7) << "a creature that cannot be had is not dual-classed";
    EXPECT_TRUE(cGone.HasActiveClass(1, TRUE)) << "its class counts by its parts";
    EXPECT_TRUE(cGone.HasActiveClass(2, TRUE));
}

}  // namespace
