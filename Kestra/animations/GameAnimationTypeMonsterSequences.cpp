/*
 * Plays a monster whose pictures lie in one west and east pair of cells per action. The
 * constructor copies the id's look into the members, binds the pairs with the walk showing and
 * only then applies the facing. After that SetSequence points the current west and east cells at
 * another action's pair and leaves the start to StartSequence, while the name and sound queries
 * answer from the id and the copied look.
 */
#include "animations/GameAnimationTypeMonsterSequences.h"

#include "base/TkAssert.h"

const char CGameAnimationTypeMonsterSequences::DRAGON_FOOTSTEP[] = "DRAGON12";

CGameAnimationTypeMonsterSequences::CGameAnimationTypeMonsterSequences(WORD nAnimationId, const BYTE*,
                                                                       SHORT nFacing)
    : CGameAnimationTypeCells(nAnimationId, 8, MIRROR_THRESHOLD), m_bDetectedByInfravision(TRUE), m_bFootsteps(TRUE) {
    CMonsterSequencesLook cLook;
    MonsterSequencesLookOf(nAnimationId, cLook);
    m_resRef = cLook.m_sResRef;
    m_moveScaleDefault = cLook.m_nMoveScaleDefault;
    m_moveScale = cLook.m_nMoveScale;
    m_selectionRect = cLook.m_rSelection;
    m_colorBlood = cLook.m_nColorBlood;
    m_colorChunks = cLook.m_nColorChunks;
    m_footstepInterval = cLook.m_nFootstepInterval;
    m_fallSound = cLook.m_szFallSound;
    m_personalSpace = cLook.m_nPersonalSpace;
    m_bDetectedByInfravision = cLook.m_bInfravision;
    m_bFootsteps = cLook.m_bFootsteps;
    m_bEastFiles = cLook.m_bEastFiles;
    m_bUsesColorRanges = FALSE;

    // Until the first sequence the walk shows.
    UsePairs(m_bodyCells, MONSTER_ACTIONS, MonsterActionSuffix, ACTION_WK);
    CGameAnimationTypeMonsterSequences::SetDirection(nFacing);
}

CGameAnimationTypeMonsterSequences::~CGameAnimationTypeMonsterSequences() {}

int CGameAnimationTypeMonsterSequences::BodyCells(CVidCell** apCells) {
    return PairedCells(m_bodyCells, MONSTER_ACTIONS, apCells);
}

CVidPalette* CGameAnimationTypeMonsterSequences::GetPalette(BYTE nLayer) {
    // The result is dropped: the call is made for its check of the code alone, and the answer is
    // null for every layer.
    IsLayerCode(nLayer, "a palette");
    return nullptr;
}

CString CGameAnimationTypeMonsterSequences::GetAnimationResRef(BYTE nLayer) {
    if (!IsLayerCode(nLayer, "a resource name") || nLayer != LAYER_BODY) return CString();
    const int nLow = m_animationID & 0xF;
    const int nVariant = m_animationID & 0xF0;
    switch (m_animationID & 0xF00) {
        // The low digit picks the name: 0xE200 gives the prefix with "0", 0xE201 with "1", 0xE218
        // the bare prefix, and 0xE248 an empty name.
        case 0x200:
            if (nLow == 0) return m_resRef + "0";
            if (nLow == 1) return m_resRef + "1";
            if (nLow == 8) return nVariant >= 0x10 && nVariant <= 0x30 ? m_resRef : CString();
            return m_resRef;
        // Variants 0x30 and 0x40 are taken out first, so 0xEB30 keeps the bare prefix where 0xEB20
        // gets "0" added.
        case 0xB00:
            if (nVariant == 0x30 || nVariant == 0x40) return m_resRef;
            return nLow == 0 ? m_resRef + "0" : m_resRef;
        default:
            return m_resRef;
    }
}

std::optional<CString> CGameAnimationTypeMonsterSequences::GetFootstepSound(SHORT nTerrainCode) {
    // The dragon's own footstep, a full eight-letter name.
    if (m_animationID == DRAGON_ID) return CString(DRAGON_FOOTSTEP);
    // Comes after the dragon, whose own name is returned whatever this flag says.
    if (!m_bFootsteps) return std::nullopt;
    return TerrainFootstepSound(nTerrainCode);
}

SHORT CGameAnimationTypeMonsterSequences::SetSequence(SHORT nSequence) {
    if (!IsKnownSequence(nSequence)) return SEQ_READY;
    SHORT nReturned = nSequence;
    // MonsterActionOf may put another sequence into nReturned, so the random flag and the start
    // below go by nReturned and not by the request. ACTION_UNCHANGED leaves the present pair
    // showing.
    const int nAction = MonsterActionOf(m_animationID, nSequence, nReturned);
    if (nAction != ACTION_UNCHANGED) {
        m_currentVidCellWest = &WestCell(nAction);
        m_currentVidCellEast = &EastCell(nAction);
    }
    const BOOL bRandom = nReturned == SEQ_TURN || nReturned == SEQ_READY;
    return StartSequence(nReturned, bRandom, FALSE);
}
