/*
 * Supplies the neutral behaviour an animation has until a derived class replaces it, and the
 * holder through which an animation is reached. The defaults draw nothing, have no frames and
 * mostly return empty or fixed values. The working parts are the random base tables, bound in the
 * constructor and read by LookupRandomBase, and the sound pickers, one of which remembers its last
 * footstep. CGameAnimation owns one animation object and forwards to it, so SetAnimationType must
 * have supplied one before a call is forwarded.
 */
#include "animations/GameAnimationType.h"

#include <strings.h>
#include <cstring>

#include "KestraTalvik.h"
#include "WinRandom.h"
#include "base/TkAssert.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"

// A single expression, so it can stand in an unbraced if without capturing a following else. The
// condition is evaluated once, and its text is passed on with the place of the failure.
#define ANIMATION_ASSERT(expr) ((expr) ? static_cast<void>(0) : AssertionFailed(__LINE__, __FILE__, #expr, nullptr))

// Seven characters, which leaves room for one digit in an eight-character resource name.
const char CGameAnimationType::RANDOM_BASE_NAME[] = "RNDBASE";
const char CGameAnimationType::DEFAULT_FALL_SOUND[] = "FAL_02B";

namespace {

const RECT SELECTION_DEFAULT = {-16, -12, 16, 12};
// Rows 0 to 10 and columns 0 to 100 are read from the table; a column beyond them yields the fixed
// value below instead of a pixel.
const SHORT RANDOM_BASE_ROWS = 11;
const SHORT RANDOM_BASE_COLUMNS = 101;
const BYTE RANDOM_BASE_PAST_COLUMNS = 15;

// The footstep template of a terrain code; null for terrains that make none.
const char* FootstepTemplate(SHORT nTerrainCode) {
    // Each template is exactly eight characters and ends in a space that TerrainFootstepSound
    // overwrites with a digit. A new one must keep that length, because nine bytes are copied with
    // the terminator.
    switch (nTerrainCode) {
        case 1:
            return "FS_Dirt ";
        case 2:
            return "FS_WdSn ";
        case 3:
        case 9:
            return "FS_WOOD ";
        case 4:
            return "FS_Tomb ";
        case 7:
            return "FS_Ston ";
        case 11:
            return "FS_Snow ";
        case 15:
            return "FS_Gras ";
        default:
            return nullptr;
    }
}

}  // namespace

// The pointer leads into the game object, which keeps ownership. It is null while there is no
// game, so callers have to test it.
CVidBitmap* CGameAnimationType::GetPaletteBitmap() {
    CVntGame* pGame = Game();
    return pGame != nullptr ? &pGame->m_cPaletteBitmap : nullptr;
}

CGameAnimationType::CGameAnimationType()
    : m_moveScaleDefault(0),
      m_moveScale(0),
      m_selectionRect(SELECTION_DEFAULT),
      m_colorBlood(COLOR_BLOOD_DEFAULT),
      m_colorChunks(0),
      m_footstepInterval(FOOTSTEP_INTERVAL_NONE),
      m_fallSound(DEFAULT_FALL_SOUND),
      m_directionOffsets{},
      m_personalSpace(PERSONAL_SPACE_DEFAULT),
      m_lastFootstepSound{},
      m_lastArmorSound{} {
    // Every animation of every creature binds these: the names are made
    // once.
    static const struct SNames {
        // Eight characters and the terminator. The single character '1' + n stays a digit for up
        // to nine tables.
        char a[RANDOM_BASE_TABLES][9];
        SNames() : a{} {
            for (int n = 0; n < RANDOM_BASE_TABLES; n++) {
                snprintf(a[n], sizeof(a[n]), "%s%c", RANDOM_BASE_NAME, '1' + n);
            }
        }
    } s_names;
    // Slot n carries the name ending in n + 1, which is why LookupRandomBase subtracts one from
    // its table number.
    for (int n = 0; n < RANDOM_BASE_TABLES; n++) m_randomBase[n].SetResRef(CResRef(s_names.a[n]), FALSE);
}

CGameAnimationType::~CGameAnimationType() {}

// Leaves both out-arguments untouched, so a caller that may meet this default has to initialise
// them.
void CGameAnimationType::GetCurrentFrameRect(RECT&, POINT&, LONG) {}

void CGameAnimationType::GetScreenRect(RECT&, const POINT&, const POINT&, LONG, LONG, LONG) {}

void CGameAnimationType::SetDirection(SHORT) {}

void CGameAnimationType::EquipArmor(char, const BYTE*) {}

void CGameAnimationType::EquipHelmet(const CString&, const BYTE*) {}

void CGameAnimationType::EquipShield(const CString&, const BYTE*) {}

void CGameAnimationType::EquipWeapon(const CString&, const BYTE*, DWORD, const WORD*) {}

CVidPalette* CGameAnimationType::GetPalette(BYTE) { return nullptr; }

CString CGameAnimationType::GetAnimationResRef(BYTE) { return CString(); }

BOOL CGameAnimationType::CanLieDown() { return TRUE; }

BOOL CGameAnimationType::DetectedByInfravision() { return TRUE; }

BYTE CGameAnimationType::GetColorBlood() { return m_colorBlood; }

BYTE CGameAnimationType::GetColorChunks() { return m_colorChunks; }

BYTE CGameAnimationType::GetMovementType() { return 0; }

BYTE CGameAnimationType::GetMoveScale() { return m_moveScale; }

void CGameAnimationType::SetMoveScale(BYTE nMoveScale) { m_moveScale = nMoveScale; }

void CGameAnimationType::ResetMoveScale() { m_moveScale = m_moveScaleDefault; }

BYTE CGameAnimationType::GetMoveScaleDefault() { return m_moveScaleDefault; }

// Two neighbouring facings share one of the eight offsets: 4 and 5 both use entry 2.
POINT CGameAnimationType::GetDirectionOffset(SHORT nFacing) {
    // A facing is 0..15; the low four bits keep any other value inside the table.
    return m_directionOffsets[(nFacing & 0xF) / 2];
}

const RECT& CGameAnimationType::GetSelectionRect() { return m_selectionRect; }

LONG CGameAnimationType::GetPathSearchFlag() { return 0; }

BYTE CGameAnimationType::GetPersonalSpace() { return m_personalSpace; }

CString CGameAnimationType::GetArmorSound() { return CString(); }

CString CGameAnimationType::GetFallSound() { return CString(m_fallSound); }

CString CGameAnimationType::GetWalkSound() { return CString(); }

// An empty name inside a filled optional, which differs from the nullopt that TerrainFootstepSound
// returns for a terrain without steps.
std::optional<CString> CGameAnimationType::GetFootstepSound(SHORT) { return CString(); }

LONG CGameAnimationType::GetFootstepInterval() { return m_footstepInterval; }

BOOL CGameAnimationType::UsesColorRanges() { return TRUE; }

LONG CGameAnimationType::GetDeathFlag() { return 0; }

BOOL CGameAnimationType::IsMirrored() { return FALSE; }

BOOL CGameAnimationType::IsBeginningOfSequence() { return TRUE; }

// With no frames, the animation is at its beginning and its end at once, so code that waits for
// the end is not held up.
BOOL CGameAnimationType::IsEndOfSequence() { return TRUE; }

void CGameAnimationType::IncrementFrame() {}

void CGameAnimationType::DecrementFrame() {}

void CGameAnimationType::Render(CVantorel*, CVidMode*, INT, const RECT&, const POINT&, const POINT&, DWORD, DWORD,
                                const RECT&, BOOL, BOOL, LONG, BYTE) {}

void CGameAnimationType::ClearColorEffects(BYTE) {}

void CGameAnimationType::ClearColorEffectsAll() {}

void CGameAnimationType::SetColorEffect(BYTE, BYTE, DWORD, BYTE) {}

void CGameAnimationType::SetColorEffectAll(BYTE, DWORD, BYTE) {}

void CGameAnimationType::SetColorRange(BYTE, BYTE) {}

void CGameAnimationType::SetColorRangeAll(BYTE) {}

SHORT CGameAnimationType::SetSequence(SHORT nSequence) { return nSequence; }

void CGameAnimationType::GetBoundingRect(RECT& rBound, POINT& ptCenter, LONG) {
    rBound = {0, 0, 512, 512};
    ptCenter = {256, 256};
}

// Reads sixteen values as x, y pairs: entry 3 comes from elements 6 and 7.
void CGameAnimationType::SetDirectionOffsets(const SHORT* pOffsets) {
    for (int n = 0; n < 8; n++) m_directionOffsets[n] = {pOffsets[2 * n], pOffsets[2 * n + 1]};
}

// Tables count from 1, rows and columns from 0. A bad table or row gives 0 and is tested first, so
// it wins over a column that is too large. Column 100 is still read; 101 gives 15.
BYTE CGameAnimationType::LookupRandomBase(BYTE nTable, BYTE nRow, BYTE nColumn) {
    if (nTable < 1 || nTable > RANDOM_BASE_TABLES || nRow >= RANDOM_BASE_ROWS) return 0;
    if (nColumn >= RANDOM_BASE_COLUMNS) return RANDOM_BASE_PAST_COLUMNS;
    return m_randomBase[nTable - 1].GetPixelIndex(nColumn, nRow, FALSE);
}

BOOL CGameAnimationType::IsShown() { return TRUE; }

SHORT CGameAnimationType::GetCurrentFrame() { return -1; }

BOOL CGameAnimationType::GetCurrentSequenceAndFrame(SHORT&, SHORT&) { return FALSE; }

BOOL CGameAnimationType::GetCurrentResRefs(CString&, CString&, CString&, CString&) { return FALSE; }

int CGameAnimationType::FigureCells(CVidCell**, int) { return 0; }

std::optional<CString> CGameAnimationType::TerrainFootstepSound(SHORT nTerrainCode) {
    const char* szTemplate = FootstepTemplate(nTerrainCode);
    if (szTemplate == nullptr) return std::nullopt;
    char szName[9];
    memcpy(szName, szTemplate, sizeof(szName));
    const size_t nDigit = strlen(szName) - 1;
    // Replaces the template's trailing space with '1' to '6'.
    szName[nDigit] = static_cast<char>('1' + WinRand() % 6);
    // The same step never sounds twice in a row.
    if (strcasecmp(szName, m_lastFootstepSound) == 0) {
        // A repeat moves on by one and wraps: 3 becomes 4, 6 becomes 1. The whole name is
        // compared, so the same digit on another terrain is no repeat.
        szName[nDigit] = szName[nDigit] == '6' ? '1' : static_cast<char>(szName[nDigit] + 1);
    }
    // Stores the name after the adjustment, so the next call compares with the step really
    // returned.
    memcpy(m_lastFootstepSound, szName, sizeof(m_lastFootstepSound));
    return CString(szName);
}

// The template's last character is a placeholder, so the template must not be empty. The last
// variant is the name without a letter: with three variants, 0 ends in 'a', 1 ends in 'b' and 2
// drops the character. One variant always drops it; a count of zero gives 'a'.
CString CGameAnimationType::LetterVariantSound(const char* szTemplate, int nVariants) {
    CString sName(szTemplate);
    const int nLast = sName.GetLength() - 1;
    const int nLetter = nVariants > 0 ? WinRand() % nVariants : 0;
    if (nLetter == nVariants - 1) return sName.Left(nLast);
    sName.SetAt(nLast, static_cast<char>('a' + nLetter));
    return sName;
}

// ---------------------------------------------------------------------------
// The holder

CGameAnimationType* CGameAnimation::Held() {
    ANIMATION_ASSERT(m_animation != NULL);
    return m_animation;
}

// Takes ownership of the new object and deletes the old one. Without the test for the same
// pointer, the holder would delete the object it goes on holding. Null empties the holder, after
// which Held asserts.
void CGameAnimation::SetAnimationType(CGameAnimationType* pAnimation) {
    if (pAnimation == m_animation) return;
    delete m_animation;
    m_animation = pAnimation;
}

void CGameAnimation::GetScreenRect(RECT& rScreen, const POINT& ptPos, const POINT& ptCenter, LONG nHeightOffset,
                                   LONG nWidth, LONG nHeight) {
    Held()->GetScreenRect(rScreen, ptPos, ptCenter, nHeightOffset, nWidth, nHeight);
}

SHORT CGameAnimation::SetSequence(SHORT nSequence) {
    // Keeps the number that was asked for; the animation may return a different one.
    m_nRequestedSequence = nSequence;
    return Held()->SetSequence(nSequence);
}
