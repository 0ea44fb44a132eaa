// Action bodies that reach the party and the players' screens as a whole: a
// creature that dies before the view (68) or of its own death (131), cut
// scenes (121, 122), a text on the chapter screen (199) or in the message
// area (266), experience by a table (238), rest (230, 258), a creature put
// somewhere at once (260), the players' characters written out (267) or
// re-equipped (268, 270), and all but one item dropped (278).
#include <algorithm>
#include <vector>

#include "KestraTalvik.h"
#include "areas/GameArea.h"
#include "areas/Vantorel.h"
#include "creatures/GameSprite.h"
#include "effects/EffectStates.h"
#include "effects/EffectSupport.h"
#include "effects/GameEffect.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "messages/MessageCutScene.h"
#include "messages/MessageDoor.h"
#include "messages/MessageEffect.h"
#include "messages/MessageHandler.h"
#include "objects/GameAIBase.h"
#include "objects/GameAIBaseActionBodies.h"
#include "objects/GameContainer.h"
#include "objects/GameObjectArray.h"
#include "res/TkResRef.h"
#include "res/types/Tk2DArray.h"
#include "screens/KestraScreenDoor.h"
#include "screens/ScreenChapterDoor.h"
#include "script/AIObjectAccess.h"
#include "strings/TkTlkTable.h"

namespace {

using MessagePosting::Post;

constexpr WORD OPCODE_DEATH = 13;
// The kinds of death the two killing actions ask for.
constexpr LONG DEATH_KIND_IN_VIEW = 0x100;
constexpr LONG DEATH_KIND_PLAIN = 4;
constexpr DWORD STATE_DEAD = 0x800;
// The creature-file flag of a player's character.
constexpr DWORD FLAG_PLAYER_CHARACTER = 0x800;
constexpr BYTE REST_NO_DREAM = 0xFF;
constexpr LONG REST_HEALING = 1;
constexpr LONG TEXT_EXPORTING = 26827;
constexpr LONG NO_NAME = -1;
constexpr LONG NO_MARKER = -1;
constexpr const char* EXPERIENCE_TABLE = "EXPTABLE";
// Colours as 0x00BBGGRR.
constexpr DWORD COLOR_SCRIPT_STRING = 0xD7C8A0;
constexpr DWORD COLOR_EXPERIENCE = 0xC8FFC8;
constexpr DWORD COLOR_REST_REFUSED = 0x00FF00;
constexpr DWORD COLOR_EXPORTING = 0xBED7D7;
constexpr SHORT VIEW_GLIDE_SPEED = 30;

// A line of the string table in every machine's message area, from and
// about the object; nothing for a reference that gives no text.
void PostString(LONG nId, LONG nTextRef, DWORD nColor) {
    if (g_pKestraTalvik == nullptr) return;
    STR_RES cText;
    if (!g_pKestraTalvik->m_cTlkTable.Fetch(static_cast<DWORD>(nTextRef), cText) || cText.szText.IsEmpty()) return;
    Post(new CMessageDisplayText(nId, nId, CString(), cText.szText, nColor, nColor, NO_MARKER, 0));
}

// A death of the kind for the creature, by message to the machine that
// controls it.
void PostDeath(const CGameObject& cTarget, LONG nKind, const CGameObject& cSource, LONG nFrom) {
    CGameEffect* pEffect = EffectSupport::MakeEffect(OPCODE_DEATH, 0, nKind, 0, cSource.m_pos, cSource.GetId());
    if (pEffect != nullptr) Post(new CMessageAddEffect(pEffect, nFrom, cTarget.GetId()));
}

// Each player's character of the party in portrait order, held shared while
// it is visited; a member that is gone is passed over.
template <class F>
void ForEachPlayerCharacter(CVntGame& cGame, F fVisit) {
    for (int i = 0; i < cGame.m_nCharacters; i++) {
        const LONG nId = cGame.GetPortraitCharacterId(i);
        CGameObject* pObject = nullptr;
        if (nId == CGameObjectArray::INVALID_INDEX ||
            cGame.m_cObjectArray.GetShareWaiting(nId, CGameObjectArray::THREAD_ASYNCH, &pObject) !=
                CGameObjectArray::SUCCESS) {
            continue;
        }
        if (pObject->GetObjectType() == CGameObject::TYPE_SPRITE) {
            CGameSprite* pSprite = static_cast<CGameSprite*>(pObject);
            if ((pSprite->GetBaseFlags() & FLAG_PLAYER_CHARACTER) != 0) fVisit(*pSprite);
        }
        cGame.m_cObjectArray.ReleaseShare(nId, CGameObjectArray::THREAD_ASYNCH, INFINITE);
    }
}

}  // namespace

namespace ScriptedActionBodies {

SHORT KillTargetInView(CGameAIBase& cActor, CGameObject* pTarget) {
    if (pTarget == nullptr) return CGameAIBase::ACTION_DONE;
    if (cActor.m_pArea != nullptr) {
        // A glide at a fixed speed, whatever the player set for scrolling.
        cActor.m_pArea->m_cVantorel.StartGlide(pTarget->m_pos.x, pTarget->m_pos.y, VIEW_GLIDE_SPEED);
    }
    PostDeath(*pTarget, DEATH_KIND_IN_VIEW, cActor, cActor.GetId());
    return CGameAIBase::ACTION_DONE;
}

SHORT SlayTarget(CGameAIBase& cActor, CGameObject* pTarget) {
    if (pTarget == nullptr) return CGameAIBase::ACTION_DONE;
    CGameSprite* pSprite = static_cast<CGameSprite*>(pTarget);
    if ((pSprite->m_derivedStats.m_generalState & STATE_DEAD) != 0) return CGameAIBase::ACTION_DONE;
    EffectStates::RemoveMinHitPointItemEffects(pSprite);
    PostDeath(*pTarget, DEATH_KIND_PLAIN, *pTarget, cActor.GetId());
    return CGameAIBase::ACTION_DONE;
}

SHORT SetCutSceneMode(CGameAIBase& cActor, BYTE bOn) {
    Post(new CMessageCutSceneMode(bOn, cActor.GetId(), cActor.GetId()));
    return CGameAIBase::ACTION_DONE;
}

SHORT ShowChapterText(CGameAIBase& cActor) {
    const CResRef cText(cActor.m_currAction.m_sParam1);
    Post(new CMessageStartTextScreen(cText, cActor.GetId(), cActor.GetId()));
    auto* pChapter = g_pKestraTalvik != nullptr
                         ? dynamic_cast<CScreenChapterDoor*>(g_pKestraTalvik->GetScreen(KESTRA_SCREEN_CHAPTER))
                         : nullptr;
    if (pChapter != nullptr) pChapter->OpenText(cText);
    return CGameAIBase::ACTION_DONE;
}

SHORT ShowScriptString(CGameAIBase& cActor) {
    PostString(cActor.GetId(), cActor.m_currAction.m_nParam1, COLOR_SCRIPT_STRING);
    return CGameAIBase::ACTION_ERROR;
}

SHORT AwardTableExperience(CGameAIBase& cActor) {
    const CAIAction& cAction = cActor.m_currAction;
    const LONG nAmount = CGameAIBase::ExperienceOfTableRow(cAction.m_sParam1);
    if (nAmount < 0) return CGameAIBase::ACTION_ERROR;
    if (cAction.m_nParam1 != 0) PostString(cActor.GetId(), cAction.m_nParam1, COLOR_EXPERIENCE);
    CVntGame* pGame = Game();
    if (pGame != nullptr) pGame->AddPartyExperience(static_cast<DWORD>(nAmount), 0);
    return CGameAIBase::ACTION_DONE;
}

SHORT RestParty(CGameAIBase& cActor, BOOL bChecked) {
    CVntGame* pGame = Game();
    if (pGame == nullptr) return CGameAIBase::ACTION_DONE;
    if (!bChecked) {
        pGame->RestParty(REST_NO_DREAM, REST_HEALING, FALSE);
        return CGameAIBase::ACTION_DONE;
    }
    LONG nReason = -1;
    if (!pGame->CanRestParty(nReason, FALSE, TRUE)) {
        PostString(cActor.GetId(), nReason, COLOR_REST_REFUSED);
        return CGameAIBase::ACTION_DONE;
    }
    g_bRestUntilHealed = TRUE;
    pGame->RestParty(REST_NO_DREAM, REST_HEALING, TRUE);
    g_bRestUntilHealed = FALSE;
    return CGameAIBase::ACTION_DONE;
}

SHORT JumpTargetToPoint(CGameAIBase& cActor, CGameObject* pTarget) {
    if (pTarget != nullptr) {
        const POINT& pt = cActor.m_currAction.m_ptParam;
        static_cast<CGameSprite*>(pTarget)->JumpToPoint(pt.x, pt.y, FALSE);
    }
    return CGameAIBase::ACTION_ERROR;
}

SHORT ExportPartyMembers(CGameAIBase& cActor) {
    CVntGame* pGame = Game();
    if (pGame == nullptr) return CGameAIBase::ACTION_ERROR;
    Post(new CMessageDisplayTextRef(CMessageDisplayTextRef::SUBTYPE_DISPLAY, CGameObjectArray::INVALID_INDEX,
                                    CGameObjectArray::INVALID_INDEX, NO_NAME, TEXT_EXPORTING, COLOR_EXPORTING,
                                    COLOR_EXPORTING, NO_MARKER));
    // The members are noted first and written after: the writing takes
    // each member itself.
    std::vector<LONG> aIds;
    ForEachPlayerCharacter(*pGame, [&aIds](CGameSprite& cSprite) { aIds.push_back(cSprite.GetId()); });
    int nNumber = 1;
    for (LONG nId : aIds) {
        CString sName;
        sName.Format("%s%d", static_cast<LPCSTR>(cActor.m_currAction.m_sParam1), nNumber++);
        pGame->ExportCharacter(nId, sName);
    }
    return CGameAIBase::ACTION_ERROR;
}

SHORT RebuildPartyEquipment(CGameAIBase& /*cActor*/) {
    CVntGame* pGame = Game();
    if (pGame != nullptr) ForEachPlayerCharacter(*pGame, [](CGameSprite& cSprite) { cSprite.ClearEffectsAndReequip(); });
    return CGameAIBase::ACTION_ERROR;
}

SHORT RebuildTargetEquipment(CGameAIBase& /*cActor*/, CGameObject* pTarget) {
    if (pTarget != nullptr) static_cast<CGameSprite*>(pTarget)->ClearEffectsAndReequip();
    return CGameAIBase::ACTION_ERROR;
}

}  // namespace ScriptedActionBodies

SHORT CGameAIBase::DropItemByName(const CString& sName) {
    switch (GetObjectType()) {
        case CGameObject::TYPE_SPRITE:
            return static_cast<CGameSprite*>(this)->DropInventoryItem(FALSE, sName);
        case CGameObject::TYPE_CONTAINER:
            return static_cast<CGameContainer*>(this)->DropItems(sName);
        default:
            return ACTION_ERROR;
    }
}

LONG CGameAIBase::ExperienceOfTableRow(const CString& sRow) {
    C2DArray cTable;
    cTable.Load(CResRef(EXPERIENCE_TABLE));
    const int nRow = cTable.FindRow(static_cast<LPCSTR>(sRow));
    if (nRow < 0) return -1;
    // A cell below zero hands out nothing rather than wrapping to a fortune.
    return std::max<LONG>(cTable.GetLongAt(0, nRow), 0);
}
