// A trigger region at work: creatures walking into a proximity region, the
// clicks on information and travel regions, trap detection.
#include "AreaObjectSupport.h"
#include "KestraTalvik.h"
#include "WinDebug.h"
#include "areas/GameArea.h"
#include "creatures/GameSprite.h"
#include "effects/GameEffect.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "messages/MessageAction.h"
#include "messages/MessageBaseActions.h"
#include "messages/MessageScriptState.h"
#include "objects/GameObjectArray.h"
#include "objects/GameTrigger.h"
#include "screens/ScreenWorldDoor.h"
#include "script/AIAction.h"
#include "script/AIObjectAccess.h"
#include "ui/VntCursor.h"

namespace {

using AreaObject::Post;

// In these two areas every region is looked at in every pass.
BOOL ExaminedEveryPass(const CGameArea* pArea) {
    if (pArea == nullptr) return FALSE;
    const CString sName = pArea->m_resRef.GetResRefString();
    // The comparison covers the first six characters, so a longer name with one of these
    // beginnings matches too.
    return sName.Left(6) == "AR6010" || sName.Left(6) == "AR6006";
}

}  // namespace

// More than a question: for a trapped proximity region this is also where entering creatures are
// found and the trap goes off. The result says whether the region has an update due. Regions of
// other kinds, and proximity regions without a trap, are due only when they have a script.
BOOL CGameTrigger::IsProcessed(BOOL bTimerRunning, DWORD nTick) {
    // In the two special areas the base class is not asked at all, so neither its turn by tick nor
    // the stopped timer holds the region back.
    if (!ExaminedEveryPass(m_pArea) && !CGameObject::IsProcessed(bTimerRunning, nTick)) return FALSE;
    if ((m_dwFlags & FLAG_DEACTIVATED) != 0) return FALSE;
    const BOOL bScripted = m_scriptName[0] != 0;
    if (m_triggerType != KIND_PROXIMITY) return bScripted;
    CVntGame* pGame = Game();
    if (pGame == nullptr) return FALSE;
    if ((m_dwFlags & FLAG_TUTORIAL) != 0 && pGame->m_cOptions.m_nTutorialState == 0) return FALSE;
    if (m_trapped == 0 || m_pArea == nullptr) return bScripted;

    // Ids are collected first and the creatures shared one at a time afterwards; one that can no
    // longer be shared is passed over.
    CListCore<LONG, LONG> lIds;
    m_pArea->GetAllInRange(m_posVertList, m_pos, CAIObjectType(), m_range, m_pArea->m_terrainTableObjects, lIds, FALSE,
                           FALSE);
    const BOOL bHostedSession =
        Hosting();
    POSITION pos = lIds.GetHeadPosition();
    while (pos != nullptr) {
        const LONG nId = lIds.GetNext(pos);
        auto* pSprite = static_cast<CGameSprite*>(
            pGame->m_cObjectArray.Share(nId, CGameObjectArray::SHARE_ONCE | CGameObjectArray::SHARE_CREATURE));
        if (pSprite == nullptr) continue;
        const BOOL bParty = pGame->GetCharacterPortraitNum(nId) != -1 || pGame->IsFamiliar(nId);
        // Entering means standing inside now with the last launch point outside. A creature
        // launched from outside fires once; its launch point is then moved to where it stands, so
        // on the next pass both points are inside and it does not fire again. Creatures outside
        // the party count only if the region's flag admits them.
        BOOL bFires = (bParty || (m_dwFlags & FLAG_ANY_CREATURE) != 0) &&
                      !(bHostedSession && pSprite->m_nActionSync == 1) && IsPointInside(pSprite->m_pos) &&
                      !IsPointInside(pSprite->m_ptLaunch);
        CAIObjectType cCreature;
        if (bFires) {
            pSprite->m_ptLaunch = pSprite->m_pos;
            // The type is copied while the share is held, because Fire runs after the release and
            // must not reach back into the creature.
            cCreature = *pSprite->GetAIType();
        }
        pGame->m_cObjectArray.ReleaseShare(nId, CGameObjectArray::THREAD_ASYNCH, INFINITE);
        if (bFires) Fire(nId, cCreature);
    }
    return TRUE;
}

// Tells the region's own script who entered, then lets the surroundings hear of it. Scripts get
// their triggers through posted messages, not by direct calls.
void CGameTrigger::Fire(LONG nCreatureId, const CAIObjectType& cCreature) {
    Post(new CMessageAddTrigger(m_id, nCreatureId, CAITrigger(TRIGGER_ENTERED, cCreature, 0)));
    // Without the reset flag a trap goes off once: with m_trapped at zero, IsProcessed stops
    // searching for creatures.
    if ((m_dwFlags & FLAG_RESET_TRAP) == 0) m_trapped = 0;
    if (m_pArea == nullptr) return;
    CListCore<LONG, LONG> lHearing;
    m_pArea->GetAllInRangeFromPoint(*GetPos(), CAIObjectType(), GetHearingRange(), GetHearingTerrainTable(), lHearing,
                                    FALSE, FALSE);
    POSITION pos = lHearing.GetHeadPosition();
    while (pos != nullptr) {
        const LONG nId = lHearing.GetNext(pos);
        Post(new CMessageAddTrigger(nId, m_id, CAITrigger(TRIGGER_HEARD_ENTERING, cCreature, 0)));
    }
    // In a network game the party hears it wherever its members stand, as
    // their players may be watching another part of the area.
    CVntGame* pGame = Game();
    if (pGame == nullptr || !NetworkGame()) return;
    for (int nSlot = 0; nSlot < CVNTGAME_MAX_CHARACTERS; nSlot++) {
        const LONG nId = pGame->m_aCharacters[nSlot];
        // Empty party slots are skipped, and so is the creature that walked in.
        if (nId == CGameObjectArray::INVALID_INDEX || nId == nCreatureId) continue;
        Post(new CMessageAddTrigger(nId, m_id, CAITrigger(TRIGGER_HEARD_ENTERING, cCreature, 0)));
    }
}

void CGameTrigger::AIUpdate() {
    if (m_highlightTime > 0) m_highlightTime--;
    ProcessAI();
}

BOOL CGameTrigger::IsOver(const POINT& pt) {
    if ((m_dwFlags & FLAG_DEACTIVATED) != 0) return FALSE;
    CVntGame* pGame = Game();
    if (pGame == nullptr) return FALSE;
    // A proximity region stays out of the mouse's way unless it holds a detected trap and the
    // matching targeting cursor is active. Regions of other kinds answer wherever the point lies
    // inside them.
    if (m_triggerType == KIND_PROXIMITY &&
        (m_trapped == 0 || m_trapDetected == 0 || pGame->m_nTargetingMode != 2 || pGame->m_nTargetingCursor != 36)) {
        return FALSE;
    }
    return IsPointInside(pt) && pGame->GetGroup()->IsPartyLeader();
}

// The script is told of the click before the click is acted on. After that the first matching case
// wins: disarming a detected trap, the base class for other targeting or proximity regions, then
// travel or information. The last two therefore run only with no targeting mode active.
void CGameTrigger::OnActionButton(const POINT& pt) {
    CVntGame* pGame = Game();
    if (pGame == nullptr) return;
    CGameGroup* pGroup = pGame->GetGroup();
    if (pGroup->GetCount() > 0) {
        // The region's script hears who clicked it.
        CAIObjectType cLeader;
        const LONG nLeader = pGroup->GetLeader();
        CGameObject* pLeader = nullptr;
        // If the leader cannot be shared, cLeader keeps its default value and the click is
        // reported all the same.
        if (pGame->m_cObjectArray.GetShare(nLeader, CGameObjectArray::THREAD_ASYNCH, &pLeader, INFINITE) ==
            CGameObjectArray::SUCCESS) {
            cLeader = *static_cast<CGameAIBase*>(pLeader)->GetAIType();
            pGame->m_cObjectArray.ReleaseShare(nLeader, CGameObjectArray::THREAD_ASYNCH, INFINITE);
        }
        Post(new CMessageAddTrigger(m_id, m_id, CAITrigger(TRIGGER_CLICKED, cLeader, 0)));
    }
    AreaObject::ResetLastClick();
    if (pGame->m_nTargetingMode == 2 && pGame->m_nTargetingCursor == KIND_THIEVING && m_triggerType == KIND_PROXIMITY &&
        m_trapped != 0 && m_trapDetected != 0) {
        pGroup->GroupAction(CAIAction(ACTION_REMOVE_TRAP, m_typeAI, 0, 0, 0), TRUE, nullptr);
        AreaObject::EndPendingAction();
        return;
    }
    if (pGame->m_nTargetingMode != 0 || m_triggerType == KIND_PROXIMITY) {
        CGameObject::OnActionButton(pt);
        return;
    }
    if (pGroup->GetCount() == 0) return;
    if (m_triggerType == KIND_TRAVEL) {
        pGroup->GroupAction(CAIAction(ACTION_LEAVE_AREA, CAIObjectType(), m_id, 0, 0), TRUE, nullptr);
        // The party walks to GetPos(), so a region with an alternative point sends it there and
        // not to the centre.
        pGroup->GroupAction(CAIAction(ACTION_MOVE_TO_POINT, *GetPos(), 0, 0), FALSE, nullptr);
        pGroup->SetTravelRegion(m_id);
        // Travel regions take both -1 and 0 as no text; information regions below take only -1, so
        // text number 0 is shown for them.
        if (m_infoText != -1 && m_infoText != 0) ShowTravelText();
    } else if (m_infoText != -1) {
        DisplayText(m_infoText, 10, 5);
    }
}

void CGameTrigger::ShowTravelText() const {
    STR_RES cRes;
    if (!g_pKestraTalvik->m_cTlkTable.Fetch(static_cast<DWORD>(m_infoText), cRes)) return;
    CScreenWorldDoor* pWorld = World();
    if (pWorld != nullptr)
        pWorld->DisplayTextColored(CString(), cRes.szText, COLOR_TRAVEL_NAME, COLOR_TRAVEL_TEXT, -1, FALSE);
}

// Takes over pEffect and deletes it on both paths, so the caller must not touch it after the call.
void CGameTrigger::AddEffect(CGameEffect* pEffect, BYTE /*nList*/, BOOL /*bNoSave*/, LONG /*nDelay*/) {
    if (pEffect == nullptr) return;
    if (pEffect->m_effectId == EFFECT_DETECT_TRAPS && m_trapped != 0 && (m_dwFlags & FLAG_DEACTIVATED) == 0) {
        // A difficulty of 99 can still be found, 100 or more cannot. An already detected trap
        // skips this block, so its trigger and status message are not posted again.
        if (m_trapDetected == 0 && m_trapDetectionDifficulty < 100 && (m_dwFlags & FLAG_TRAP_DETECTABLE) != 0) {
            Post(new CMessageAddTrigger(m_id, m_id, CAITrigger(TRIGGER_TRAP_DETECTED, m_typeAI, 0)));
            // Set before the status message is built, since that message carries the new value.
            m_trapDetected = 1;
            // Every machine learns that the trap was found.
            Post(new CMessageTrapStatus(m_id, m_id, m_dwFlags, m_trapDetected, m_trapped));
        }
        // Also reached for a trap found earlier, so repeated detection renews its highlight.
        if (m_trapDetected != 0) SetHighlightTime(HIGHLIGHT_DETECTED);
    } else {
        AreaObject::TakeSharedEffect(*pEffect, m_id, m_typeAI, m_pArea, GetHearingTerrainTable());
    }
    delete pEffect;
}

void CGameTrigger::SetCursor(LONG nToolTip) {
    CVntGame* pGame = Game();
    if (pGame == nullptr) return;
    // -1 means that no case here applies and the base class chooses. A travel region with no
    // targeting mode shows its own cursor when something is selected and cursor 0 otherwise; a
    // proximity region with a selection falls through to the base class.
    LONG nCursor = -1;
    if ((m_dwFlags & FLAG_DEACTIVATED) == 0) {
        if (pGame->m_nTargetingMode == 0 && m_triggerType != KIND_PROXIMITY) {
            nCursor = AreaObject::AnySelected() ? m_cursorType : 0;
        } else if (pGame->m_nTargetingMode == 0 && !AreaObject::AnySelected()) {
            nCursor = 0;
        } else if (pGame->m_nTargetingMode == 2 && pGame->m_nTargetingCursor == 36 && m_triggerType == KIND_PROXIMITY &&
                   m_trapped != 0 && m_trapDetected != 0) {
            nCursor = 38;
        }
    }
    if (nCursor == -1) {
        CGameObject::SetCursor(nToolTip);
    } else if (g_pKestraTalvik->m_pCursor != nullptr) {
        g_pKestraTalvik->m_pCursor->SetCursor(static_cast<INT>(nCursor), FALSE);
    }
}

// The first match decides: a detected trap under the thieving cursor, then a running highlight,
// then the general setting that shows regions. The first two apply to proximity regions alone.
DWORD CGameTrigger::GetOutlineColor(BOOL bPicked) const {
    CVntGame* pGame = Game();
    if (pGame == nullptr) return COLOR_NONE;
    if (m_triggerType == KIND_PROXIMITY) {
        if (m_trapped != 0 && m_trapDetected != 0 && bPicked && pGame->m_nTargetingMode == 2 &&
            pGame->m_nTargetingCursor == KIND_THIEVING) {
            return COLOR_TARGET;
        }
        if (m_highlightTime >= 1) return COLOR_HIGHLIGHT;
    }
    return pGame->m_bShowRegions ? COLOR_REGION : COLOR_NONE;
}

void CGameTrigger::Render(CGameArea* pArea, CVidMode* pVidMode, INT nSurface) {
    if (pArea == nullptr || pVidMode == nullptr) return;
    const DWORD nColor = GetOutlineColor(pArea->m_iPicked == m_id);
    if (nColor == COLOR_NONE) return;
    // The fill goes down first so that the outline is drawn over it.
    if (AreaObject::FillsOutlines()) RenderOutline(pArea, pVidMode, nSurface, nColor);
    pArea->m_cVantorel.DrawPolygonOutline(m_pPolygon, m_nPolygon, m_rBounds, nColor);
}

void CGameTrigger::RenderOutline(CGameArea* pArea, CVidMode* /*pVidMode*/, INT nSurface, DWORD rgbColor) {
    // Works from the shapes prepared at construction, not from the polygon itself.
    AreaObject::FillOutline(pArea, nSurface, m_outlineRects, m_outline, rgbColor);
}
