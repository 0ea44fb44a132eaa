// The action bar of a leader who takes another shape: the shape uses no
// items, so the use-item button and the quick items are greyed while the
// polymorph holds and come back with the leader's own body.
#include <gtest/gtest.h>

#include <cstring>

#include "../creatures/CreatureTestSupport.h"
#include "effects/GameEffect.h"
#include "screens/VntButtonArray.h"

namespace {

constexpr LONG TYPE_USE_ITEM = 14;
constexpr LONG TYPE_QUICK_ITEM = 21;

class ActionBarItemUseTest : public CreatureTest {
protected:
    void SetUp() override {
        CreatureTest::SetUp();
        AddWritten(CCreatureWriter::CreatureFromJson, "QSHAPE.CRE",
                   nlohmann::json{{"animation", 0xE400}, {"str", 18}});
    }
    void TearDown() override {
        Game()->GetGroup()->RemoveAll();
        CreatureTest::TearDown();
    }
    CVntButtonArray& Bar() { return Game()->m_cButtonArray; }
    // The position of the first button of that type on the bar; -1 when
    // the bar has none.
    int Position(LONG nType) {
        for (int i = 0; i < CVntButtonArray::NUM_BUTTONS; i++) {
            if (Bar().m_buttonTypes[i] == nType) return i;
        }
        return -1;
    }
    // The shape (an empty name ends every shape) put on the creature by
    // an effect, and its effects evaluated.
    static void Shape(CGameSprite* p, const char* szShape) {
        ITEM_EFFECT e;
        memset(static_cast<void*>(&e), 0, sizeof(e));
        CGameEffect::ClearItemEffect(&e, 135);
        memcpy(e.res, szShape, strnlen(szShape, 8));
        e.durationType = 1;
        p->AddEffect(CGameEffect::CreateFromItemEffect(&e, POINT{-1, -1}, -1, POINT{-1, -1}), 1, TRUE, 0);
        p->m_bEvaluateEffects = TRUE;
        p->ProcessEffectList();
    }
};

TEST_F(ActionBarItemUseTest, AShapeGreysTheUseItemButtonAndTheQuickItemsUntilItEnds) {
    // The ranger carries a potion in its first quick item slot.
    CGameSprite* p = Make(SampleFile("QRANGER"));
    ASSERT_NE(p, nullptr);
    Game()->m_cOptions.m_nQuickItemMapping = 0;
    ASSERT_TRUE(Game()->AddCharacterToParty(p->GetId(), -1));
    Game()->GetGroup()->Add(p->GetId());
    const struct {
        const char* szShape;
        BOOL bDisabled;
    } aSteps[] = {{nullptr, FALSE}, {"QSHAPE", TRUE}, {"", FALSE}};
    for (const auto& c : aSteps) {
        SCOPED_TRACE(c.szShape == nullptr ? "its own body" : c.szShape);
        if (c.szShape != nullptr) Shape(p, c.szShape);
        Game()->UpdateActionBar();
        const int nUse = Position(TYPE_USE_ITEM);
        const int nQuick = Position(TYPE_QUICK_ITEM);
        ASSERT_NE(nUse, -1);
        ASSERT_NE(nQuick, -1);
        EXPECT_EQ(Bar().m_buttons[nUse].m_bDisabled, c.bDisabled);
        EXPECT_EQ(Bar().m_buttons[nQuick].m_bDisabled, c.bDisabled);
        EXPECT_GT(Bar().m_buttons[nQuick].m_nCount, 0) << "the potion is still there";
    }
}

}  // namespace
