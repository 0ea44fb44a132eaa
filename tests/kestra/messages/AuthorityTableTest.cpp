// The table of who may send each state-change subtype agrees with the
// classes the dispatcher builds for it: a row that named another
// communication type than its class would check the wrong sender.
#include <memory>

#include "MessagesTestSupport.h"
#include "messages/GamePermission.h"
#include "messages/Message.h"
#include "messages/MessageAuthority.h"

namespace {

using AuthorityTableTest = MessagesTest;

TEST_F(AuthorityTableTest, EverySubtypeHasTheRuleOfItsClassesCommunicationType) {
    for (int n = 0; n <= CMessage::MAX_SUBTYPE; n++) {
        SCOPED_TRACE(n);
        const CMessageAuthority::SSubtypeRule* pRule = CMessageAuthority::FindSubtypeRule(static_cast<BYTE>(n));
        ASSERT_NE(pRule, nullptr);
        EXPECT_EQ(pRule->nSubType, n);
        std::unique_ptr<CMessage> p(CMessage::CreateFromSubType(static_cast<BYTE>(n)));
        if (p != nullptr) {
            EXPECT_EQ(pRule->nCommType, p->GetCommType());
        }
    }
    EXPECT_EQ(CMessageAuthority::FindSubtypeRule(CMessage::MAX_SUBTYPE + 1), nullptr);
    // Gold and the store's stock change by buying and selling only.
    for (BYTE n : {31, 78, 79})
        EXPECT_EQ(CMessageAuthority::FindSubtypeRule(n)->nPermission, CGamePermission::BUY_SELL);
}

}  // namespace
