// A creature's construction and destruction, and the small services the
// areas, the effects and the messages ask of it.
#include "creatures/GameSprite.h"
#include "game/GameAccess.h"
#include "projectiles/Projectile.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "KestraBytes.h"
#include "KestraResTypes.h"
#include "KestraTalvik.h"
#include "WinDebug.h"
#include "WinRandom.h"
#include "areas/GameArea.h"
#include "areas/SearchRequest.h"
#include "base/TkReader.h"
#include "creatures/CreatureFile.h"
#include "creatures/Item.h"
#include "creatures/Spell.h"
#include "effects/CreatureLinkTable.h"
#include "effects/GameEffect.h"
#include "game/TimerWorld.h"
#include "game/VntGame.h"
#include "objects/GameObject.h"
#include "objects/GameObjectArray.h"
#include "objects/MoveList.h"
#include "projectiles/Particle.h"
#include "res/TkResHandle.h"
#include "screens/KestraScreenDoor.h"
#include "screens/ScreenStoreDoor.h"

LONG CGameSprite::s_nInStore = 0;

void CSpriteSyncState::FreeArrays() {
    delete[] m_pPath;
    delete[] m_pIcons;
    m_pPath = nullptr;
    m_pIcons = nullptr;
}

void CSpriteSyncState::Reset(BOOL bFull) {
    FreeArrays();
    m_nPath = 0;
    m_nPathStep = 0;
    m_ptDest = {0, 0};
    m_nMoveScale = 0;
    m_nSequence = 0;
    m_pos = {0, 0};
    m_nDirection = 0;
    m_nState = 0;
    // A full update sends every group whatever the record holds, so the hit
    // points last sent stay known to it: the log tells a change of them
    // once, not again with every whole state sent.
    if (!bFull) {
        for (SHORT& n : m_nHitPoints) n = 0;
    }
    for (SHORT& n : m_nStats) n = 0;
    m_nIcons = 0;
    for (BYTE& n : m_nAllegiance) n = 0;
    m_sArea.Empty();
    m_nPortraitMark = 0;
    m_nPortraitMarkValue = 0;
    m_nState2 = 0;
    m_nBaseByte = 0;
    m_nOverlayMask = 0;
    m_nDerivedByte = 0;
    m_bForced = bFull;
}

namespace {

// The cells the effect overlays draw, in the order the creature keeps them.
const char* const OVERLAYS_FIRST[6] = {"SanctuC", "EntangC", "MGoInvC", "ShieldC", "GreaseC", "WebC"};
const char* const OVERLAYS_SECOND[11] = {"GoInvuC", "SoFlamC", "AMShelC", "ORSpheC", "PFNMisC", "CoFearC",
                                         "EShielC", "FiAuraC", "FrAuraC", "IPlaguC", "SShellC"};
const char* const OVERLAYS_PAIRED[3][2] = {{"SoLatC1", "SoLatC2"}, {"GSoLaC1", "GSoLaC2"}, {"SEyesC1", "SEyesC2"}};
const char* const PORTRAIT_ICONS = "STATES";

constexpr DWORD TICKS_PER_DAY = CTimerWorld::TICKS_PER_DAY;
constexpr DWORD TICKS_PER_HOUR = CTimerWorld::TICKS_PER_HOUR;

constexpr DWORD FLAG_SCRIPTS_SUSPENDED = 0x80000000;
// Derived states in which hit points are not given: dead, stone, ice.
constexpr DWORD STATE_DEAD = 0x800;
constexpr DWORD STATE_NO_HIT_POINTS = 0x800 | 0x80 | 0x40;
constexpr WORD ANIMATION_ANIMATES = 0xF000;
constexpr int FOOTSTEP_VOLUME = 50;

DWORD GameTime() {
    CVntGame* pGame = Game();
    return pGame != nullptr ? pGame->m_worldTime.m_gameTime : 0;
}

using KestraBytes::DwordAt;
using KestraBytes::PutDword;
using KestraBytes::PutWord;
using KestraBytes::WordAt;

}  // namespace

CGameSprite::CGameSprite()
    : m_nOrigin(ORIGIN_PLACED),
      m_expiryTime(EXPIRY_NEVER),
      m_nWanderRange(0),
      m_nReturnRange(0),
      m_posRangeCentre{-1, -1},
      m_schedule(SCHEDULE_ALWAYS),
      m_lastAttackerType(255, 255, 255, 255, 255, 255, 255, -1),
      m_palHitEffect(CVidPalette::TYPE_RANGE),
      m_palBlood(CVidPalette::TYPE_RANGE),
      m_pLocalVariables(new CVariableHash(16)) {
    Initialize(0);
}

void CGameSprite::Initialize(WORD nFacing) {
    m_objectType = TYPE_SPRITE;
    m_resRef = CResRef();
    memset(m_baseStats, 0, sizeof(m_baseStats));
    for (CMemorizationLevel*& pLevel : m_memorizationLevels) pLevel = nullptr;

    // Walking.
    m_nLineTotal = 0.0;
    m_nLineDone = 1.0;
    m_nLineDistance = 0;
    m_nLineArc = 0;
    m_fLineAngle = 0.0;
    m_bGlobal = FALSE;
    m_posFixed = m_posStep = m_posStepTarget = m_posLast = m_posLastVisibility = {0, 0};
    m_nSequence = -1;
    m_nDirectionWanted = m_nDirection = static_cast<SHORT>(nFacing & 0xF);
    m_nTurnDelay = 0;
    m_nTurnStep = 0;
    m_pPath = nullptr;
    m_nPath = 0;
    m_nPathStep = 0;
    m_bShortPath = m_bWalkBackwards = m_bNoPath = FALSE;
    m_currentSearchRequest = nullptr;

    // The scripted base's specifiers.
    m_typeAI = CAIObjectType();
    m_liveType = CAIObjectType();
    m_startType = CAIObjectType();

    // The scalar members.
    m_nButtonWord = 0;
    m_nLastPartyCount = 0;
    m_nModalState = 0;
    m_nFootstepCounter = 0;
    m_nFootstepIndex = 0;
    m_nArmorIndex = 0;
    m_nTimesTalkedTo = 0;
    m_bSeen = FALSE;
    for (LONG& n : m_saveCharacterValues) n = 0;
    m_nSaveCharacterWord = 0;
    m_nHappiness = 0;
    m_orderTargetId = CGameObjectArray::INVALID_INDEX;
    m_bSelected = m_bPicked = FALSE;
    m_bCountedInDark = 0;
    m_nTwitches = 0;
    m_nSparkSequences = m_nHitEffectCountdown = m_nSparkColumns = m_nSparksPerColumn = 0;
    // A plain hit keeps the spark counts of the hit before it; before any,
    // none is fixed and one may come at random.
    m_nSparksRandom = 1;
    m_hitEffectFlags = 0;
    m_nHitEffectExtent = 0;
    m_ptHitEffectCentre = {0, 0};
    m_nHitEffectMode = 0;
    m_nFallVelocity = 0;
    m_bVisibilityUpdated = 1;
    m_nDamageFlash = 0;
    m_nFlashTicks = 0;
    m_rgbFlash = 0x1E1EFF;
    m_bFlash = FALSE;
    m_bCountedVisibleEnemy = FALSE;
    m_bCanBeShoved = FALSE;
    m_bPushedAside = FALSE;
    m_cellPushedFrom = {-1, -1};
    m_bPushing = FALSE;
    m_bShareGroupPath = m_bShareGroupPath2 = FALSE;
    m_nSpecialAbility = -1;
    m_nSpecialAbilities = 0;
    m_bActionState = FALSE;
    m_nActionState = 0;
    m_nPendingFrontMoves = m_nPendingBackMoves = 0;
    m_posDest = {-1, -1};
    m_nOrderScriptDelay = 0;
    for (LONG& n : m_anAIWords) n = 0;
    m_pActionObject = nullptr;
    m_pActionResource = nullptr;
    m_pActionTarget = nullptr;
    m_bDamaged = FALSE;
    for (SHORT& n : m_anAICounters) n = 0;
    m_anAICounters[4] = -2;
    m_bGroupOrder = FALSE;
    m_bEvaluateEffects = FALSE;
    m_clearColorEffectsRequested = m_restoreColorsRequested = m_rebuildAnimationRequested = FALSE;
    m_bRemovePending = FALSE;
    m_marker2.Hold(0);
    m_targetId = CGameObjectArray::INVALID_INDEX;
    m_posOrderMarker = {-1, -1};
    m_currentItemSlot = static_cast<BYTE>(CGameSpriteEquipment::SLOT_FIST);
    m_currentItemAbility = 0;
    m_dialog = CResRef();
    m_secondDialog = CResRef();
    m_bNoIdleSequence = 0;
    m_nAttackWord = 0;
    m_bInStore = 0;
    for (BYTE& n : m_animationSoundFlags) n = 0;
    m_nActionWord = 0;
    for (SHORT& n : m_anVoiceCounters) n = 0;
    m_nLastHitPoints = 0x7FFF;
    m_bMoraleBroken = FALSE;
    m_bClearActionsOnLeave = TRUE;
    m_nTalkWait = 0;
    m_talkerId = CGameObjectArray::INVALID_INDEX;
    m_nSpeechCountdown = 0;
    m_nPortraitRefresh = 0;
    m_bLocalControl = TRUE;
    m_bJustSelected = FALSE;
    m_bFrenzy = FALSE;
    m_nBattleCryCountdown = 0;
    m_nConHPBonus = 0;
    m_bConHPBonusNew = TRUE;
    for (LONG& n : m_anActionWords) n = 0;
    m_regenerationTime = m_fatigueTime = GameTime();
    m_bLevelUpPending = FALSE;
    m_bTalkWaitAllowed = 1;
    m_nMessageByte = 0;
    m_bOverrideActive = FALSE;
    m_soundSet = CResRef();
    memset(m_soundSetValues, 0, sizeof(m_soundSetValues));
    m_nActionBarRestore = 0;
    m_nAIWord = 0;
    for (LONG& n : m_reputationIds) n = CGameObjectArray::INVALID_INDEX;
    m_expansionFlags = 0;
    for (LONG& n : m_anFeedbackWords) n = 0;
    m_nEffectPassesPending = 0;
    m_bEffectPassIdle = 1;
    m_bDeleteOnRemove = TRUE;
    m_bLoading = FALSE;
    m_nProjectileFlush = 0;
    m_visualEffectId = CGameObjectArray::INVALID_INDEX;
    m_searchMapState = 0;
    for (LONG& n : m_anEffectWords2) n = 0;

    // Rolls kept for the saving throws and percentages until fresh ones.
    for (BYTE& n : m_saveRolls) n = static_cast<BYTE>(WinRand() % 20 + 1);
    for (BYTE& n : m_percentRolls) n = static_cast<BYTE>(WinRand() % 100);

    memcpy(m_terrainTable, MOVEMENT_TERRAIN_TABLE, sizeof(m_terrainTable));
    memcpy(m_visibleTerrainTable, VISIBLE_TERRAIN_TABLE, sizeof(m_visibleTerrainTable));
    memcpy(m_flyingTerrainTable, VISIBLE_TERRAIN_TABLE, sizeof(m_flyingTerrainTable));

    // Hit effects and body state.
    m_pHitSparks = nullptr;
    m_pHitSparkPoints = nullptr;
    m_nBounces = 3;
    m_nMirrorImages = 0;
    m_bBlur = 0;
    m_bInvisible = 0;
    m_bAnimating = FALSE;

    // Presence by the hour of the game's clock.
    const DWORD nHour = ((GameTime() % TICKS_PER_DAY) / TICKS_PER_HOUR) & 0xFF;
    m_bActiveBySchedule = (m_schedule >> nHour) & 1;
    m_bActive = TRUE;
    m_bPresenceAllowed = TRUE;
}

CGameSprite::CGameSprite(const BYTE* pCreature, DWORD creatureSize, WORD nOrigin, DWORD nExpiry, WORD nWanderRange,
                         WORD nReturnRange, DWORD nSchedule, LONG nCentreX, LONG nCentreY, WORD nFacing,
                         LPCSTR szSource)
    : CGameSprite() {
    m_nDirectionWanted = m_nDirection = static_cast<SHORT>(nFacing & 0xF);
    CVntGame* pGame = Game();
    if (pGame == nullptr || pGame->m_cObjectArray.Add(&m_id, this) != CGameObjectArray::SUCCESS) {
        PlatformLogOnce("%s: the object registry is full; the creature is refused", szSource);
        m_id = CGameObjectArray::INVALID_INDEX;
        return;
    }
    m_nOrigin = nOrigin;
    m_expiryTime = nExpiry;
    m_nWanderRange = nWanderRange;
    m_nReturnRange = nReturnRange;
    m_posRangeCentre = {nCentreX, nCentreY};
    m_schedule = nSchedule;
    const DWORD nHour = ((GameTime() % TICKS_PER_DAY) / TICKS_PER_HOUR) & 0xFF;
    m_bActiveBySchedule = (m_schedule >> nHour) & 1;
    m_vcPortraitIcons.SetResRef(CResRef(PORTRAIT_ICONS), FALSE, TRUE);

    if (!BuildFromFile(pCreature, creatureSize, nFacing, szSource)) {
        // Refused data leaves the creature unregistered for its site to
        // delete, as a refusal of the registry does.
        BYTE nResult;
        do {
            nResult = pGame->m_cObjectArray.Delete(m_id, CGameObjectArray::THREAD_ASYNCH, nullptr, INFINITE);
        } while (nResult == CGameObjectArray::SHARED);
        m_id = CGameObjectArray::INVALID_INDEX;
    }
}

void CGameSprite::BindOverlayCells() {
    if (m_pOverlayCells != nullptr) return;
    m_pOverlayCells = std::make_unique<CVidCell[]>(6 + 11 + 2 * 3);
    CVidCell* pCell = m_pOverlayCells.get();
    for (size_t i = 0; i < 6; i++) {
        m_overlaysFirst[i].m_pvc = pCell++;
        m_overlaysFirst[i].m_pvc->SetResRef(CResRef(OVERLAYS_FIRST[i]), FALSE, TRUE);
    }
    for (size_t i = 0; i < 11; i++) {
        m_overlaysSecond[i].m_pvc = pCell++;
        m_overlaysSecond[i].m_pvc->SetResRef(CResRef(OVERLAYS_SECOND[i]), FALSE, TRUE);
    }
    for (size_t i = 0; i < 3; i++) {
        m_overlaysPaired[i].m_pvcFront = pCell++;
        m_overlaysPaired[i].m_pvcBack = pCell++;
        m_overlaysPaired[i].m_pvcFront->SetResRef(CResRef(OVERLAYS_PAIRED[i][0]), FALSE, TRUE);
        m_overlaysPaired[i].m_pvcBack->SetResRef(CResRef(OVERLAYS_PAIRED[i][1]), FALSE, TRUE);
    }
}

BOOL CGameSprite::AnyOverlayOn() const {
    for (const CSpriteOverlay& o : m_overlaysFirst) {
        if (o.m_bOn) return TRUE;
    }
    for (const CSpriteOverlay& o : m_overlaysSecond) {
        if (o.m_bOn) return TRUE;
    }
    for (const CSpriteOverlayPair& o : m_overlaysPaired) {
        if (o.m_bOn) return TRUE;
    }
    return FALSE;
}

BOOL CGameSprite::BuildFromFile(const BYTE* pCreature, DWORD creatureSize, WORD nFacing, LPCSTR szSource) {
    if (!Unmarshal(pCreature, creatureSize, nFacing, szSource)) return FALSE;
    LoadScripts();
    FetchName();
    PreloadVoiceStrings();

    m_sndFootsteps[0].SetVolume(FOOTSTEP_VOLUME);
    m_sndFootsteps[1].SetVolume(FOOTSTEP_VOLUME);
    m_sndArmor[0].SetVolume(FOOTSTEP_VOLUME);
    m_nArmorIndex = 0;
    const WORD nAnimation = WordAt(m_baseStats + (CGAMESPRITE_BASESTATS_ANIMATION - 8));
    m_bAnimating = (nAnimation & ANIMATION_ANIMATES) != 0;
    m_orderTargetId = CGameObjectArray::INVALID_INDEX;
    m_bEvaluateEffects = TRUE;
    m_currentItemSlot = m_equipment.m_selectedWeapon;
    m_currentItemAbility = static_cast<BYTE>(m_equipment.m_selectedWeaponAbility);
    SetSequence(SEQ_TURN);
    ApplyStateAppearance();
    m_bLocalControl = IsControlledHere();
    BYTE* pFlags = m_baseStats + (CGAMESPRITE_BASESTATS_FLAGS - 8);
    PutDword(pFlags, DwordAt(pFlags) & ~FLAG_SCRIPTS_SUSPENDED);
    ApplyConstitutionBonus();
    CVntGame* pGame = Game();
    LoadAnimationSounds(pGame != nullptr ? &pGame->m_soundsIni : nullptr);
    return TRUE;
}

// The hit points a constitution gives are added once and kept apart, so
// that the file always stores the creature without them. A constitution
// that takes hit points away is taken from the current ones as well as from
// the maximum: the writer gave them back to both, and a read that left the
// current ones would raise them past the maximum at every save and load.
void CGameSprite::ApplyConstitutionBonus() {
    CVntGame* pGame = Game();
    const LONG nBonus = pGame != nullptr ? pGame->m_cRuleTables.GetConHPBonusTotal(
                                               m_typeAI, m_derivedStats, static_cast<BYTE>(m_derivedStats.m_nCON))
                                         : 0;
    BYTE* pHitPoints = m_baseStats + (CGAMESPRITE_BASESTATS_HITPOINTS - 8);
    BYTE* pMaxHitPoints = m_baseStats + (CGAMESPRITE_BASESTATS_MAX_HITPOINTS - 8);
    const LONG nDiff = nBonus - m_nConHPBonus;
    const BOOL bHelpless = (m_derivedStats.m_generalState & STATE_NO_HIT_POINTS) != 0;
    const LONG nHitPoints = static_cast<SHORT>(WordAt(pHitPoints));
    if (nDiff > 0) {
        PutWord(pHitPoints, bHelpless ? 0 : static_cast<WORD>(nHitPoints + nDiff));
    } else if (nDiff < 0) {
        // As with a constitution that falls in play, the constitution alone
        // kills nobody: a creature that has hit points keeps at least one.
        const LONG nLess = nHitPoints + nDiff;
        PutWord(pHitPoints, static_cast<WORD>(!bHelpless && nHitPoints > 0 && nLess < 1 ? 1 : nLess));
    }
    if (nDiff != 0) {
        m_derivedStats.m_nMaxHitPoints = static_cast<SHORT>(m_derivedStats.m_nMaxHitPoints + nDiff);
        PutWord(pMaxHitPoints, static_cast<WORD>(static_cast<SHORT>(WordAt(pMaxHitPoints)) + nDiff));
    }
    m_nConHPBonus = nBonus;
    m_bConHPBonusNew = FALSE;
    const SHORT nLevel = m_derivedStats.GetAverageLevel(m_typeAI.GetClass());
    if (m_derivedStats.m_nMaxHitPoints <= nLevel) m_derivedStats.m_nMaxHitPoints = nLevel;
    if (static_cast<SHORT>(WordAt(pHitPoints)) <= 0 && (m_derivedStats.m_generalState & STATE_NO_HIT_POINTS) == 0) {
        BYTE* pState = m_baseStats + (CGAMESPRITE_BASESTATS_STATE - 8);
        PutDword(pState, DwordAt(pState) | STATE_DEAD);
        m_derivedStats.m_generalState |= STATE_DEAD;
    }
}

CGameSprite* CGameSprite::CreateFromResource(const CResRef& cName, WORD nOrigin, DWORD nExpiry, WORD nWanderRange,
                                             WORD nReturnRange, DWORD nSchedule, LONG nCentreX, LONG nCentreY,
                                             WORD nFacing) {
    CResHandleCRE cHolder;
    cHolder.SetResRef(cName, FALSE, FALSE);
    const BYTE* pData = cHolder.Demand();
    CGameSprite* pSprite = nullptr;
    CCreatureFileLayout cLayout;
    CString sWhy;
    if (pData != nullptr && !cLayout.Read(pData, cHolder.GetRes()->GetResSizeActual(), sWhy)) {
        // Checked here, so that the refusal names the file.
        PlatformLog("Creature file %s: the file %s; the creature is refused",
                    static_cast<LPCSTR>(cName.GetResRefString()), static_cast<LPCSTR>(sWhy));
    } else if (pData != nullptr) {
        // What the construction refuses or stands in for is told under the
        // file's name.
        const CString sSource = "Creature file " + cName.GetResRefString() + ".CRE";
        pSprite = new CGameSprite(pData, cHolder.GetRes()->GetResSizeActual(), nOrigin, nExpiry, nWanderRange,
                                  nReturnRange, nSchedule, nCentreX, nCentreY, nFacing, sSource);
    }
    cHolder.Release();
    if (pSprite != nullptr && pSprite->m_id == CGameObjectArray::INVALID_INDEX) {
        delete pSprite;
        pSprite = nullptr;
    }
    if (pSprite != nullptr) pSprite->SetResRef(cName);
    return pSprite;
}

CGameSprite::~CGameSprite() {
    while (!m_particles.IsEmpty()) delete m_particles.RemoveHead();
    m_equippedEffects.ClearAll();
    m_timedEffects.ClearAll();
    while (!m_persistentEffects.IsEmpty()) delete m_persistentEffects.RemoveHead();
    delete[] m_pPath;
    m_pPath = nullptr;
    delete m_pCurrentProjectile;
    m_pCurrentProjectile = nullptr;
    while (!m_queuedPaths.IsEmpty()) delete[] static_cast<LONG*>(m_queuedPaths.RemoveHead());
    m_queuedPathLengths.RemoveAll();
    if (m_currentSearchRequest != nullptr) {
        CVntGame* pGame = Game();
        if (pGame != nullptr) {
            pGame->AbandonSearchRequest(m_currentSearchRequest);
        } else {
            delete m_currentSearchRequest;
        }
        m_currentSearchRequest = nullptr;
    }
    delete m_pActionObject;
    m_pActionObject = nullptr;
    delete m_pCurrentSpell;
    m_pCurrentSpell = nullptr;
    delete[] m_pHitSparks;
    delete[] m_pHitSparkPoints;
    delete m_pActionResource;
    m_pActionResource = nullptr;
    m_pActionTarget = nullptr;
    delete m_pLocalVariables;
    m_pLocalVariables = nullptr;
    ClearData(FALSE);
    ClearSpells();
}

void CGameSprite::ClearData(BOOL bUnequip) {
    ClearSpells();
    m_equipment.m_pOwner = this;
    m_equipment.ClearAll(bUnequip);
    memset(m_baseStats, 0, sizeof(m_baseStats));
    m_timedEffects.ClearAll();
    m_equippedEffects.ClearAll();
}

// Only a creature the game keeps may wait outside every area: one kept with
// its area would be lost when that area is saved without it.
void CGameSprite::MoveGlobalToArea(const CResRef& cArea, const POINT& ptWanted) {
    CVntGame* pGame = Game();
    if (!m_bGlobal || pGame == nullptr) return;
    if (m_pArea != nullptr && m_pArea->m_resRef.IsNotEqual(cArea) && m_bSelected) {
        Unselect();
        pGame->UpdateActionBar();
    }
    // The newest move wins: an earlier one still waiting for its area would
    // otherwise pull the creature away again when that area loads.
    CMoveList& lWaiting = pGame->m_lstTransitionQueue2;
    for (POSITION pos = lWaiting.GetHeadPosition(); pos != nullptr;) {
        const POSITION posEntry = pos;
        CMoveListEntry* pWaiting = static_cast<CMoveListEntry*>(lWaiting.GetNext(pos));
        if (pWaiting->m_spriteId != m_id) continue;
        lWaiting.RemoveAt(posEntry);
        delete pWaiting;
    }
    CGameArea* pArea = m_pArea != nullptr && !m_pArea->m_resRef.IsNotEqual(cArea) ? m_pArea : pGame->GetArea(cArea);
    if (pArea != nullptr) {
        // The point may come from another player: it is kept on the map.
        EnterAreaAt(pArea, ClampToArea(pArea, ptWanted), m_nDirection);
        return;
    }
    const POINT pt = ptWanted;
    // Its summons and the creatures it turned do not wait with it.
    GetCreatureLinkTable()->RemoveLinksOwnedBy(m_id);
    RemoveFromArea();
    CMoveListEntry* pEntry = new CMoveListEntry();
    pEntry->m_spriteId = m_id;
    pEntry->m_area = cArea;
    pEntry->m_ptDest = pt;
    pEntry->m_nFace = static_cast<BYTE>(m_nDirection);
    lWaiting.AddEntry(pEntry);
}

// Leaving with the leave-screen flag (a rest, a dialog) takes the player who
// controls the creature out of the store screen too, when it is that
// screen's customer: a creature that was in no store leaves nothing, and one
// handed to this machine from a player who left the session does not end
// the visit of another customer here.
void CGameSprite::SetInStore(BYTE bInStore, BYTE bLeaveScreen) {
    if (!m_bInStore && bInStore) s_nInStore++;
    if (m_bInStore && !bInStore) {
        s_nInStore--;
        if (bLeaveScreen && IsControlledHere() && g_pKestraTalvik != nullptr) {
            auto* pStore = dynamic_cast<CScreenStoreDoor*>(g_pKestraTalvik->GetScreen(KESTRA_SCREEN_STORE));
            if (pStore != nullptr && pStore->GetCustomerId() == m_id) pStore->CloseStore();
        }
    }
    CVntGame* pGame = Game();
    const LONG nMembers = pGame != nullptr ? pGame->m_nCharacters : 0;
    if (s_nInStore > nMembers) s_nInStore = nMembers;
    if (s_nInStore < 0) s_nInStore = 0;
    m_bInStore = bInStore;
}

void CGameSprite::SetResRef(const CResRef& cName) {
    CString s = cName.GetResRefString();
    s.MakeUpper();
    m_resRef = CResRef(s);
}

// ---- What the scripted base asks of a creature ----

namespace {

constexpr SHORT ACTION_SEE_INVISIBLE[] = {8, 137, 198};
constexpr BYTE EA_ALLY_CUTOFF = 30;
constexpr DWORD STATE_INVISIBLE = 0x10;
constexpr DWORD STATE_LYING_IN_PLACE = 0x1;

}  // namespace

BOOL CGameSprite::IsOver(const POINT& pt) {
    if (!m_bActiveBySchedule || !m_bActive || !m_bPresenceAllowed || !IsAlive() || GetDeactivated() != 0) return FALSE;
    if (m_typeAI.m_nEA > EA_ALLY_CUTOFF && m_bInvisible && (m_derivedStats.m_generalState & STATE_INVISIBLE) != 0) {
        return FALSE;
    }
    if (m_animation.m_animation == nullptr) return FALSE;
    const RECT& r = m_animation.GetSelectionRect();
    const LONG x = pt.x - m_pos.x;
    const LONG y = pt.y - m_pos.y;
    if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return TRUE;
    // The selection rectangle lies round the feet, and a standing figure
    // rises far above it: a player points at the figure, where it is drawn.
    // The clear pixels of its frame are not the figure: a click there goes
    // to what lies behind. One that hides (in the ground) or that the party
    // does not see is not drawn.
    if (!m_animation.IsShown() || !IsDrawnIn(m_pArea)) return FALSE;
    return IsFigureDrawnAt(pt);
}

// The drag rectangle grows by a pixel to the right and down, so a rectangle
// that ends on the creature's edge still takes it.
BOOL CGameSprite::IsInRect(const RECT& rect) {
    if (m_animation.m_animation == nullptr) return FALSE;
    const RECT& r = m_animation.GetSelectionRect();
    const LONG nLeft = std::max(rect.left, r.left + m_pos.x);
    const LONG nTop = std::max(rect.top, r.top + m_pos.y);
    const LONG nRight = std::min(rect.right + 1, r.right + m_pos.x);
    const LONG nBottom = std::min(rect.bottom + 1, r.bottom + m_pos.y);
    return nLeft < nRight && nTop < nBottom;
}

BOOL CGameSprite::IsInArea() {
    const BOOL bListed = m_listType == LIST_FRONT || (m_derivedStats.m_generalState & STATE_LYING_IN_PLACE) != 0;
    return bListed && m_pArea != nullptr && m_pos.x >= 0 && m_pos.y >= 0;
}

BOOL CGameSprite::CanSeeInvisible() {
    for (SHORT nId : ACTION_SEE_INVISIBLE) {
        if (m_currAction.m_nId == nId) return TRUE;
    }
    return m_derivedStats.m_bSeeInvisible != 0;
}

void CGameSprite::SetAITypeAll(const CAIObjectType& cType, BOOL bLive, BOOL bStart) {
    m_typeAI = cType;
    if (bLive) m_liveType = cType;
    if (bStart) m_startType = cType;
}

void CGameSprite::SyncGeneral() {
    m_typeAI.m_nGeneral = m_liveType.m_nGeneral;
    m_startType.m_nGeneral = m_liveType.m_nGeneral;
}

void CGameSprite::ResetAIType() {
    const BYTE nGeneral = m_liveType.m_nGeneral;
    m_typeAI = m_startType;
    m_liveType = m_startType;
    m_liveType.m_nGeneral = nGeneral;
}

// ---- The base statistics as other subsystems read them ----

SHORT CGameSprite::GetBaseHitPoints() const {
    return static_cast<SHORT>(WordAt(m_baseStats + (CGAMESPRITE_BASESTATS_HITPOINTS - 8)));
}

void CGameSprite::SetBaseHitPoints(SHORT nHitPoints) {
    PutWord(m_baseStats + (CGAMESPRITE_BASESTATS_HITPOINTS - 8), static_cast<WORD>(nHitPoints));
}

DWORD CGameSprite::GetBaseFlags() const { return DwordAt(m_baseStats + (CGAMESPRITE_BASESTATS_FLAGS - 8)); }

DWORD CGameSprite::GetBaseState() const { return DwordAt(m_baseStats + (CGAMESPRITE_BASESTATS_STATE - 8)); }

void CGameSprite::SetBaseState(DWORD nState) { memcpy(&BaseStat(CGAMESPRITE_BASESTATS_STATE), &nState, 4); }

WORD CGameSprite::GetBaseReputation() const { return WordAt(m_baseStats + (CGAMESPRITE_BASESTATS_REPUTATION - 8)); }

BYTE CGameSprite::GetMorale() const { return m_baseStats[CGAMESPRITE_BASESTATS_MORALE - 8]; }

