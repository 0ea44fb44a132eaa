// The creature update's run on a machine that does not control the
// creature: what did not travel is taken from the copy here, the rest is
// applied, and the copy's walk is only corrected when it heads somewhere
// else than the controller's.
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "KestraTalvik.h"
#include "WinDebug.h"
#include "animations/GameAnimationType.h"
#include "areas/GameArea.h"
#include "areas/SearchBitmap.h"
#include "creatures/GameSprite.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "messages/KestraMessage.h"
#include "messages/MessageAuthority.h"
#include "messages/MessageSprite.h"
#include "objects/GameObjectArray.h"
#include "screens/KestraScreenDoor.h"
#include "script/AIAction.h"
#include "script/AIObjectAccess.h"

#include "PathCells.h"
#include "net/TkPeerLog.h"

namespace {

constexpr SHORT ACTION_LEAVE_FOR_AREA = 110;
constexpr WORD RESOURCE_AREA = 1010;
constexpr int OVERLAY_BITS = 22;
constexpr int LAST_OVERLAY_BIT = 21;

int KindOfBit(int nBit) { return nBit < 3 ? nBit : nBit + 1; }

// The kinds whose change also stops the creature's looping effect sound.
BOOL KindHasSound(int nKind) {
    switch (nKind) {
        case 4:
        case 5:
        case 6:
        case 9:
        case 10:
        case 11:
        case 13:
        case 14:
        case 15:
        case 19:
        case 20:
        case 21:
        case 22:
            return TRUE;
        default:
            return FALSE;
    }
}

using PathCells::CellDistance;
using PathCells::CellOfKey;
using PathCells::CellOfPoint;
using PathCells::PathEnd;

// The name the log gives a creature: its script name, the same on every
// machine.
int NameLength(const CGameSprite* p) { return static_cast<int>(strnlen(p->m_scriptName, sizeof(p->m_scriptName))); }

// The character animation of a race, class and gender; 0 for a creature
// outside the tables, whose animation stays.
WORD CharacterAnimationOf(const CAIObjectType& c) {
    WORD nGender = 0;
    switch (c.m_nGender) {
        case 1:
            nGender = 0;
            break;
        case 2:
            nGender = 0x10;
            break;
        default:
            return 0;
    }
    WORD nRace = 0;
    switch (c.m_nRace) {
        case 1:
            nRace = 0;
            break;
        case 2:
        case 3:
            nRace = 1;
            break;
        case 4:
        case 6:
            nRace = 2;
            break;
        case 5:
            nRace = 3;
            break;
        default:
            return 0;
    }
    WORD nClass = 0;
    switch (c.m_nClass) {
        case 1:
            nClass = 0x200;
            break;
        case 3:
        case 11:
        case 14:
        case 15:
            nClass = 0;
            break;
        case 4:
        case 5:
        case 13:
            nClass = 0x300;
            break;
        case 2:
        case 6:
        case 7:
        case 8:
        case 9:
        case 10:
        case 12:
        case 16:
        case 17:
        case 18:
            nClass = 0x100;
            break;
        default:
            return 0;
    }
    return static_cast<WORD>(0x6000 + nClass + nRace + nGender);
}

// Nobody of the party looks at the visible area any more: the selection
// goes, and the view moves to another area.
void LeaveEmptyVisibleArea(CVntGame& cGame) {
    CGameArea* pVisible = cGame.GetVisibleArea();
    if (pVisible == nullptr || pVisible->m_nCharacters != 0) return;
    cGame.UnselectAll();
    pVisible->m_iPicked = CGameObjectArray::INVALID_INDEX;
    pVisible->m_bPicked = 0;
    pVisible->m_nToolTip = 0;
    pVisible->OnDeactivation();
}

// A move of the creature itself that must not announce it again.
class CNoUpdateScope {
public:
    explicit CNoUpdateScope(CVntGame& cGame) : m_cGame(cGame), m_nKept(cGame.m_bNoSpriteUpdate) {
        cGame.m_bNoSpriteUpdate = 1;
    }
    ~CNoUpdateScope() { m_cGame.m_bNoSpriteUpdate = m_nKept; }
    CNoUpdateScope(const CNoUpdateScope&) = delete;
    CNoUpdateScope& operator=(const CNoUpdateScope&) = delete;

private:
    CVntGame& m_cGame;
    BYTE m_nKept;
};

}  // namespace

void CMessageSpriteUpdate::Run() {
    CGameObject* pObject = CAIObjectAccess::Deny(m_targetId);
    if (pObject == nullptr) return;
    if (pObject->GetObjectType() == CGameObject::TYPE_SPRITE) {
        CGameSprite* pSprite = static_cast<CGameSprite*>(pObject);
        if (!pSprite->IsControlledHere()) {
            FillUntravelled(pSprite);
            // The eyes' overlay goes when its bit is clear, whether or not the
            // overlays travelled.
            SwitchOffEndedOverlays(pSprite, LAST_OVERLAY_BIT);
            if (m_sArea == "NO_AREA") {
                LeaveEveryArea(pSprite);
            } else {
                EnterNamedArea(pSprite);
                if (pSprite->m_pArea != nullptr) Reconcile(pSprite);
                ApplyValues(pSprite);
            }
            // An inventory screen showing the character shows its new state.
            if (g_pKestraTalvik != nullptr) {
                auto* pScreen = dynamic_cast<CKestraScreenDoor*>(g_pKestraTalvik->GetActiveScreen());
                if (pScreen != nullptr) pScreen->OnInventoryChanged(pSprite->GetId());
            }
        }
        // The deactivated byte decides the area lists on every machine.
        pSprite->SetDeactivated(pSprite->GetDeactivated() == 1 ? 1 : 0);
    }
    CAIObjectAccess::ReleaseDeny(m_targetId);
}

void CMessageSpriteUpdate::FillUntravelled(CGameSprite* p) {
    const WORD f = m_nFlags;
    if (!(f & UPDATE_AREA)) m_sArea = p->m_pArea != nullptr ? p->m_pArea->m_resRef.GetResRefString() : "NO_AREA";
    if (!(f & UPDATE_POSITION)) m_pos = p->m_pos;
    if (!(f & UPDATE_SEQUENCE)) m_nSequence = p->m_nSequence;
    if (!(f & UPDATE_FACING)) m_nDirection = p->m_nDirection;
    if (!(f & UPDATE_STATE)) m_nState = p->m_derivedStats.m_generalState;
    if (!(f & UPDATE_HITPOINTS)) {
        m_nHitPoints = p->GetBaseHitPoints();
        m_nMaxHitPoints = p->m_derivedStats.m_nMaxHitPoints;
    }
    if (!(f & UPDATE_PATH)) {
        m_nMoveScale = p->m_animation.m_animation != nullptr ? p->m_animation.GetMoveScale() : 0;
        m_ptDest = p->m_posDest;
        delete[] m_pPath;
        m_pPath = nullptr;
        m_nPath = 0;
        m_nPathStep = 0;
        if (p->m_pArea != nullptr && p->m_pPath != nullptr && p->m_nPath > 0) {
            m_pPath = new LONG[static_cast<size_t>(p->m_nPath)];
            for (SHORT i = 0; i < p->m_nPath; i++) m_pPath[i] = p->m_pPath[i];
            m_nPath = p->m_nPath;
            m_nPathStep = p->m_nPathStep;
        }
    }
}

void CMessageSpriteUpdate::SwitchOffEndedOverlays(CGameSprite* p, int nFirstBit) {
    const int nLast = nFirstBit == LAST_OVERLAY_BIT ? LAST_OVERLAY_BIT : LAST_OVERLAY_BIT - 1;
    for (int nBit = nFirstBit; nBit <= nLast && nBit < OVERLAY_BITS; nBit++) {
        const int nKind = KindOfBit(nBit);
        if (p->GetDisplayState(nKind) == 0 || (m_nOverlayMask & (1u << nBit)) != 0) continue;
        if (KindHasSound(nKind)) p->m_sndOverlay.Stop();
        p->SetDisplayState(nKind, 0);
    }
}

void CMessageSpriteUpdate::LeaveEveryArea(CGameSprite* p) {
    CVntGame* pGame = Game();
    if (pGame == nullptr) return;
    {
        CNoUpdateScope cScope(*pGame);
        // The copy leaves this machine's areas; it is not ended, since its
        // controller may bring it back.
        const LONG bDelete = p->m_bDeleteOnRemove;
        p->m_bDeleteOnRemove = FALSE;
        p->RemoveFromArea();
        p->m_bDeleteOnRemove = bDelete;
    }
    CGameArea* pVisible = pGame->GetVisibleArea();
    if (pVisible == nullptr || pVisible->m_nCharacters != 0) return;
    LeaveEmptyVisibleArea(*pGame);
    // The last loaded area ends up on screen.
    for (CGameArea* pArea : pGame->m_gameAreas) {
        if (pArea == nullptr) continue;
        pGame->m_visibleArea = pArea->m_nAreaIndex;
        pArea->OnActivation();
    }
}

void CMessageSpriteUpdate::EnterNamedArea(CGameSprite* p) {
    CVntGame* pGame = Game();
    if (pGame == nullptr) return;
    const CResRef cName(m_sArea);
    CGameArea* pArea = pGame->GetArea(cName);
    // A fall or a raise on the controller's machine shows here as the dead
    // bit of the state it sends: one reading the log finds when this copy
    // took it.
    const DWORD nWasDead = p->m_derivedStats.m_generalState & CDERIVEDSTATS_STATE_DEAD;
    if (nWasDead != (m_nState & CDERIVEDSTATS_STATE_DEAD)) {
        if (nWasDead == 0) {
            PeerLogOfKind(static_cast<DWORD>(p->GetId()), "Creature %.*s: dead, as its controller has it",
                          NameLength(p), p->m_scriptName);
            // A fall there is a kill whose experience the controller's game
            // may hand the party.
            if (pGame->GetCharacterPortraitNum(p->GetId()) == -1) {
                CMessageAuthority::NoteReward(static_cast<DWORD>(p->m_remotePlayerID), p->GetExperienceValue());
            }
        } else {
            PeerLogOfKind(static_cast<DWORD>(p->GetId()), "Creature %.*s: alive again, as its controller has it",
                          NameLength(p), p->m_scriptName);
        }
    }
    p->m_derivedStats.m_generalState = m_nState;
    if (m_nFlags & UPDATE_STATE2) p->m_derivedStats.m_dwExpansionStateFlags = m_nState2;
    if (m_nFlags & UPDATE_BASE_BYTE) p->BaseStat(CGAMESPRITE_BASESTATS_FADE_STEP) = m_nBaseByte;
    if (m_nFlags & UPDATE_DERIVED_BYTE) p->m_derivedStats.m_nTranslucent = m_nDerivedByte;
    if (m_nFlags & UPDATE_OVERLAYS) SwitchOffEndedOverlays(p, 0);
    if (pArea != nullptr && p->m_pArea == pArea) return;
    if (g_pKestraTalvik == nullptr ||
        g_pKestraTalvik->cDimm.m_cKeyTable.FindKey(cName, RESOURCE_AREA, FALSE) == nullptr) {
        return;
    }
    if (p->m_pArea != nullptr) {
        CAIAction cLeave;
        cLeave.m_nId = ACTION_LEAVE_FOR_AREA;
        cLeave.m_sParam1 = m_sArea;
        cLeave.m_ptParam = m_pos;
        p->ClearActions(0);
        p->m_bInterruptPending = TRUE;
        p->SetCurrAction(cLeave);
        p->ExecuteAction();
        if (CGameArea* pVisible = pGame->GetVisibleArea()) {
            if (pVisible->m_nCharacters == 0 && p->m_pArea != nullptr && p->m_pArea != pVisible) {
                LeaveEmptyVisibleArea(*pGame);
                pGame->m_visibleArea = p->m_pArea->m_nAreaIndex;
                p->m_pArea->OnActivation();
            }
        }
        return;
    }
    const WORD nAnimation = CharacterAnimationOf(*p->GetAIType());
    if (nAnimation != 0) {
        CGameAnimationType* pNew = CGameAnimationType::Create(nAnimation, p->GetColorRangeValues(), 0);
        // An id no factory knows keeps the animation the creature has.
        if (pNew != nullptr) {
            p->BaseStat(CGAMESPRITE_BASESTATS_ANIMATION) = static_cast<BYTE>(nAnimation);
            p->BaseStat(CGAMESPRITE_BASESTATS_ANIMATION + 1) = static_cast<BYTE>(nAnimation >> 8);
            p->m_animation.SetAnimationType(pNew);
        }
    }
    if (pArea == nullptr) pArea = pGame->LoadArea(cName, 255, 0, 0);
    if (pArea == nullptr) return;
    const POINT cCell = CellOfPoint(m_pos);
    POINT cSquare = cCell;
    const BYTE nSpace = p->m_animation.m_animation != nullptr ? p->m_animation.GetPersonalSpace() : 3;
    pArea->m_cSearchBitmap.GetNearestOpenSquare(cSquare, cCell.x, cCell.y, p->GetHearingTerrainTable(), nSpace,
                                                m_nDirection);
    CNoUpdateScope cScope(*pGame);
    p->AddToArea(pArea, POINT{cSquare.x * 16 + 8, cSquare.y * 12 + 6}, 0, CGameObject::LIST_FRONT);
}

void CMessageSpriteUpdate::TakePath(CGameSprite* p) {
    p->m_nDirectionAfterWalk = -1;
    p->JumpToPoint(m_pos.x, m_pos.y, FALSE);
    BYTE nSequence = static_cast<BYTE>(m_nSequence);
    p->SetSequenceFromMessage(&nSequence);
    p->SetSequence(nSequence);
    LONG* pSteps = m_pPath;
    const SHORT nSteps = m_nPath;
    m_pPath = nullptr;
    m_nPath = 0;
    p->m_posDest = m_ptDest;
    if (p->SetPath(pSteps, nSteps)) p->m_nPathStep = m_nPathStep;
    p->UpdateFootstepSound();
}

void CMessageSpriteUpdate::PutWhereSent(CGameSprite* p) {
    p->JumpToPoint(m_pos.x, m_pos.y, FALSE);
    // Where a creature stands is what every machine must agree on: a walk
    // cut short here before its controller's ended is mended by this jump.
    PeerLogOfKind(static_cast<DWORD>(p->GetId()), "Creature %.*s: put at %ld,%ld, facing %d, as its controller has it",
                  NameLength(p), p->m_scriptName, static_cast<long>(p->m_pos.x), static_cast<long>(p->m_pos.y),
                  static_cast<int>(m_nDirection & 0xF));
}

void CMessageSpriteUpdate::Reconcile(CGameSprite* p) {
    const BOOL bAlive = m_nHitPoints >= 1;
    // A path sent with another sequence is a creature still on its way; an
    // empty one sent with the walk is a walk cut where it stands.
    const BOOL bSentPath = (m_nFlags & UPDATE_PATH) != 0;
    const BOOL bSentWalking = bSentPath ? m_nPath > 0 : m_nSequence == CGameAnimationType::SEQ_WALK;
    const BOOL bWalking = p->m_nSequence == CGameAnimationType::SEQ_WALK;
    const POINT cOwnEnd = PathEnd(p->m_pPath, p->m_nPath, p->m_posDest);
    const POINT cSentEnd = PathEnd(m_pPath, m_nPath, m_ptDest);
    const POINT cSentCell = CellOfPoint(m_pos);
    auto ApplySequence = [&] {
        BYTE nSequence = static_cast<BYTE>(m_nSequence);
        p->SetSequenceFromMessage(&nSequence);
        p->SetSequence(nSequence);
    };
    if (!bSentWalking && !bWalking) {
        ApplySequence();
        if (bAlive && CellDistance(CellOfPoint(p->m_pos), cSentCell) >= 2) PutWhereSent(p);
        p->m_nDirectionAfterWalk = -1;
        p->SetDirection(m_nDirection);
    } else if (!bSentWalking) {
        if (bAlive && CellDistance(cOwnEnd, cSentCell) >= 2) {
            // The controller's walk ended short of this one's end (cut by a
            // strike, say): this copy stands where that one stands, rather
            // than walking on from there to its own end.
            p->FreeCurrentPath();
            ApplySequence();
            PutWhereSent(p);
            p->m_nDirectionAfterWalk = -1;
            p->SetDirection(m_nDirection);
        } else {
            // The walk here ends where the controller's did, only later: a
            // facing taken meanwhile would be lost to the walk's last step.
            p->m_nDirectionAfterWalk = static_cast<SHORT>(m_nDirection & 0xF);
            p->m_posAfterWalk = m_pos;
        }
    } else if (!bWalking) {
        if (bAlive && m_nPath > 0 && CellDistance(CellOfPoint(p->m_pos), cSentEnd) >= 2) TakePath(p);
    } else if (bAlive && m_nPath > 0 && CellDistance(cOwnEnd, cSentEnd) >= 2) {
        TakePath(p);
    }
    if (p->m_animation.m_animation != nullptr && p->m_pPath != nullptr &&
        m_nMoveScale != p->m_animation.GetMoveScale()) {
        p->ChangeMoveScale(m_nMoveScale);
    }
}

void CMessageSpriteUpdate::ApplyValues(CGameSprite* p) {
    const WORD f = m_nFlags;
    if (f & UPDATE_HITPOINTS) {
        PeerLogOfKind(static_cast<DWORD>(p->GetId()), "Creature %.*s: hit points %d of %d, as its controller has them",
                      NameLength(p), p->m_scriptName, static_cast<int>(m_nHitPoints),
                      static_cast<int>(m_nMaxHitPoints));
    }
    p->SetBaseHitPoints(m_nHitPoints);
    p->m_derivedStats.m_nMaxHitPoints = m_nMaxHitPoints;
    if (f & UPDATE_DERIVED) {
        CDerivedStats& d = p->m_derivedStats;
        d.m_nArmorClass = m_anDerived[0];
        d.m_nACCrushingMod = m_anDerived[1];
        d.m_nACMissileMod = m_anDerived[2];
        d.m_nACPiercingMod = m_anDerived[3];
        d.m_nACSlashingMod = m_anDerived[4];
    }
    if (f & UPDATE_PORTRAIT_MARK) {
        p->m_nConHPBonus = m_nPortraitMarkValue;
        p->m_bLevelUpPending = m_nPortraitMark;
    }
    if (f & UPDATE_ALLEGIANCE) {
        CAIObjectType cType = *p->GetAIType();
        cType.m_nEA = m_nAllegiance;
        p->SetAITypeAll(cType, FALSE, FALSE);
        p->m_liveType.m_nEA = m_nLiveAllegiance;
        p->m_bNotSelectable = m_bNotSelectable;
    }
    if (f & UPDATE_ICONS) {
        CPtrList& l = p->m_portraitIcons;
        BOOL bSame = l.GetCount() == m_nIcons;
        SHORT i = 0;
        for (POSITION pos = l.GetHeadPosition(); bSame && pos != nullptr; i++) {
            bSame = static_cast<LONG>(reinterpret_cast<intptr_t>(l.GetNext(pos))) == m_pIcons[i];
        }
        if (!bSame) {
            l.RemoveAll();
            for (i = 0; i < m_nIcons; i++) l.AddTail(reinterpret_cast<void*>(static_cast<intptr_t>(m_pIcons[i])));
        }
    }
    // The party's portrait of the creature shows the new state.
    p->m_nPortraitRefresh = 2;
}
