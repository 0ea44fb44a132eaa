// The layered special bodies' palettes, colour ranges and colour effects by
// layer, the order their layers are drawn in for each facing, and the names
// they hand out.
#include <functional>

#include "AnimationTestSupport.h"
#include "animations/GameAnimationTypeCharacter.h"

namespace {

typedef CGameAnimationTypeCharacter CChar;

// Passed as the last argument wherever these tests equip a weapon, so all of them use the same six
// values.
const WORD ONE_HANDED[6] = {1, 0, 1, 0, 0, 0};
// Entry i holds i + 1, so a row left as it was equipped can be recognised: range 2 holds 3. None
// of the values is 0, which is what the rows of a layer without colours hold in the checks below.
const BYTE COLORS[7] = {1, 2, 3, 4, 5, 6, 7};

class CharacterColorTest : public AnimationTest {
public:
    void SetUp() override {
        AnimationTest::SetUp();
        std::vector<std::string> aNames;
        // Eight stems, six endings, and each with and without the closing E give 96 cell names. A
        // stem that is not listed here, such as the weapon "ZZ" further down, has no files, and
        // one test depends on that.
        for (const char* szStem : {"UDRZ1", "USAR1", "CMNK1", "CSHD", "SSHD", "WPMS1", "WPMD1", "WPMH1"}) {
            for (const char* sz : {"G1", "W2", "CA", "A1", "A3", "A5"}) {
                aNames.push_back(std::string(szStem) + sz);
                aNames.push_back(std::string(szStem) + sz + "E");
            }
        }
        AddCells(aNames, 64, 2);
        AddGradient();
    }
    // Gives null for an animation of another class. The callers use the result without a check, so
    // they may pass only ids that the factory builds as this class.
    static CChar* Char(const std::unique_ptr<CGameAnimationType>& p) { return dynamic_cast<CChar*>(p.get()); }
};

// Every cell of a layer, base and extend.
std::vector<CVidCell*> CellsOf(CChar* a, CChar::ELayer e) {
    std::vector<CVidCell*> aCells;
    for (int s = CChar::SLOT_G1; s < CChar::SLOT_COUNT; s++) {
        for (BOOL bExtend : {FALSE, TRUE}) {
            // A slot may have no cell, so null is skipped and the functions below can use every
            // pointer in the list.
            CVidCell* p = a->SlotCell(e, static_cast<CChar::ESlot>(s), bExtend);
            if (p != nullptr) aCells.push_back(p);
        }
    }
    return aCells;
}

// Bit r of a mask stands for range r: range 3 alone is 0x08 and all seven together are 0x7F. The
// masks must match exactly, so a stray bit fails too. A layer with no cells at all gives TRUE.
BOOL AllMasks(CChar* a, CChar::ELayer e, BYTE nMask) {
    for (CVidCell* p : CellsOf(a, e)) {
        if (p->m_nRangeAffectMask != nMask) return FALSE;
    }
    return TRUE;
}

TEST_F(CharacterColorTest, EachLayerTakesItsColoursOnlyWhenItIsThere) {
    using L = CChar;
    // Each case gets a new animation: fnAct changes it through the base class as the game's
    // callers would, then fnCheck looks into the fields of the class itself. Nothing but the log
    // and the mirror setting carries over from case to case.
    struct SCase {
        const char* szWhat;
        WORD nId;
        BOOL bSpriteMirror;
        std::function<void(CGameAnimationType*)> fnAct;
        std::function<void(CChar*)> fnCheck;
    } aCases[] = {
        {"a body without ranges has no palette and no range to fill", 0x5404, FALSE,
         [](CGameAnimationType* p) { p->SetColorRange(0x02, 30); },
         [](CChar* a) {
             EXPECT_EQ(a->GetPalette(0x00), nullptr);
             // The row stays 0 and does not become 30: without a palette the request is dropped,
             // not stored for later.
             EXPECT_EQ(a->m_bodyPalette.m_rangeRows[2], 0);
         }},
        {"a body without ranges takes a tint on every cell, whatever the range", 0x5404, FALSE,
         [](CGameAnimationType* p) { p->SetColorEffect(0, 0x03, 0x0000FF, 0); },
         [](CChar* a) {
             for (CVidCell* p : CellsOf(a, L::LAYER_INDEX_BODY)) EXPECT_EQ(p->GetTintColor(), 0x0000FFu);
         }},
        {"clearing any range of a body without ranges whitens the whole body", 0x5404, FALSE,
         [](CGameAnimationType* p) {
             // The effects are set under ranges 3 and 1 and cleared under 5. That all of them go
             // shows that a body without ranges ignores the range number both in setting and in
             // clearing.
             p->SetColorEffect(0, 0x03, 0x0000FF, 0);
             p->SetColorEffect(2, 0x01, 0x00FF00, 4);
             p->ClearColorEffects(0x05);
         },
         [](CChar* a) {
             for (CVidCell* p : CellsOf(a, L::LAYER_INDEX_BODY)) {
                 // White, 0xFFFFFF, is the tint of a cell that has none, so clearing puts it back
                 // instead of 0, which would be black.
                 EXPECT_EQ(p->GetTintColor(), 0xFFFFFFu);
                 EXPECT_EQ(p->m_nRangeAffectMask, 0);
                 EXPECT_EQ(p->m_pBrightenAffect[0], nullptr);
             }
         }},
        {"a range tint is stored without its mask bit", 0x5400, FALSE,
         [](CGameAnimationType* p) { p->SetColorEffect(0, 0x03, 0x0000FF, 0); },
         [](CChar* a) {
             // A tint differs here from a brightening, which does set its bit: the mask stays 0
             // although the tint for range 3 is stored in the cell. The mask alone therefore
             // cannot tell whether a range has a tint.
             EXPECT_TRUE(AllMasks(a, L::LAYER_INDEX_BODY, 0));
             EXPECT_NE(a->m_currentVidCell->m_pTintAffect[3], nullptr);
         }},
        {"a range brightening sets its mask bit", 0x5400, FALSE,
         [](CGameAnimationType* p) { p->SetColorEffect(2, 0x03, 0x0000FF, 0); },
         [](CChar* a) { EXPECT_TRUE(AllMasks(a, L::LAYER_INDEX_BODY, 0x08)); }},
        {"an effect on all ranges of a bare character reaches the body alone", 0x5400, FALSE,
         [](CGameAnimationType* p) { p->SetColorEffectAll(1, 0x808080, 2); },
         [](CChar* a) {
             EXPECT_TRUE(AllMasks(a, L::LAYER_INDEX_BODY, 0x7F));
             EXPECT_TRUE(AllMasks(a, L::LAYER_INDEX_WEAPON, 0));
             EXPECT_TRUE(AllMasks(a, L::LAYER_INDEX_HELMET, 0));
         }},
        {"clearing everything reaches the weapon and shield cells shown or not", 0x5402, FALSE,
         [](CGameAnimationType* p) {
             CChar* a = dynamic_cast<CChar*>(p);
             // No gear is equipped, so the bits are set straight on the cells. Bit 2 makes the
             // mask 0x04, and any layer that the clearing misses still shows that value.
             for (CChar::ELayer e : {L::LAYER_INDEX_WEAPON, L::LAYER_INDEX_SHIELD, L::LAYER_INDEX_HELMET}) {
                 for (CVidCell* c : CellsOf(a, e)) c->EnableRangeAffect(2);
             }
             p->ClearColorEffectsAll();
         },
         [](CChar* a) {
             EXPECT_TRUE(AllMasks(a, L::LAYER_INDEX_WEAPON, 0));
             EXPECT_TRUE(AllMasks(a, L::LAYER_INDEX_SHIELD, 0));
             // A body without helmets leaves its helmet cells alone.
             EXPECT_TRUE(AllMasks(a, L::LAYER_INDEX_HELMET, 0x04));
         }},
        {"under Sprite Mirror the east cells keep what they had", 0x5400, TRUE,
         [](CGameAnimationType* p) {
             // The extend cell gets bit 6, mask 0x40, beforehand. Afterwards it must still hold
             // exactly that, while the base cell has 0x02 for range 1: the effect neither added to
             // the east cell nor wiped it.
             dynamic_cast<CChar*>(p)->SlotCell(L::LAYER_INDEX_BODY, L::SLOT_G1, TRUE)->EnableRangeAffect(6);
             p->SetColorEffect(2, 0x01, 0x00FF00, 4);
         },
         [](CChar* a) {
             EXPECT_EQ(a->SlotCell(L::LAYER_INDEX_BODY, L::SLOT_G1, FALSE)->m_nRangeAffectMask, 0x02);
             EXPECT_EQ(a->SlotCell(L::LAYER_INDEX_BODY, L::SLOT_G1, TRUE)->m_nRangeAffectMask, 0x40);
         }},
        {"filling all ranges leaves a shield that is not there", 0x5400, FALSE,
         [](CGameAnimationType* p) {
             p->EquipWeapon("S1", COLORS, 0, ONE_HANDED);
             p->SetColorRangeAll(40);
         },
         [](CChar* a) {
             // Filling all ranges must not give a missing shield a palette or rows, since both
             // would then look as if a shield were worn. The weapon and the body, which are there,
             // take row 40 in place of their own.
             EXPECT_EQ(a->GetPalette(0x20), nullptr);
             EXPECT_EQ(a->m_shieldPalette.m_rangeRows[3], 0);
             EXPECT_EQ(a->GetPalette(0x10), &a->m_weaponPalette);
             EXPECT_EQ(a->m_weaponPalette.m_rangeRows[3], 40);
             EXPECT_EQ(a->m_bodyPalette.m_rangeRows[6], 40);
         }},
        {"a weapon whose files are missing takes no colours", 0x5400, FALSE,
         [](CGameAnimationType* p) {
             p->EquipWeapon("ZZ", COLORS, 0, ONE_HANDED);
             p->SetColorEffect(2, 0x12, 0xFF, 1);
             p->SetColorRange(0x12, 50);
         },
         [](CChar* a) {
             // There is a current weapon cell even though its files are missing, so a cell that is
             // not null does not mean that the weapon can be coloured; the null palette tells
             // that.
             EXPECT_NE(a->m_currentVidCellWeapon, nullptr);
             EXPECT_EQ(a->GetPalette(0x10), nullptr);
             EXPECT_TRUE(AllMasks(a, L::LAYER_INDEX_WEAPON, 0));
             // Equipping stored the colours all the same: row 2 holds 3 from COLORS. The later
             // request for 50 was dropped.
             EXPECT_EQ(a->m_weaponPalette.m_rangeRows[2], 3);
         }},
        {"a helmet range without a helmet changes nothing", 0x5400, FALSE,
         [](CGameAnimationType* p) {
             // Code 0x35 is range 5 of layer 3, the helmet, which this character does not wear.
             p->SetColorRange(0x35, 50);
             p->SetColorEffect(2, 0x35, 0xFF, 1);
         },
         [](CChar* a) {
             EXPECT_EQ(a->m_helmetPalette.m_rangeRows[5], 0);
             EXPECT_TRUE(AllMasks(a, L::LAYER_INDEX_HELMET, 0));
         }},
        {"a range code past the helmet names no layer", 0x5400, FALSE,
         [](CGameAnimationType* p) {
             p->SetColorRange(0x45, 50);
             p->SetColorEffect(2, 0x45, 0xFF, 1);
             p->ClearColorEffects(0xF0);
         },
         [](CChar* a) {
             // Code 0x45 has the same low four bits as the body's range 5. The row keeps its 6, so
             // a layer that does not exist is not taken for the body; the clearing of 0xF0 is
             // likewise without effect.
             EXPECT_EQ(a->m_bodyPalette.m_rangeRows[5], 6);
             EXPECT_TRUE(AllMasks(a, L::LAYER_INDEX_BODY, 0));
         }},
        {"the palettes answer the four layer codes themselves only", 0x5400, FALSE,
         [](CGameAnimationType* p) { p->EquipShield("D1", COLORS); },
         [](CChar* a) {
             EXPECT_EQ(a->GetPalette(0x00), &a->m_bodyPalette);
             EXPECT_EQ(a->GetPalette(0x20), &a->m_shieldPalette);
             // The low four bits must be 0: 0x20 gives the shield's palette, but 0x21 gives null.
             // The null for 0x30 has another reason, as that code is valid but no helmet is worn.
             EXPECT_EQ(a->GetPalette(0x21), nullptr);
             EXPECT_EQ(a->GetPalette(0x30), nullptr);
         }},
    };
    for (const SCase& c : aCases) {
        SCOPED_TRACE(c.szWhat);
        // The mirror setting is a global, so every case sets it, before the animation is made.
        // Otherwise the one case that turns it on would change those after it.
        g_bSpriteMirror = c.bSpriteMirror;
        std::unique_ptr<CGameAnimationType> p = Make(c.nId);
        c.fnAct(p.get());
        c.fnCheck(Char(p));
    }
    // The log is read once all cases have run. The two lines come from the case with code 0x45 and
    // the one that asked for palette 0x21, so removing either case breaks these checks.
    const std::string sLog = ReadLog();
    EXPECT_NE(sLog.find("a colour range of range code 0x45, which names no layer"), std::string::npos);
    EXPECT_NE(sLog.find("a palette asked for layer code 0x21, which names no layer"), std::string::npos);
}

// The order reads from the first layer drawn to the last, so the last letter lies on top: "BHSW"
// is body, helmet, shield, weapon. The last two cases wear everything too, yet sequence 2 draws
// only body and helmet and sequence 5 the body alone.
TEST_F(CharacterColorTest, TheLayersAreDrawnInTheOrderOfTheFacing) {
    struct SCase {
        BOOL bSpriteMirror;
        SHORT nFacing;
        DWORD nItemFlags;
        SHORT nSequence;
        const char* szOrder;
    } aCases[] = {
        {FALSE, 0, 0, 7, "BHSW"}, {FALSE, 2, 0x80, 7, "BHSW"}, {FALSE, 5, 0, 10, "WBHS"}, {FALSE, 5, 0x80, 10, "BHSW"},
        {FALSE, 8, 0, 7, "SWBH"}, {FALSE, 8, 0x80, 7, "SWBH"}, {FALSE, 12, 0, 7, "SBHW"}, {FALSE, 12, 0x80, 7, "SWBH"},
        {TRUE, 12, 0, 7, "WBHS"}, {TRUE, 12, 0x80, 7, "BHSW"}, {FALSE, 9, 0, 7, "SBHW"},  {FALSE, 4, 0, 2, "BH"},
        {FALSE, 4, 0, 5, "B"},
    };
    for (const SCase& c : aCases) {
        SCOPED_TRACE(testing::Message() << "mirror " << c.bSpriteMirror << " facing " << c.nFacing << " flags "
                                        << c.nItemFlags << " sequence " << c.nSequence);
        g_bSpriteMirror = c.bSpriteMirror;
        std::unique_ptr<CGameAnimationType> p = Make(0x5400);
        p->EquipWeapon("S1", COLORS, c.nItemFlags, ONE_HANDED);
        p->EquipShield("D1", COLORS);
        p->EquipHelmet("H1", COLORS);
        p->SetSequence(c.nSequence);
        p->SetDirection(c.nFacing);
        ECharacterLayer aOrder[5];
        // DrawnLayers fills the array from the front and returns how many entries it used; those
        // from n on hold nothing to read.
        const int n = Char(p)->DrawnLayers(aOrder);
        std::string sOrder;
        // The layer codes are 0x00, 0x10, 0x20 and 0x30, so a shift by four gives the index of the
        // letter: 0x20 becomes 2, the S.
        for (int i = 0; i < n; i++) sOrder += "BWSH"[aOrder[i] >> 4];
        EXPECT_EQ(sOrder, c.szOrder);
    }
}

TEST_F(CharacterColorTest, OnlyTheBodyOfCode2NamesItsLayers) {
    struct SCase {
        WORD nId;
        const char* aNames[4];
    } aCases[] = {
        {0x6402, {"CMNK1", "WPMS1", "WPMD1", ""}},
        {0x5412, {"CMNK1", "WPMS1", "WPMD1", ""}},
        {0x6400, {"", "", "", ""}},
        {0x5403, {"", "", "", ""}},
    };
    // All bodies get the same gear, so the empty names of 0x6400 and 0x5403 come from their class
    // code and not from missing equipment. The helmet's name is empty even for code 2, which takes
    // no helmet.
    for (const SCase& c : aCases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.nId);
        std::unique_ptr<CGameAnimationType> p = Make(c.nId);
        p->EquipWeapon("S1", COLORS, 0, ONE_HANDED);
        p->EquipShield("D1", COLORS);
        p->EquipHelmet("H1", COLORS);
        // Multiplying by 0x10 turns 0 to 3 into the four layer codes. Code 0x05 below is a range
        // of the body and no layer, so it gets an empty name and the line in the log that is
        // checked further down.
        for (int n = 0; n < 4; n++) EXPECT_STREQ(p->GetAnimationResRef(static_cast<BYTE>(n * 0x10)), c.aNames[n]) << n;
        EXPECT_STREQ(p->GetAnimationResRef(0x05), "");
    }
    std::unique_ptr<CGameAnimationType> p = Make(0x6402);
    // Asked before a weapon is equipped: the layer is valid but empty, and the answer is an empty
    // string, not null.
    EXPECT_STREQ(p->GetAnimationResRef(0x10), "");
    CString sBody, sWeapon, sShield, sHelmet;
    p->EquipWeapon("S1", COLORS, 0, ONE_HANDED);
    p->SetDirection(12);
    // These are whole file names, the stem with the sequence and side added: "WPMS1", "G1" and,
    // for facing 12, the E of the extend cells. The shield's name is empty because none was
    // equipped this time.
    EXPECT_TRUE(p->GetCurrentResRefs(sBody, sWeapon, sShield, sHelmet));
    EXPECT_STREQ(sBody, "CMNK1G1E");
    EXPECT_STREQ(sWeapon, "WPMS1G1E");
    EXPECT_STREQ(sShield, "");
    EXPECT_NE(ReadLog().find("a layer's name asked for layer code 0x05"), std::string::npos);
    // The body of this class never leaves armour level 1: it never rustles.
    for (int i = 0; i < 5; i++) EXPECT_STREQ(p->GetArmorSound(), "");
}

}  // namespace
