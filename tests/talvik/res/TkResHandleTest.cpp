// Resource holders: binding by name places one request and gives every
// object back once, and the engine's factory makes each type's class.
#include "TypedResTestApp.h"

#include <functional>

#include "CellWriter.h"
#include "res/types/TkResBitmap.h"
#include "res/types/TkResCell.h"
#include "res/types/TkResMosaic.h"
#include "res/types/TkResWave.h"

namespace {

// The key table entry is the witness in these tests: m_pRes points to the one object made for a
// name and m_nRefCount tells how many holders have it. A holder adds one reference when bound and,
// if asked to, one request on the object, and must take back exactly what it added.
class HandleTest : public TypedResTest {
protected:
    void SetUp() override {
        TypedResTest::SetUp();
        SCellSource cSource;
        SCellFrameSource cFrame;
        cFrame.nWidth = 2;
        cFrame.nHeight = 1;
        cFrame.aPixels = {1, 2};
        cSource.aFrames = {cFrame};
        // One sequence that shows frame 0, so GetFrame(0, 0) has a frame to return. Any smaller
        // cell would leave the test of Demand without something to look at.
        cSource.aSequences = {{0}};
        WriteRes("ONE.BAM", CCellWriter::WriteCell(cSource));
        WriteRes("TWO.BAM", CCellWriter::WriteCell(cSource));
        WriteRes("NOTCELL.BAM", std::vector<uint8_t>{'B', 'M'});
    }
    // Looks the entry up afresh at each call, so a test sees the present count and pointer even
    // after the object itself is gone.
    static CKeyTableEntry* Entry(CTalvik& app, const char* szName, WORD nType = CRES_TYPE_BAM) {
        return app.cDimm.m_cKeyTable.FindKey(CResRef(szName), nType, FALSE);
    }
};

TEST_F(HandleTest, BindingPlacesOneRequestAndGivesTheObjectBackOnRebindAndDestruction) {
    CTypedTestTalvik app;
    Prepare(app);
    {
        CResHandleBAM cHolder;
        // The second argument asks for a request along with the binding. The name is given in
        // lower case and still finds ONE, as CResRef turns letters into upper case.
        cHolder.SetResRef(CResRef("one"), TRUE, TRUE);
        CResCell* pOne = cHolder.GetRes();
        ASSERT_NE(pOne, nullptr);
        EXPECT_STREQ(cHolder.GetResRef().GetResRefString(), "ONE");
        // Binding again to the same name must change nothing: both counts stay at 1. A second
        // request would be left over after the holder withdrew its one.
        cHolder.SetResRef(CResRef("ONE"), TRUE, TRUE);
        EXPECT_EQ(pOne->GetRequests(), 1);
        EXPECT_EQ(Entry(app, "ONE")->m_nRefCount, 1u);
        DWORD nSize = cHolder.GetDataSize();
        EXPECT_GT(nSize, 24u);
        EXPECT_EQ(nSize, pOne->GetResSizeActual());
        // The size came without a demand, so asking for it does not hold the data in memory.
        EXPECT_EQ(pOne->GetDemands(), 0);

        // Bound elsewhere without a request: the old request is withdrawn and
        // the old object given back (nobody else holds it, so it goes).
        cHolder.SetResRef(CResRef("TWO"), FALSE, TRUE);
        EXPECT_FALSE(cHolder.IsRequested());
        // pOne is not valid from here on: the entry's pointer is null because the last reference
        // went with the rebinding.
        EXPECT_EQ(Entry(app, "ONE")->m_pRes, nullptr);
        CResCell* pTwo = cHolder.GetRes();
        ASSERT_NE(pTwo, nullptr);
        EXPECT_EQ(pTwo->GetRequests(), 0);
        // Demand works without an earlier request; a request is not a condition for it. Release
        // below ends the demand before the holder is bound to something else.
        ASSERT_NE(cHolder.Demand(), nullptr);
        EXPECT_NE(pTwo->GetFrame(0, 0, FALSE), nullptr);
        cHolder.Release();

        // An empty name unbinds; a name the key table does not hold leaves the holder unbound.
        cHolder.SetResRef(CResRef(), TRUE, TRUE);
        // An unbound holder answers with null or zero, so callers may ask it without testing first
        // whether it is bound.
        EXPECT_EQ(cHolder.GetRes(), nullptr);
        EXPECT_EQ(cHolder.GetDataSize(), 0u);
        EXPECT_EQ(cHolder.Demand(), nullptr);
        cHolder.SetResRef(CResRef("NOWHERE"), TRUE, TRUE);
        EXPECT_EQ(cHolder.GetRes(), nullptr);
        EXPECT_TRUE(cHolder.GetResRef().IsEmpty());
        EXPECT_FALSE(cHolder.IsRequested());
        // Bound with a request once more, so that the destructor at the end of the scope has both
        // a request and a reference to give back.
        cHolder.SetResRef(CResRef("TWO"), TRUE, TRUE);
    }
    // The holder's end withdrew its request and gave the object back.
    EXPECT_EQ(Entry(app, "TWO")->m_pRes, nullptr);
    EXPECT_EQ(Entry(app, "TWO")->m_nRefCount, 0u);
    { CResHandleBAM cNeverBound; }
}

TEST_F(HandleTest, TwoHoldersOfOneNameShareTheObjectAndEachCountsOnce) {
    CTypedTestTalvik app;
    Prepare(app);
    CResHandleBAM cFirst;
    {
        CResHandleBAM cSecond;
        cFirst.SetResRef(CResRef("ONE"), TRUE, TRUE);
        cSecond.SetResRef(CResRef("ONE"), TRUE, TRUE);
        // The second holder gets the object that the first one caused to be made. Requests and
        // references are counted per holder, hence 2 of each.
        EXPECT_EQ(cFirst.GetRes(), cSecond.GetRes());
        EXPECT_EQ(cFirst.GetRes()->GetRequests(), 2);
        EXPECT_EQ(Entry(app, "ONE")->m_nRefCount, 2u);
    }
    // The end of cSecond takes away its own share only. The object must stay, as cFirst still
    // points to it.
    EXPECT_EQ(Entry(app, "ONE")->m_nRefCount, 1u);
    EXPECT_EQ(cFirst.GetRes()->GetRequests(), 1);
}

TEST_F(HandleTest, AWithdrawnRequestKeepsTheNameAndIsNeverWithdrawnTwice) {
    CTypedTestTalvik app;
    Prepare(app);
    CResHandleBAM cFirst, cSecond;
    cFirst.SetResRef(CResRef("ONE"), TRUE, TRUE);
    cSecond.SetResRef(CResRef("ONE"), TRUE, TRUE);
    CResCell* pOne = cFirst.GetRes();
    cFirst.CancelRequest();
    // The first call brings the requests from 2 to 1. The second must do nothing: with a second
    // withdrawal the count would reach 0 and cSecond would have lost its request without knowing.
    cFirst.CancelRequest();
    EXPECT_FALSE(cFirst.IsRequested());
    // Withdrawing a request does not unbind: object and name stay, and only the holder's own mark
    // is cleared.
    EXPECT_EQ(cFirst.GetRes(), pOne);
    EXPECT_STREQ(cFirst.GetResRef().GetResRefString(), "ONE");
    EXPECT_EQ(pOne->GetRequests(), 1);
    // Rebinding the withdrawn holder elsewhere leaves the other's request.
    cFirst.SetResRef(CResRef("TWO"), TRUE, TRUE);
    EXPECT_EQ(pOne->GetRequests(), 1);
    EXPECT_TRUE(cSecond.IsRequested());
    CResHandleBAM cUnbound;
    cUnbound.CancelRequest();
    EXPECT_EQ(cUnbound.GetRes(), nullptr);
}

TEST_F(HandleTest, AnObjectOfAnotherClassIsNotBoundAsTheHoldersClass) {
    // The test application's base class makes a plain resource for every type.
    CResTestTalvik app;
    Prepare(app);
    CResHandleBAM cHolder;
    // The entry is found and an object is made, but it is not a CResCell. The holder has to give
    // it back and stay unbound; kept under the wrong class, its cell methods would work on memory
    // that is not there.
    cHolder.SetResRef(CResRef("ONE"), TRUE, TRUE);
    EXPECT_EQ(cHolder.GetRes(), nullptr);
    EXPECT_TRUE(cHolder.GetResRef().IsEmpty());
    // The rejected object was given back as well, so no reference stays behind on the entry.
    EXPECT_EQ(Entry(app, "ONE")->m_pRes, nullptr);
    EXPECT_NE(ReadLog().find("not of the class its holder expects"), std::string::npos);
}

TEST(ResFactoryTest, TheEngineMakesItsClassForEachOfItsTypes) {
    struct Case {
        WORD nType;
        std::function<bool(CRes*)> isKind;
    };
    // A cast succeeds for the named class and for classes derived from it, so a row proves at
    // least that much. BAM and MOS must also be marked compressible and BAH must not. The last two
    // rows are the fallback: a type without a class of its own, known or not, gives a plain
    // resource and never null.
    const Case cases[] = {
        {CRES_TYPE_BMP, [](CRes* p) { return dynamic_cast<CResBitmap*>(p) != nullptr; }},
        {CRES_TYPE_WAV, [](CRes* p) { return dynamic_cast<CResWave*>(p) != nullptr; }},
        {CRES_TYPE_WFX, [](CRes* p) { return dynamic_cast<CResBinary*>(p) != nullptr; }},
        {CRES_TYPE_PLT, [](CRes* p) { return dynamic_cast<CResPLT*>(p) != nullptr; }},
        {CRES_TYPE_BAM, [](CRes* p) { return dynamic_cast<CResCell*>(p) != nullptr && p->m_bCompressible; }},
        {CRES_TYPE_TIS, [](CRes* p) { return dynamic_cast<CResTile*>(p) != nullptr; }},
        {CRES_TYPE_MOS, [](CRes* p) { return dynamic_cast<CResMosaic*>(p) != nullptr && p->m_bCompressible; }},
        {CRES_TYPE_BAH, [](CRes* p) { return dynamic_cast<CResCellHeader*>(p) != nullptr && !p->m_bCompressible; }},
        {CRES_TYPE_2DA, [](CRes* p) { return dynamic_cast<CResTyped*>(p) == nullptr; }},
        {1021, [](CRes* p) { return dynamic_cast<CResTyped*>(p) == nullptr; }},
    };
    for (const Case& c : cases) {
        CRes* pRes = CResTypes::CreateEngineResObject(c.nType);
        // The rows for the plain resource expect a cast to fail, and a null pointer would pass
        // that test, so null is ruled out first.
        ASSERT_NE(pRes, nullptr);
        EXPECT_TRUE(c.isKind(pRes)) << c.nType;
        // The factory hands the object over to its caller, who deletes it through the base class.
        delete pRes;
    }
}

}  // namespace
