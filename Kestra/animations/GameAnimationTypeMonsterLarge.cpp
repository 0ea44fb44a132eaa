/*
 * Animates a monster whose picture is four segments, each a cell of its own, that have to act as
 * one. m_currentVidCell points at the first segment of a file group, and the other three follow it
 * in memory. SetSequence picks file group and direction group from a table, SetDirection passes
 * the first segment's sequence on to the others, and the frame methods step all four. Render
 * measures and draws the segments one by one.
 */
#include "animations/GameAnimationTypeMonsterLarge.h"

#include <algorithm>

#include "WinRandom.h"
#include "animations/MonsterLook.h"
#include "base/TkAssert.h"

#define LARGE_ASSERT(expr) ((expr) ? static_cast<void>(0) : AssertionFailed(__LINE__, __FILE__, #expr, nullptr))

namespace {

// The answered sequence can differ from the one asked for: Slash, Backslash and Jab answer
// SEQ_ATTACK, and Shoot answers SEQ_READY.
struct SSequenceEntry {
    SHORT nFileGroup;  // 0 G1, 1 G2, 2 G3
    SHORT nGroup;
    SHORT nReturned;
};

// By sequence 1..17 (16 is refused before the table); the alternative table
// of "MTAN" differs in Cast and Jab.
const SSequenceEntry SEQUENCES[18] = {
    {1, 1, CGameAnimationType::SEQ_READY},    {1, 3, CGameAnimationType::SEQ_AWAKE},
    {1, 1, CGameAnimationType::SEQ_CAST},     {1, 1, CGameAnimationType::SEQ_CONJURE},
    {1, 2, CGameAnimationType::SEQ_DAMAGE},   {1, 3, CGameAnimationType::SEQ_DIE},
    {1, 0, CGameAnimationType::SEQ_TURN},     {1, 1, CGameAnimationType::SEQ_READY},
    {1, 1, CGameAnimationType::SEQ_READY},    {1, 4, CGameAnimationType::SEQ_TWITCH},
    {0, 0, CGameAnimationType::SEQ_WALK},     {2, 0, CGameAnimationType::SEQ_ATTACK},
    {2, 1, CGameAnimationType::SEQ_ATTACK},   {2, 2, CGameAnimationType::SEQ_ATTACK},
    {1, 1, CGameAnimationType::SEQ_READY},    {1, 1, CGameAnimationType::SEQ_READY},
    {1, 1, CGameAnimationType::SEQ_READY},    {1, 3, CGameAnimationType::SEQ_SLEEP},
};

}  // namespace

CGameAnimationTypeMonsterLarge::CGameAnimationTypeMonsterLarge(WORD nAnimationId, const BYTE*, SHORT nFacing)
    : CGameAnimationTypeCells(nAnimationId, 16, MIRROR_THRESHOLD), m_bAlternateTable(FALSE), m_bPathSearchFlag(0) {
    m_bUsesColorRanges = FALSE;
    m_moveScaleDefault = m_moveScale = 8;
    m_footstepInterval = 8;
    m_fallSound = "FAL_03B";
    m_colorChunks = 255;
    // The id picks the monster: 0x1100 is MTAN, 0x1001 is MWY2 and 0x1000 is MWYV. m_bEastFiles
    // has to be set in these branches, before EastInUse is asked below.
    if ((nAnimationId & 0xF00) == 0x100) {
        m_resRef = "MTAN";
        m_selectionRect = {-32, -24, 32, 24};
        m_personalSpace = 7;
        m_bEastFiles = TRUE;
        m_bAlternateTable = TRUE;
    } else {
        m_resRef = (nAnimationId & 0xF) == 1 ? "MWY2" : "MWYV";
        m_selectionRect = {-36, -24, 36, 24};
        m_personalSpace = 3;
        m_bEastFiles = FALSE;
        m_bPathSearchFlag = 1;
    }

    static const char* const s_aGroups[FILE_GROUPS] = {"G1", "G2", "G3"};
    // Twelve cells, ordered by file group and then by segment: segment 2 of group 1 is cell 1 * 4
    // + 2 = 6. The drawing and frame methods index from m_currentVidCell, so the four segments of
    // a group must stay adjacent.
    m_g1VidCellBase.reset(new CVidCell[FILE_GROUPS * SEGMENTS]);
    if (EastInUse()) m_g1VidCellExtend.reset(new CVidCell[FILE_GROUPS * SEGMENTS]);
    for (int i = 0; i < SEGMENTS; i++) {
        for (int g = 0; g < FILE_GROUPS; g++) {
            char szSuffix[8];
            // Groups and segments count from 0 but the names count from 1: g = 1 and i = 2 give
            // G23, and G23E for the east twin.
            snprintf(szSuffix, sizeof(szSuffix), "%s%c", s_aGroups[g], '1' + i);
            BindCell(*BaseSegment(g, i), szSuffix);
            if (EastInUse()) BindCell(*EastSegment(g, i), CString(szSuffix) + "E");
        }
    }
    m_currentVidCellWest = BaseSegment(0, 0);
    m_currentVidCellEast = EastSegment(0, 0);
    m_currentVidCell = m_currentVidCellWest;
    m_currentGroup = 1;
    if (!EastInUse()) {
        CVidCell* apCells[MAX_CELLS];
        SwitchShadowsOff(apCells, BodyCells(apCells));
    }
    CGameAnimationTypeMonsterLarge::SetDirection(nFacing);
}

CGameAnimationTypeMonsterLarge::~CGameAnimationTypeMonsterLarge() {}

// The caller's array must hold 24 pointers when the east segments are allocated, 12 otherwise.
int CGameAnimationTypeMonsterLarge::BodyCells(CVidCell** apCells) {
    int n = 0;
    for (int i = 0; i < FILE_GROUPS * SEGMENTS; i++) apCells[n++] = &m_g1VidCellBase[i];
    if (m_g1VidCellExtend) {
        for (int i = 0; i < FILE_GROUPS * SEGMENTS; i++) apCells[n++] = &m_g1VidCellExtend[i];
    }
    return n;
}

SHORT CGameAnimationTypeMonsterLarge::MirrorBase() const {
    // Both tests are needed, because group 0 of G2 is Turn and group 0 of G3 is Slash. The west
    // pointer is compared since it names the file group even while the east segments are drawn.
    return m_currentVidCellWest == m_g1VidCellBase.get() && m_currentGroup == 0 ? 16 : 17;
}

void CGameAnimationTypeMonsterLarge::SetDirection(SHORT nFacing) {
    CGameAnimationTypeCells::SetDirection(nFacing);
    // The base part knows only the cell m_currentVidCell points at, so the other segments copy its
    // sequence; one left behind would show a piece of another facing or group.
    for (int i = 1; i < SEGMENTS; i++) m_currentVidCell[i].SetSequence(m_currentVidCell->m_nCurrentSequence);
}

void CGameAnimationTypeMonsterLarge::SetFrameAll(SHORT nFrame) {
    for (int i = 0; i < SEGMENTS; i++) m_currentVidCell[i].SetFrame(nFrame);
}

void CGameAnimationTypeMonsterLarge::IncrementFrame() {
    LARGE_ASSERT(m_currentVidCell != NULL);
    for (int i = 0; i < SEGMENTS; i++) m_currentVidCell[i].NextFrame();
}

void CGameAnimationTypeMonsterLarge::DecrementFrame() {
    LARGE_ASSERT(m_currentVidCell != NULL);
    for (int i = 0; i < SEGMENTS; i++) m_currentVidCell[i].m_nCurrentFrame--;
}

void CGameAnimationTypeMonsterLarge::GetCurrentFrameRect(RECT& rFrame, POINT& ptCenter, LONG) {
    LARGE_ASSERT(m_currentVidCell != NULL);
    CVidCell* apCells[SEGMENTS];
    for (int i = 0; i < SEGMENTS; i++) apCells[i] = &m_currentVidCell[i];
    UnionFrameRect(apCells, SEGMENTS, rFrame, ptCenter);
}

int CGameAnimationTypeMonsterLarge::FigureCells(CVidCell** apCells, int nMax) {
    if (m_currentVidCell == nullptr) return 0;
    const int n = std::min(nMax, static_cast<int>(SEGMENTS));
    for (int i = 0; i < n; i++) apCells[i] = &m_currentVidCell[i];
    return n;
}

SHORT CGameAnimationTypeMonsterLarge::SetSequence(SHORT nSequence) {
    if (!IsKnownSequence(nSequence)) return SEQ_READY;
    // A copy, so that the changes for MTAN leave the shared table alone. There Cast moves from
    // group 1 of G2 to group 2 of G3, and Jab, which has that group in the table, plays group 0 of
    // G3 as Slash does.
    SSequenceEntry e = SEQUENCES[nSequence];
    if (m_bAlternateTable && nSequence == SEQ_CAST) e = {2, 2, SEQ_CAST};
    if (m_bAlternateTable && nSequence == SEQ_ATTACK_JAB) e.nGroup = 0;
    m_currentVidCellWest = BaseSegment(e.nFileGroup, 0);
    m_currentVidCellEast = EastSegment(e.nFileGroup, 0);
    m_currentGroup = e.nGroup;
    return StartSequence(e.nReturned, e.nReturned == SEQ_TURN, e.nReturned == SEQ_AWAKE);
}

// The two ranges divide the sounds: MWYV and MWY2 answer a walk sound here and no value in
// GetFootstepSound, while MTAN answers an empty string here and a terrain sound there.
CString CGameAnimationTypeMonsterLarge::GetWalkSound() {
    if ((m_animationID & 0xF00) != 0) return CString();
    return LetterVariantSound("WAL_77 ", 2);
}

std::optional<CString> CGameAnimationTypeMonsterLarge::GetFootstepSound(SHORT nTerrainCode) {
    if ((m_animationID & 0xF00) == 0) return std::nullopt;
    return TerrainFootstepSound(nTerrainCode);
}

void CGameAnimationTypeMonsterLarge::GetBoundingRect(RECT& rBound, POINT& ptCenter, LONG) {
    rBound = {0, 0, 1024, 1024};
    ptCenter = {512, 512};
}

BOOL CGameAnimationTypeMonsterLarge::GetCurrentSequenceAndFrame(SHORT& nSequence, SHORT& nFrame) {
    // The first segment speaks for all four, which the frame methods move together.
    nSequence = m_currentVidCell->m_nCurrentSequence;
    nFrame = m_currentVidCell->m_nCurrentFrame;
    return TRUE;
}

BOOL CGameAnimationTypeMonsterLarge::GetCurrentResRefs(CString& sBody, CString& sWeapon, CString& sShield,
                                                      CString& sHelmet) {
    sBody = m_currentVidCell->GetResRef().GetResRefString();
    sWeapon = sShield = sHelmet = CString();
    return TRUE;
}

void CGameAnimationTypeMonsterLarge::Render(CVantorel* pVantorel, CVidMode* pVidMode, INT nSurface, const RECT&,
                                            const POINT& ptPos, const POINT&, DWORD dwRenderFlags, DWORD rgbTint,
                                            const RECT&, BOOL bClipSwitch, BOOL bUnlockSwitch, LONG nHeight,
                                            BYTE nTransparency) {
    LARGE_ASSERT(pVantorel != NULL && pVidMode != NULL);
    LARGE_ASSERT(m_currentVidCell != NULL);
    const CDraw d = MakeDraw(pVantorel, nSurface, ptPos, dwRenderFlags, rgbTint, bClipSwitch, bUnlockSwitch, nHeight,
                             nTransparency);
    // Each segment is measured and placed around its own centre.
    DrawSegments(SEGMENTS, [&](int i) {
        CVidCell* pSegment = &m_currentVidCell[i];
        RECT rSegment;
        POINT ptSegment;
        MonsterFrameRect(pSegment, rSegment, ptSegment);
        RECT rClip;
        GetScreenRect(rClip, ptPos, ptSegment, nHeight, rSegment.right, rSegment.bottom);
        // The result has to go back to DrawSegments, which decides by it whether to go on with the
        // next segment.
        return DrawPass(d, rSegment, ptSegment, rClip, &pSegment, 1);
    });
}
