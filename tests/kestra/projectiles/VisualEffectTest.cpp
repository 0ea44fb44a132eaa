// Visual effects and their overlays: the files as the builder writes them
// and damaged, the frame and facing rules, movement toward a destination,
// overlays added, restarted, finished and removed by name, the overlays an
// effect's components name, and a creature's own overlays.
#include <memory>

#include "JsonLibrary.h"

#include "VisualEffectWriter.h"
#include "animations/GameAnimationType.h"
#include "areas/AreaFileTestSupport.h"
#include "areas/AreaListSlots.h"
#include "console/LUAConsole.h"
#include "creatures/GameSprite.h"
#include "creatures/GameSpriteVisualEffect.h"
#include "objects/GameObjectArray.h"
#include "projectiles/ProjectileBAM.h"
#include "projectiles/VisualEffect.h"

namespace {

// A writer failure is reported through EXPECT_TRUE, since ASSERT macros cannot be used in a
// function that returns a value. The caller still gets whatever bytes were written, so a later
// failure may only follow from the first message.
std::vector<uint8_t> Vef(const nlohmann::json& j) {
    std::vector<uint8_t> a;
    std::string sError;
    EXPECT_TRUE(CVisualEffectWriter::VefFromJson(j, a, sError)) << sError;
    return a;
}

std::vector<uint8_t> Vvc(const nlohmann::json& j) {
    std::vector<uint8_t> a;
    std::string sError;
    EXPECT_TRUE(CVisualEffectWriter::VvcFromJson(j, a, sError)) << sError;
    return a;
}

// A source that cannot be opened leaves the stream empty, and parsing empty text throws, so a
// wrong name ends the test here instead of yielding an empty effect.
nlohmann::json VfxSource(const std::string& sName) {
    std::ifstream cIn(std::string(QV_SOURCE_DIR) + "/data/vfx/" + sName + ".json");
    std::stringstream ss;
    ss << cIn.rdbuf();
    return nlohmann::json::parse(ss.str());
}

// Null when FromData refuses the bytes. The bytes die with this function, so the overlay must not
// depend on them once it is read.
std::unique_ptr<CVEFVidCell> Overlay(const nlohmann::json& j) {
    const std::vector<uint8_t> a = Vvc(j);
    return std::unique_ptr<CVEFVidCell>(CVEFVidCell::FromData(a.data(), static_cast<DWORD>(a.size()), CResRef("Q")));
}

TEST(VisualEffectFileTest, TablesMustLieInsideTheFile) {
    const nlohmann::json cSample = VfxSource("QTRAIL");
    struct SCase {
        const char* szName;
        // The double braces in the cases matter: a list of pairs that each begin with a string
        // becomes a JSON object, while a single pair on its own would become an array and could
        // not be merged.
        nlohmann::json cChange;
        bool bRead;
    };
    // The header takes 0x24 bytes and a component 224, so the cut at 0x24 + 224 + 100 falls 100
    // bytes into the second one. The overflowing count is chosen for 32-bit arithmetic: 0x7FFFFFFF
    // * 224 wraps to -224, which a plain end-of-table comparison would let through. With a count
    // of zero the offset does not matter, however wild it is.
    const SCase aCases[] = {
        {"as written", nlohmann::json::object(), true},
        {"the second table past the end", {{"tableAt", {0x24, 0x10000}}}, false},
        {"a count past the end", {{"counts", {1, 2}}}, false},
        {"a count that overflows", {{"counts", {0x7FFFFFFF, 1}}}, false},
        {"cut in the last component", {{"truncate", 0x24 + 224 + 100}}, false},
        {"cut in the header", {{"truncate", 0x20}}, false},
        {"empty tables anywhere", {{"tableAt", {0xFFFFFFF0LL, 0x7FFFFFFF}}, {"counts", {0, 0}}}, true},
    };
    for (const SCase& c : aCases) {
        nlohmann::json j = cSample;
        // The update replaces whole top-level keys, so a case gives both entries of "tableAt" or
        // "counts" even when it means to spoil just one.
        j.update(c.cChange);
        const std::vector<uint8_t> a = Vef(j);
        std::unique_ptr<CVisualEffect> p(CVisualEffect::FromData(a.data(), static_cast<DWORD>(a.size())));
        EXPECT_EQ(p != nullptr, c.bRead) << c.szName;
    }
    const std::vector<uint8_t> a = Vef(cSample);
    std::unique_ptr<CVisualEffect> p(CVisualEffect::FromData(a.data(), static_cast<DWORD>(a.size())));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->m_nSpeed, 20);
    EXPECT_EQ(p->m_nHeaderValue1, 1);
    // The components of both tables end up in one list in file order: the head is the one that
    // names QGLOW, the tail comes from the second table.
    ASSERT_EQ(p->m_lComponents.GetCount(), 2);
    EXPECT_TRUE(p->m_lComponents.GetHead()->m_cResRef.IsEqualText("QGLOW"));
    EXPECT_EQ(p->m_lComponents.GetTail()->m_aValues[0], 30u);
    EXPECT_EQ(p->m_AIUpdateMask, 0);
}

TEST(VisualEffectFileTest, OverlaysReadTheirFieldsAndAFrameRateThatWorks) {
    const nlohmann::json cSample = VfxSource("QGLOW");
    std::unique_ptr<CVEFVidCell> p = Overlay(cSample);
    ASSERT_NE(p, nullptr);
    // This name fills all eight bytes of its field, so reading it must not rely on a terminating
    // zero.
    EXPECT_TRUE(p->m_cResMain.IsEqualText("SKULANIM"));
    EXPECT_EQ(p->m_cResMain.GetData()[0], 'S');
    EXPECT_NE(p->m_pCell1, nullptr);
    EXPECT_NE(p->m_pCell2, nullptr);
    EXPECT_EQ(p->m_nOffsetY, -4);
    EXPECT_EQ(p->m_nHeight, 12);
    EXPECT_EQ(p->m_dwStateFlags & CVEFVidCell::STATE_BITMAP_PALETTE, 0u);
    EXPECT_EQ(p->m_nDuration, -1);

    struct SCase {
        LONG nRate, nKept;
    };
    // Rates from 1 to 29 are kept, and both ends are tried. Zero, negative rates and those from 30
    // up do not make the file unreadable; they become 15.
    for (const SCase& c : {SCase{15, 15}, SCase{20, 20}, SCase{29, 29}, SCase{1, 1}, SCase{0, 15}, SCase{30, 15},
                           SCase{45, 15}, SCase{-3, 15}}) {
        nlohmann::json j = cSample;
        j["frameRate"] = c.nRate;
        EXPECT_EQ(Overlay(j)->m_nFrameRate, c.nKept) << c.nRate;
    }
    nlohmann::json jBitmap = cSample;
    // Naming a bitmap is enough to have the palette flag set on reading; the unchanged sample,
    // checked above, has the flag clear.
    jBitmap["bitmap"] = "qpal";
    std::unique_ptr<CVEFVidCell> pBitmap = Overlay(jBitmap);
    EXPECT_TRUE(pBitmap->m_cResBitmap.IsEqualText("QPAL"));
    EXPECT_NE(pBitmap->m_dwStateFlags & CVEFVidCell::STATE_BITMAP_PALETTE, 0u);
    // At length 0 the data pointer may be null, so the size has to be checked before the signature
    // is read. Length 8 leaves the signature alone, and 0x5B still holds the rate, the facings and
    // the bitmap name, yet it is refused too: a partly present header does not count.
    for (size_t nLength : {size_t(0), size_t(8), size_t(0x5B)}) {
        nlohmann::json j = cSample;
        j["truncate"] = nLength;
        const std::vector<uint8_t> a = Vvc(j);
        EXPECT_EQ(CVEFVidCell::FromData(a.data(), static_cast<DWORD>(a.size()), CResRef("Q")), nullptr) << nLength;
    }
}

TEST(VisualEffectFileTest, FramesFollowTheRateAndSequencesTheFacing) {
    std::unique_ptr<CVEFVidCell> p = Overlay({{"state", 9}});
    struct SRate {
        LONG nRate;
        const char* szAdvances;  // ticks 0 to 8
    };
    // The patterns fit 30 ticks to a second. Up to 15 frames a frame comes on each tick divisible
    // by 30 / rate: every 2nd at 15, every 3rd at 10, every 6th at 5. At 20 it is the other way
    // round: each tick divisible by 30 / (30 - 20) = 3 is skipped, tick 0 included.
    for (const SRate& c :
         {SRate{15, "101010101"}, SRate{20, "011011011"}, SRate{10, "100100100"}, SRate{5, "100000100"}}) {
        p->m_nFrameRate = c.nRate;
        std::string s;
        for (LONG t = 0; t < 9; t++) s += p->AdvanceFrame(t) ? '1' : '0';
        EXPECT_EQ(s, c.szAdvances) << c.nRate;
    }
    struct SFacing {
        LONG nCount;
        DWORD dwDisplay;
        LONG nFacing;
        SHORT nSequence;
    };
    // Sequences keep the numbering of 16 facings even when there are 8. With 8 the facing first
    // drops to an even number, 13 to 12, and is mirrored afterwards: 11 becomes 10, then 16 - 10 =
    // 6, where mirroring first would give 5 and then 4. Display bit 0x10 turns 12 into 16 - 12 =
    // 4. Bit 0x20 turns 6 into 8 - 6 = 2 and 10 into 24 - 10 = 14. With both bits 10 goes to 6 and
    // then to 2.
    const SFacing aFacings[] = {
        {16, 0x20, 10, 14}, {16, 0x20, 6, 2},  {16, 0x30, 10, 2}, {8, 0x10, 11, 6},
        {16, 0x00, 13, 13}, {8, 0x00, 13, 12}, {16, 0x10, 12, 4},
    };
    for (const SFacing& c : aFacings) {
        p->m_nFacingCount = c.nCount;
        p->m_dwDisplayFlags = c.dwDisplay;
        EXPECT_EQ(p->GetSequenceForFacing(c.nFacing), c.nSequence)
            << c.nCount << "/" << c.dwDisplay << "/" << c.nFacing;
    }
    // A non-looping overlay ends once its first cell has shown its last frame.
    std::unique_ptr<CVEFVidCell> pOnce = Overlay({{"state", 8}});
    // In the pattern for rate 15 above, tick 1 brings no frame and tick 2 does; the end is noticed
    // on a tick that advances.
    pOnce->AdvanceFrame(1);
    EXPECT_FALSE(pOnce->m_bDone);
    pOnce->AdvanceFrame(2);
    EXPECT_TRUE(pOnce->m_bDone);
}

class VisualEffectTest : public AreaFileTest {
protected:
    CGameObjectArray& Objects() { return Game()->m_cObjectArray; }
    // The share taken here stays with the caller. The cast is unchecked, so the id must be that of
    // a visual effect; for an id that is not registered the expectation fails and the result is
    // null.
    CVisualEffect* Effect(LONG nId) {
        CGameObject* p = nullptr;
        EXPECT_EQ(Objects().GetShare(nId, CGameObjectArray::THREAD_ASYNCH, &p), CGameObjectArray::SUCCESS);
        return static_cast<CVisualEffect*>(p);
    }
    void SetUp() override {
        AreaFileTest::SetUp();
        AddResource("QTRAIL.VEF", Vef(VfxSource("QTRAIL")));
        AddResource("QGLOW.VVC", Vvc(VfxSource("QGLOW")));
        // QBARE keeps the header of QTRAIL, its speed of 20 included, but has no components. Tests
        // that count overlays or add them by name can therefore start from none.
        nlohmann::json cBare = VfxSource("QTRAIL");
        cBare["tables"] = nlohmann::json::array({nlohmann::json::array(), nlohmann::json::array()});
        AddResource("QBARE.VEF", Vef(cBare));
    }
};

TEST_F(VisualEffectTest, AnEffectMovesTowardItsDestinationAndStopsWithinReach) {
    EXPECT_EQ(CVisualEffect::CreateFromResource(CResRef("QNONE"), nullptr, POINT{10, 10}, 0, POINT{-1, -1}, 0),
              CGameObjectArray::INVALID_INDEX);
    struct SCase {
        // A destination of (-1, -1) means there is none, and the effect has to stay where it was
        // made.
        POINT ptDestination;
        POINT ptAfter;
    };
    // Speed 20 from (100, 100): a destination is within reach while
    // dx^2 + 16 dy'^2 / 9 <= 21^2, dy' the difference of y * 4 / 3. A step
    // moves 20 pixels in the unsquashed plane, y shown at three quarters.
    for (const SCase& c : {SCase{{-1, -1}, {100, 100}}, SCase{{120, 100}, {100, 100}}, SCase{{121, 100}, {100, 100}},
                           SCase{{200, 100}, {120, 99}}, SCase{{100, 115}, {100, 114}}}) {
        const LONG nId =
            CVisualEffect::CreateFromResource(CResRef("qtrail"), nullptr, POINT{100, 100}, 7, c.ptDestination, 0);
        ASSERT_NE(nId, CGameObjectArray::INVALID_INDEX);
        CVisualEffect* p = Effect(nId);
        EXPECT_EQ(p->m_nValue, 7);
        // For (100, 115) the 15 pixels of y are 20 in the unsquashed plane, and 16 * 400 / 9 = 711
        // exceeds 441, so a step is taken. Its length of 20 shows as 15 pixels, and rounding
        // brings it out at 114. For (121, 100) the sum is exactly 441, which still counts as
        // within reach.
        p->AIUpdate();
        EXPECT_EQ(p->m_pos.x, c.ptAfter.x) << c.ptDestination.x << "," << c.ptDestination.y;
        EXPECT_EQ(p->m_pos.y, c.ptAfter.y) << c.ptDestination.x << "," << c.ptDestination.y;
        // An update is counted whether or not the effect moved.
        EXPECT_EQ(p->m_nUpdateCount, 1);
        // From here on the id no longer resolves, so p must not be used again.
        p->Remove();
        CGameObject* pGone = nullptr;
        EXPECT_NE(Objects().GetShare(nId, CGameObjectArray::THREAD_ASYNCH, &pGone), CGameObjectArray::SUCCESS);
    }
}

// An effect tied to an object makes for where the object stands while both
// are in one area; an object elsewhere leaves its destination as it was.
TEST_F(VisualEffectTest, AnEffectTiedToAnObjectMakesForWhereItStands) {
    CGameArea* pArea = new CGameArea(0);
    Game()->m_gameAreas[0] = pArea;
    CGameSprite* pSprite = new CGameSprite();
    // Add fills in the creature's id, so it has to come before GetId is passed on as the object to
    // follow.
    ASSERT_EQ(Objects().Add(&pSprite->m_id, pSprite), CGameObjectArray::SUCCESS);
    pSprite->m_animation.SetAnimationType(new CGameAnimationType());
    pSprite->m_pos = POINT{300, 100};
    pSprite->m_pArea = pArea;
    // No destination is given, so the movement below can only come from the creature's position.
    const LONG nId =
        CVisualEffect::CreateFromResource(CResRef("QBARE"), pArea, POINT{100, 100}, pSprite->GetId(), POINT{-1, -1}, 0);
    ASSERT_NE(nId, CGameObjectArray::INVALID_INDEX);
    CVisualEffect* p = Effect(nId);
    p->AIUpdate();
    // A step along x at y 100 comes back as 99 through the 4/3 of the
    // fixed-point y.
    EXPECT_EQ(p->m_pos.x, 120) << "one step of 20 toward the creature";
    EXPECT_EQ(p->m_pos.y, 99);
    // The creature now stands straight below the effect, so x must hold still while y grows.
    pSprite->m_pos = POINT{120, 200};
    p->AIUpdate();
    EXPECT_EQ(p->m_pos.x, 120) << "turned toward where it went";
    EXPECT_GT(p->m_pos.y, 100);
    const POINT ptBefore = p->m_ptDestination;
    // Leaving the area and moving away happen together: were the creature still followed, the
    // destination would become (500, 500).
    pSprite->m_pArea = nullptr;
    pSprite->m_pos = POINT{500, 500};
    p->AIUpdate();
    EXPECT_EQ(p->m_ptDestination.x, ptBefore.x) << "not followed out of the area";
    EXPECT_EQ(p->m_ptDestination.y, ptBefore.y);
    p->Remove();
}

// A projectile that names an effect takes it along at its own speed, the
// effect's overlays following its height, and removes it, overlays and
// all, when it arrives.
TEST_F(VisualEffectTest, AProjectileTakesItsEffectAlongAndRemovesItOnArrival) {
    CGameSprite* pSource = new CGameSprite();
    ASSERT_EQ(Objects().Add(&pSource->m_id, pSource), CGameObjectArray::SUCCESS);
    pSource->m_animation.SetAnimationType(new CGameAnimationType());
    pSource->m_pos = POINT{100, 100};
    pSource->m_nDirection = 12;
    CProjectileBAM* p = new CProjectileBAM(CResRef("SPMAGMIS"));
    // This differs from the 20 in QTRAIL's own header, so the check on the effect's speed shows
    // that the projectile's value replaced it.
    p->m_nSpeed = 30;
    p->m_visualEffectName = "QTRAIL";
    p->Fire(nullptr, pSource->GetId(), CGameObjectArray::INVALID_INDEX, 400, 100, 0, 0);
    // The ids are noted before the flight, because neither the projectile nor its effect may be
    // touched once it has arrived.
    const LONG nProjectile = p->GetId();
    const LONG nEffect = p->m_visualEffectId;
    ASSERT_NE(nEffect, CGameObjectArray::INVALID_INDEX);
    CVisualEffect* pEffect = Effect(nEffect);
    EXPECT_EQ(pEffect->m_nSpeed, 30);
    EXPECT_TRUE(pEffect->m_dwFlags & 0x1);
    ASSERT_EQ(pEffect->m_lChildren.GetCount(), 1);
    const LONG nOverlay = pEffect->m_lChildren.GetHead();
    // The share taken by Effect is given back first, so that none is outstanding when the
    // projectile moves and removes its effect.
    Objects().ReleaseShare(nEffect, CGameObjectArray::THREAD_ASYNCH);
    auto Registered = [&](LONG nId) {
        CGameObject* pObject = nullptr;
        const bool bHeld =
            Objects().GetShare(nId, CGameObjectArray::THREAD_ASYNCH, &pObject) == CGameObjectArray::SUCCESS;
        // Asking must leave no hold behind, since this runs between the updates that end in the
        // removal.
        if (bHeld) Objects().ReleaseShare(nId, CGameObjectArray::THREAD_ASYNCH);
        return bHeld;
    };
    // The projectile removes itself on arrival, so its registration is checked before each update.
    // At 30 a step the 300 pixels should take about ten updates; the limit of 50 only stops the
    // loop if it does not arrive.
    for (int i = 0; i < 50 && Registered(nProjectile); i++) p->AIUpdate();
    EXPECT_FALSE(Registered(nProjectile));
    EXPECT_FALSE(Registered(nEffect));
    EXPECT_FALSE(Registered(nOverlay));
}

// The sample effect's first component names the overlay QGLOW, its second
// a name with no overlay resource.
TEST_F(VisualEffectTest, AnEffectStartsWithTheOverlaysItsComponentsName) {
    const LONG nId = CVisualEffect::CreateFromResource(CResRef("QTRAIL"), nullptr, POINT{50, 60}, 0, POINT{-1, -1}, 0);
    ASSERT_NE(nId, CGameObjectArray::INVALID_INDEX);
    CVisualEffect* p = Effect(nId);
    ASSERT_EQ(p->m_lChildren.GetCount(), 1);
    CGameObject* pObject = nullptr;
    ASSERT_EQ(Objects().GetShare(p->m_lChildren.GetHead(), CGameObjectArray::THREAD_ASYNCH, &pObject),
              CGameObjectArray::SUCCESS);
    EXPECT_TRUE(static_cast<CVEFVidCell*>(pObject)->m_cResName.IsEqualText("QGLOW"));
    p->Remove();
}

TEST_F(VisualEffectTest, OverlaysAreAddedRestartedFinishedAndRemovedByName) {
    const LONG nId = CVisualEffect::CreateFromResource(CResRef("QBARE"), nullptr, POINT{50, 60}, 0, POINT{-1, -1}, 0);
    ASSERT_NE(nId, CGameObjectArray::INVALID_INDEX);
    CVisualEffect* p = Effect(nId);
    const CResRef cGlow("QGLOW");
    // AddVVC returns true when it restarts a finished copy. A new overlay gives false, and so does
    // a name without a resource, so only the list of children tells those two apart.
    EXPECT_FALSE(p->AddVVC(cGlow));
    ASSERT_EQ(p->m_lChildren.GetCount(), 1);
    const LONG nChild = p->m_lChildren.GetHead();
    CGameObject* pObject = nullptr;
    ASSERT_EQ(Objects().GetShare(nChild, CGameObjectArray::THREAD_ASYNCH, &pObject), CGameObjectArray::SUCCESS);
    // The effect stands at y 60 and the overlay's own offset of -4 puts it at 56.
    EXPECT_EQ(pObject->m_pos.y, 56);
    // A running copy does not stop a second one.
    EXPECT_FALSE(p->AddVVC(cGlow));
    EXPECT_EQ(p->m_lChildren.GetCount(), 2);
    // Finishing only marks the copies, and both stay in the list. The next AddVVC revives one of
    // them, which is why the count holds at 2 until an update drops the other.
    p->FinishVVCs();
    EXPECT_TRUE(p->AddVVC(cGlow));
    EXPECT_EQ(p->m_lChildren.GetCount(), 2);
    // The next update takes away the copy still finished.
    p->AIUpdate();
    EXPECT_EQ(p->m_lChildren.GetCount(), 1);
    p->RemoveVVC(cGlow);
    EXPECT_EQ(p->m_lChildren.GetCount(), 0);
    EXPECT_FALSE(p->AddVVC(CResRef("QNONE")));
    EXPECT_EQ(p->m_lChildren.GetCount(), 0);
    p->AddVVC(cGlow);
    const LONG nLast = p->m_lChildren.GetHead();
    // Removing the effect takes its overlays out of the object array as well.
    p->Remove();
    EXPECT_NE(Objects().GetShare(nLast, CGameObjectArray::THREAD_ASYNCH, &pObject), CGameObjectArray::SUCCESS);
}

// A creature's overlays: the first one makes the creature's own visual
// effect (from the VEF of the same name) where it stands; the effect pass
// finishes them all, and the visual effect's next update takes away those
// not added again.
TEST_F(VisualEffectTest, ACreaturesOverlaysLastUntilItsNextEffectPass) {
    // The components of this effect name QGLOW too. Had they been played, the creature's effect
    // would start with two overlays, so the count of 1 below tells the two ways of making it
    // apart.
    AddResource("QGLOW.VEF", Vef(VfxSource("QTRAIL")));
    CGameArea* pArea = new CGameArea(0);
    Game()->m_gameAreas[0] = pArea;
    CGameSprite* pSprite = new CGameSprite();
    ASSERT_EQ(Objects().Add(&pSprite->m_id, pSprite), CGameObjectArray::SUCCESS);
    pSprite->m_animation.SetAnimationType(new CGameAnimationType());
    pSprite->m_pos = POINT{200, 150};
    pSprite->m_pArea = pArea;
    const CResRef cGlow("QGLOW");
    EXPECT_FALSE(SpriteVisualEffect::AddOverlay(*pSprite, CResRef("QNONE"))) << "no VEF of that name: nothing is made";
    EXPECT_EQ(pSprite->m_visualEffectId, CGameObjectArray::INVALID_INDEX);
    // Unlike AddVVC, this reports true for a newly made overlay as well as for a restarted one.
    ASSERT_TRUE(SpriteVisualEffect::AddOverlay(*pSprite, cGlow));
    const LONG nEffect = pSprite->m_visualEffectId;
    ASSERT_NE(nEffect, CGameObjectArray::INVALID_INDEX);
    CVisualEffect* p = Effect(nEffect);
    EXPECT_EQ(p->m_nValue, pSprite->GetId());
    EXPECT_EQ(p->m_nHeaderValue1, 1);
    EXPECT_EQ(p->m_posZ, 32);
    EXPECT_EQ(p->m_pos.x, 200);
    EXPECT_EQ(p->m_pos.y, 150);
    EXPECT_EQ(p->m_lChildren.GetCount(), 1) << "the creature adds by name; the components are not played";
    // The effect pass marks the overlay finished but leaves it in place. That gap before the
    // visual effect's update is when it can be claimed again, so the order of pass, adding and
    // update decides whether it survives.
    pSprite->ApplyEffectLists();
    ASSERT_EQ(p->m_lChildren.GetCount(), 1);
    // Added again before the visual effect's update, the overlay is
    // restarted, not made twice.
    EXPECT_TRUE(SpriteVisualEffect::AddOverlay(*pSprite, cGlow));
    p->AIUpdate();
    EXPECT_EQ(p->m_lChildren.GetCount(), 1) << "added again, it stays";
    pSprite->ApplyEffectLists();
    p->AIUpdate();
    EXPECT_EQ(p->m_lChildren.GetCount(), 0) << "not added again, it goes";
    EXPECT_TRUE(SpriteVisualEffect::AddOverlay(*pSprite, cGlow)) << "the same visual effect takes a new one";
    // The visual effect outlives its last overlay, and the creature keeps the same id for it.
    EXPECT_EQ(pSprite->m_visualEffectId, nEffect);
    SpriteVisualEffect::RemoveOverlay(*pSprite, cGlow);
    EXPECT_EQ(p->m_lChildren.GetCount(), 0);
    p->Remove();
}

// The console's effect: made at the middle of the view with its
// components' overlays, tied to what the pointer is on, with the settings
// 1, 6 (its step) and 300; a name with no effect makes nothing.
TEST_F(VisualEffectTest, TheConsolesEffectStandsAtTheMiddleOfTheViewTiedToThePickedObject) {
    CGameArea* pArea = new CGameArea(0);
    Game()->m_gameAreas[0] = pArea;
    Game()->m_visibleArea = 0;
    CGameSprite* pSprite = new CGameSprite();
    ASSERT_EQ(Objects().Add(&pSprite->m_id, pSprite), CGameObjectArray::SUCCESS);
    pSprite->m_animation.SetAnimationType(new CGameAnimationType());
    pSprite->m_pos = POINT{300, 200};
    pSprite->m_pArea = pArea;
    pArea->m_iPicked = pSprite->GetId();
    // A newly added object may still be waiting in the list of additions, so both lists are
    // searched. Their entries are slots that have to be turned into ids, and the dynamic cast
    // passes over everything that is not a visual effect, overlays included.
    auto effects = [&] {
        std::vector<CVisualEffect*> a;
        for (CPtrList* pList :
             {&pArea->m_lVertSort[CGameObject::LIST_FRONT], &pArea->m_lVertSortAdd[CGameObject::LIST_FRONT]}) {
            for (POSITION pos = pList->GetHeadPosition(); pos != nullptr;) {
                CGameObject* pObject = nullptr;
                const LONG nId = SlotToId(pList->GetNext(pos));
                if (Objects().GetShare(nId, CGameObjectArray::THREAD_ASYNCH, &pObject) != CGameObjectArray::SUCCESS) {
                    continue;
                }
                if (auto* p = dynamic_cast<CVisualEffect*>(pObject)) a.push_back(p);
            }
        }
        return a;
    };
    CLUAConsole().CreateVEFVidCell("QNONE");
    EXPECT_TRUE(effects().empty());
    CLUAConsole().CreateVEFVidCell("qtrail");
    const std::vector<CVisualEffect*> aMade = effects();
    ASSERT_EQ(aMade.size(), 1u);
    CVisualEffect* p = aMade[0];
    LONG x = 0, y = 0;
    pArea->m_cVantorel.GetViewPosition(x, y);
    const RECT& r = pArea->m_cVantorel.m_rViewport;
    // The view position is the top left corner in area coordinates, so half the viewport's size is
    // added to reach the middle.
    EXPECT_EQ(p->m_pos.x, x + (r.right - r.left) / 2);
    EXPECT_EQ(p->m_pos.y, y + (r.bottom - r.top) / 2);
    EXPECT_EQ(p->m_nValue, pSprite->GetId());
    EXPECT_EQ(p->m_nHeaderValue1, 1);
    // The console's step replaces the speed of 20 that QTRAIL's file gives.
    EXPECT_EQ(p->m_nSpeed, 6);
    EXPECT_EQ(p->m_nHeaderValue3, 300);
    EXPECT_EQ(p->m_lChildren.GetCount(), 1) << "the overlay its component names";
    pSprite->m_pArea = nullptr;
    p->Remove();
}

}  // namespace
