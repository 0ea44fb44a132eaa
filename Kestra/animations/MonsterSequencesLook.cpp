/*
 * Answers from a monster's id which action a sequence shows, what that action's file suffix is and
 * which figures the monster is set up with. The low four bits of the id say which optional action
 * files exist, and the bits above them pick a row of one constant table, apart from two sub-ids
 * that need all twelve bits. MonsterActionOf turns a sequence into an action, asking
 * HasMonsterAction before it settles on an optional one. MonsterSequencesLookOf works apart from
 * these and fills a look from the table or from the defaults of the id's group. Nothing here keeps
 * state between calls.
 */
#include "animations/MonsterSequencesLook.h"

#include "animations/GameAnimationType.h"

namespace {

// Must stay in the order of EMonsterAction, whose values are the index: ACTION_GU is 7 and finds
// "Gu". An entry left out would shift those after it and leave a null pointer in the last place.
const char* const SUFFIXES[MONSTER_ACTIONS] = {"A1", "A2", "A3", "A4", "De", "GH", "Sl",
                                               "Gu", "Sp", "Ca", "Sc", "Sd", "Tw", "Wk"};

// The rows of ROWS fill this by position, so a field added or moved here has to be added or moved
// in every row too.
struct SRow {
    WORD nSubId;
    const char* szResRef;
    BYTE nMoveScale;
    // Half the size of the selection rectangle, which lies evenly around the origin: 24 and 18
    // become {-24, -18, 24, 18}.
    SHORT nHalfWidth, nHalfHeight;
    BYTE nBlood, nChunks;
    LONG nFootstepInterval;
    BYTE nSpace;
    bool bInfravision;
    bool bFootsteps;
};

// Short names for the last two columns of ROWS, infravision first and footsteps second: YES, NO is
// a monster seen by infravision that has no footsteps.
constexpr bool YES = true;
constexpr bool NO = false;

// Keyed by id & 0xFF0; 0xB51 and 0xB52 by id & 0xFFF.
const SRow ROWS[] = {
    {0x000, "MBET", 7, 24, 18, 51, 0, 5, 3, YES, NO},    {0x010, "MBBM", 7, 16, 12, 51, 0, 5, 3, YES, NO},
    {0x020, "MBBR", 7, 16, 12, 51, 0, 5, 3, YES, NO},    {0x030, "MBFI", 7, 16, 12, 51, 0, 5, 3, YES, NO},
    {0x040, "MBRH", 7, 64, 48, 51, 255, 5, 7, YES, NO},  {0x050, "MREM", 7, 64, 48, 51, 255, 14, 5, YES, NO},
    {0x100, "MCYC", 7, 48, 36, 47, 255, 15, 5, YES, YES}, {0x110, "METN", 7, 48, 36, 47, 255, 10, 5, YES, YES},
    {0x130, "MGFR", 7, 48, 36, 47, 255, 15, 5, YES, YES}, {0x140, "MGVE", 7, 36, 24, 47, 255, 10, 5, YES, YES},
    {0x210, "MELE", 7, 36, 24, 34, 255, 10, 3, NO, YES},  {0x220, "MELF", 7, 36, 24, 34, 255, 10, 3, YES, YES},
    {0x230, "MELW", 7, 36, 24, 34, 255, 10, 3, NO, YES},  {0x240, "MHAR", 7, 24, 18, 47, 255, 10, 3, YES, NO},
    {0x250, "MWWE", 7, 36, 24, 31, 255, 10, 3, YES, NO},  {0x300, "MGH2", 7, 16, 12, 63, 0, 9, 3, NO, YES},
    {0x310, "MGH3", 7, 16, 12, 63, 0, 9, 3, NO, YES},     {0x320, "MWIG", 7, 16, 12, 65, 0, 9, 3, NO, YES},
    {0x330, "MZO2", 3, 16, 12, 63, 0, 12, 3, NO, YES},    {0x340, "MZO3", 3, 16, 12, 63, 0, 12, 3, NO, YES},
    {0x350, "MWI2", 7, 16, 12, 65, 0, 9, 3, NO, YES},     {0x360, "MWI3", 7, 16, 12, 65, 0, 9, 3, NO, YES},
    {0x380, "MMUM", 4, 16, 12, 63, 0, 12, 3, NO, YES},    {0x390, "MHIS", 4, 16, 12, 47, 0, 12, 3, NO, YES},
    {0x3A0, "MDRD", 4, 24, 18, 47, 0, 14, 3, NO, YES},    {0x3B0, "MWAV", 4, 16, 12, 63, 0, 12, 3, NO, NO},
    {0x400, "MGO1", 7, 16, 12, 66, 0, 8, 3, YES, YES},    {0x410, "MGO2", 7, 16, 12, 66, 0, 8, 3, YES, YES},
    {0x420, "MGO3", 7, 16, 12, 66, 0, 8, 3, YES, YES},    {0x430, "MGO4", 7, 16, 12, 66, 0, 8, 3, YES, YES},
    {0x440, "MSVI", 7, 16, 12, 47, 0, 7, 3, YES, YES},    {0x450, "MSV2", 7, 16, 12, 47, 0, 7, 3, YES, YES},
    {0x510, "MGIR", 7, 36, 24, 24, 255, 10, 3, NO, YES},  {0x520, "MGIC", 7, 36, 24, 31, 255, 10, 5, NO, YES},
    {0x620, "MSKB", 7, 24, 18, 63, 255, 12, 3, NO, YES},  {0x700, "MMIN", 7, 24, 18, 47, 0, 8, 3, YES, YES},
    {0x710, "MTRO", 7, 24, 18, 66, 0, 9, 3, YES, YES},    {0x720, "MTIC", 7, 24, 18, 56, 0, 10, 3, YES, YES},
    {0x730, "MTSN", 7, 24, 18, 56, 0, 10, 3, YES, YES},   {0x750, "MUMB", 7, 24, 18, 65, 255, 9, 3, YES, YES},
    {0x760, "MYET", 7, 24, 18, 47, 255, 8, 3, YES, YES},  {0x770, "MBA4", 7, 16, 12, 47, 255, 8, 3, YES, YES},
    {0x780, "MBA5", 7, 16, 12, 47, 255, 8, 3, YES, YES},  {0x790, "MBA6", 7, 16, 12, 47, 255, 8, 3, YES, YES},
    {0x7A0, "MBAI", 7, 24, 18, 47, 255, 8, 3, YES, YES},  {0x7E0, "MSCR", 7, 24, 18, 47, 255, 9, 3, YES, YES},
    {0x7F0, "MUM2", 7, 24, 18, 65, 255, 8, 3, YES, YES},  {0x810, "MOR1", 7, 16, 12, 47, 0, 9, 3, YES, YES},
    {0x820, "MOR2", 7, 16, 12, 47, 0, 9, 3, YES, YES},    {0x830, "MOR3", 7, 16, 12, 47, 0, 9, 3, YES, YES},
    {0x840, "MOR4", 7, 16, 12, 47, 0, 9, 3, YES, YES},    {0x850, "MOR5", 7, 16, 12, 47, 0, 9, 3, YES, YES},
    {0x860, "MNO1", 7, 24, 18, 47, 0, 9, 3, YES, YES},    {0x870, "MNO2", 7, 24, 18, 47, 0, 9, 3, YES, YES},
    {0x880, "MNO3", 7, 24, 18, 47, 255, 10, 3, YES, YES}, {0x890, "MLI3", 7, 36, 24, 37, 255, 9, 5, YES, YES},
    {0x8A0, "MYU3", 7, 16, 12, 47, 0, 5, 3, YES, NO},     {0x900, "MSH1", 7, 16, 12, 66, 255, 5, 3, NO, NO},
    {0x910, "MSH2", 7, 16, 12, 66, 255, 5, 3, NO, NO},    {0x920, "MGHO", 7, 16, 12, 63, 255, 5, 3, NO, NO},
    {0xA20, "MCRD", 7, 24, 18, 37, 255, 5, 3, YES, NO},   {0xB00, "MANI", 7, 24, 18, 27, 255, 10, 3, NO, YES},
    {0xB10, "MAN2", 7, 24, 18, 27, 255, 10, 3, NO, YES},  {0xB20, "MAN3", 7, 24, 18, 27, 255, 10, 3, NO, YES},
    {0xB30, "MBE1", 7, 36, 24, 47, 255, 9, 3, YES, YES},  {0xB40, "MBE2", 7, 16, 12, 47, 255, 8, 3, YES, YES},
    {0xB51, "MSEE", 5, 16, 12, 47, 0, 9, 3, YES, YES},    {0xB52, "MFIR", 7, 24, 18, 47, 0, 5, 3, YES, YES},
    {0xB60, "MLIC", 5, 16, 12, 63, 255, 9, 3, NO, YES},   {0xB70, "MLER", 5, 16, 12, 66, 255, 9, 3, NO, YES},
    {0xB80, "MMAN", 7, 24, 18, 47, 0, 5, 3, YES, YES},    {0xB90, "MMYC", 7, 24, 18, 47, 255, 5, 3, NO, NO},
    {0xBA0, "MMY2", 7, 24, 18, 58, 255, 5, 3, NO, NO},    {0xBB0, "MSHR", 0, 24, 18, 46, 255, 5, 3, NO, NO},
    {0xBC0, "MTAN", 7, 24, 18, 47, 255, 5, 3, YES, NO},   {0xBD0, "MSAL", 7, 16, 12, 47, 0, 5, 3, YES, NO},
    {0xBE0, "MSA2", 7, 16, 12, 56, 0, 5, 3, NO, NO},      {0xBF0, "MARU", 7, 16, 12, 47, 0, 8, 3, YES, YES},
    {0xC00, "MWDR", 9, 72, 48, 47, 0, 9, 7, YES, YES},    {0xC10, "MCHY", 0, 16, 12, 47, 0, 9, 3, YES, YES},
    {0xD00, "MCOR", 7, 24, 18, 47, 255, 8, 3, YES, YES},  {0xD10, "MGLA", 7, 24, 18, 47, 255, 8, 3, YES, YES},
};

}  // namespace

// Takes any number: ACTION_UNCHANGED (-1) or a number past the last action gives an empty string
// instead of a read outside the table.
const char* MonsterActionSuffix(int nAction) {
    return nAction >= 0 && nAction < MONSTER_ACTIONS ? SUFFIXES[nAction] : "";
}

// An id ending in 0x5 has bits 0x1 and 0x4, so it has A3, Sp and Ca but not A2 or A4. Any number
// without a case gets TRUE, even ACTION_UNCHANGED, so this is no test of whether the action itself
// is valid.
BOOL HasMonsterAction(WORD nAnimationId, int nAction) {
    switch (nAction) {
        case ACTION_A2:
            return (nAnimationId & ACTION_BIT_JAB) != 0;
        case ACTION_A3:
            return (nAnimationId & ACTION_BIT_BACKSLASH) != 0;
        case ACTION_A4:
            return (nAnimationId & ACTION_BIT_SHOOT) != 0;
        // One bit covers both files, so a monster has the two of them or neither.
        case ACTION_SP:
        case ACTION_CA:
            return (nAnimationId & ACTION_BIT_CAST) != 0;
        default:
            return TRUE;
    }
}

// The result can be ACTION_UNCHANGED, which is -1 and must not be used to work out a cell number;
// the caller keeps what it showed before.
int MonsterActionOf(WORD nAnimationId, SHORT nSequence, SHORT& nReturned) {
    // Set before the switch so that a case answers the sequence it was asked for unless it says
    // otherwise, also when the action comes back unchanged.
    nReturned = nSequence;
    // Picks the action if the id has its file, else the given substitute.
    auto optional = [nAnimationId](int nAction, int nOtherwise) {
        return HasMonsterAction(nAnimationId, nAction) ? nAction : nOtherwise;
    };
    switch (nSequence) {
        case CGameAnimationType::SEQ_AWAKE:
            return ACTION_GU;
        case CGameAnimationType::SEQ_CAST:
            return optional(ACTION_CA, ACTION_UNCHANGED);
        case CGameAnimationType::SEQ_CONJURE:
            return optional(ACTION_SP, ACTION_UNCHANGED);
        case CGameAnimationType::SEQ_DAMAGE:
            return ACTION_GH;
        case CGameAnimationType::SEQ_DIE:
            return ACTION_DE;
        case CGameAnimationType::SEQ_TURN:
            return ACTION_SD;
        case CGameAnimationType::SEQ_SHOOT:
            return optional(ACTION_A4, ACTION_UNCHANGED);
        case CGameAnimationType::SEQ_TWITCH:
            return ACTION_TW;
        case CGameAnimationType::SEQ_WALK:
            return ACTION_WK;
        // The three attack sequences all answer SEQ_ATTACK. A1 is a mandatory file, so it needs no
        // test and can stand in for the others: with an id ending in 0x4 a backslash shows A3,
        // while a jab falls back to A1.
        case CGameAnimationType::SEQ_ATTACK_SLASH:
            nReturned = CGameAnimationType::SEQ_ATTACK;
            return ACTION_A1;
        case CGameAnimationType::SEQ_ATTACK_BACKSLASH:
            nReturned = CGameAnimationType::SEQ_ATTACK;
            return optional(ACTION_A3, ACTION_A1);
        case CGameAnimationType::SEQ_ATTACK_JAB:
            nReturned = CGameAnimationType::SEQ_ATTACK;
            return optional(ACTION_A2, ACTION_A1);
        case CGameAnimationType::SEQ_SLEEP:
            return ACTION_SL;
        default:
            // Ready, and Emerge and Hide, which these monsters answer with Ready.
            nReturned = CGameAnimationType::SEQ_READY;
            return ACTION_SC;
    }
}

// The look is reset first, so nothing from an earlier id survives in it. After FALSE it holds
// defaults and no monster's figures.
BOOL MonsterSequencesLookOf(WORD nAnimationId, CMonsterSequencesLook& c) {
    c = CMonsterSequencesLook();
    const int nGroup = nAnimationId & 0xF00;
    if (nGroup >= 0xE00) return FALSE;
    // Groups 0xC00 and 0xD00 keep the default sound. No row carries a sound of its own, so this
    // holds for table monsters and for ids without a row.
    if (nGroup <= 0xB00) c.m_szFallSound = "FAL_03B";
    const WORD nSubId = nAnimationId & 0xFF0;
    const WORD nExact = nAnimationId & 0xFFF;
    for (const SRow& r : ROWS) {
        // 0xE403 is masked to 0x400 and finds that row whatever its file bits are. 0xEB52 would be
        // masked to 0xB50, which no row has, so the two special rows compare the low four bits as
        // well; HasMonsterAction still reads those same bits as file bits.
        const BOOL bMatch = r.nSubId == 0xB51 || r.nSubId == 0xB52 ? r.nSubId == nExact : r.nSubId == nSubId;
        if (!bMatch) continue;
        c.m_sResRef = r.szResRef;
        c.m_nMoveScaleDefault = c.m_nMoveScale = r.nMoveScale;
        c.m_rSelection = {-r.nHalfWidth, -r.nHalfHeight, r.nHalfWidth, r.nHalfHeight};
        c.m_nColorBlood = r.nBlood;
        c.m_nColorChunks = r.nChunks;
        c.m_nFootstepInterval = r.nFootstepInterval;
        c.m_nPersonalSpace = r.nSpace;
        c.m_bInfravision = r.bInfravision;
        c.m_bFootsteps = r.bFootsteps;
        if (r.nSubId == 0xC00) {
            // The dragon starts a step slower than its own pace.
            c.m_nMoveScale = 8;
            c.m_bEastFiles = FALSE;
        }
        return TRUE;
    }
    // Sub-ids the later groups accept without a monster of their own: no
    // files to bind, the group's figures alone.
    switch (nGroup) {
        // 0xEB53 ends here: TRUE, but with an empty m_sResRef and a move scale of 0, so TRUE alone
        // does not promise a name to load files by.
        case 0xB00:
            return nSubId == 0xB50;
        case 0xC00:
            return TRUE;
        case 0xD00:
            // Unlike the two groups above, this one has figures of its own for ids without a row,
            // such as 0xED20; the name stays empty here too.
            c.m_nMoveScaleDefault = c.m_nMoveScale = 7;
            c.m_rSelection = {-36, -24, 36, 24};
            c.m_nColorChunks = 255;
            c.m_nFootstepInterval = 9;
            return TRUE;
        default:
            return FALSE;
    }
}
