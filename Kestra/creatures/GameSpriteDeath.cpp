// A creature's death written into the game's variables for the scripts, and
// the look a creature takes from a stored death state.
#include <cstring>
#include <new>

#include "KestraTalvik.h"
#include "animations/GameAnimationType.h"
#include "areas/GameArea.h"
#include "creatures/CreatureStates.h"
#include "creatures/GameSprite.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "messages/KestraMessage.h"
#include "messages/MessageHandler.h"
#include "messages/MessageScriptState.h"
#include "script/Variable.h"

namespace {

// Base-statistics fields of the death bookkeeping (file offsets).
constexpr DWORD SET_DEAD_FLAG = 625;
constexpr DWORD KILL_COUNT_FLAG = 626;
constexpr DWORD DEATH_VARIABLE = 638;
constexpr DWORD DEATH_COUNTER = 670;
constexpr int TEXT_SIZE = 32;

// Stored states and the look each gives.
using CreatureStates::STATE_DEAD;
using CreatureStates::STATE_FROZEN;
using CreatureStates::STATE_STONE;
constexpr DWORD STATE_GREY = CreatureStates::STATE_VIOLENT_1;
constexpr DWORD GREY = 0x4B4B4B;

struct SRaceName {
    BYTE nRace;
    LPCSTR szName;
};

// 104 and 151 are two races under two spellings.
const SRaceName RACE_NAMES[] = {
    {1, "HUMAN"},        {2, "ELF"},           {3, "HALF_ELF"},   {4, "DWARF"},       {5, "HALFLING"},
    {6, "GNOME"},        {101, "ANKHEG"},      {102, "BASILISK"}, {103, "BEAR"},      {104, "CARRIONCRAWLER"},
    {105, "DOG"},        {106, "DOPPLEGANGER"}, {107, "ETTERCAP"}, {108, "GHOUL"},    {109, "GIBBERLING"},
    {110, "GNOLL"},      {111, "HOBGOBLIN"},   {112, "KOBOLD"},   {113, "OGRE"},      {115, "SKELETON"},
    {116, "SPIDER"},     {117, "WOLF"},        {118, "WYVERN"},   {119, "SLIME"},     {120, "FAIRY"},
    {150, "BEETLE"},     {151, "CARRION_CRAWLER"}, {152, "ELEMENTAL"}, {153, "GIANT"}, {154, "DRAKE"},
    {155, "GOBLIN"},     {156, "GOLEM"},       {157, "LIZARDMAN"}, {158, "MANTICORE"}, {159, "MYCONID"},
    {160, "ORC"},        {161, "SALAMANDER"},  {162, "SHRIEKER"}, {163, "SVIRFNEBLIN"}, {164, "TANARI"},
    {165, "TROLL"},      {166, "UMBERHULK"},   {167, "UNDEAD"},   {168, "YUANTI"},    {174, "HARPY"},
    {255, "NO_RACE"},
};

// A fixed text field of the base statistics, which need not end in a zero.
CString TextField(const BYTE* pField) {
    const void* pZero = memchr(pField, 0, TEXT_SIZE);
    const int nLength = pZero != nullptr ? static_cast<int>(static_cast<const BYTE*>(pZero) - pField) : TEXT_SIZE;
    return CString(reinterpret_cast<const char*>(pField), nLength);
}

// Sets a global variable (bRaise FALSE) to 1 or raises it by one, here at
// once and on every machine by a message.
void WriteGlobal(CVntGame* pGame, LONG nId, const CString& sName, BOOL bRaise) {
    LONG nValue = 1;
    CVariable* pVariable = pGame->GetVariables()->FindKey(sName);
    if (pVariable != nullptr) {
        pVariable->m_nValue = bRaise ? pVariable->m_nValue + 1 : 1;
        nValue = pVariable->m_nValue;
    } else {
        CVariable cVariable;
        cVariable.SetName(sName);
        cVariable.m_nValue = 1;
        pGame->GetVariables()->AddKey(cVariable);
    }
    g_pKestraTalvik->m_cMessageHandler.AddMessage(new CMessageSetVariable(nId, nId, "GLOBAL", sName, nValue, 0), 0);
}

}  // namespace

LPCSTR CGameSprite::GetRaceName(BYTE nRace) {
    for (const SRaceName& c : RACE_NAMES) {
        if (c.nRace == nRace) return c.szName;
    }
    return "";
}

void CGameSprite::RecordDeath() {
    if (m_bPushedAside) {
        m_bPushedAside = FALSE;
        m_cellPushedFrom = {-1, -1};
    }
    // The dead count neither as an enemy in sight nor as a creature in the
    // dark; the area's counts fall with them, or the next enemy sighted
    // would never pause the game.
    if (m_bCountedVisibleEnemy) {
        m_bCountedVisibleEnemy = FALSE;
        if (m_pArea != nullptr && m_pArea->m_nVisibleEnemies > 0) m_pArea->m_nVisibleEnemies--;
    }
    if (m_bCountedInDark) {
        m_bCountedInDark = 0;
        if (m_pArea != nullptr && m_pArea->m_nInfravisionCount > 0) m_pArea->m_nInfravisionCount--;
    }

    CVntGame* pGame = Game();
    if (pGame == nullptr) return;
    // The host alone writes: the others learn the values from its messages.
    if (SessionGuest()) return;

    CString sVariable = TextField(&BaseStat(DEATH_VARIABLE));
    CString sCounter = TextField(&BaseStat(DEATH_COUNTER));
    sVariable.TrimLeft();
    sVariable.TrimRight();
    sCounter.TrimLeft();
    sCounter.TrimRight();

    if (BaseStat(SET_DEAD_FLAG) != 0) {
        WriteGlobal(pGame, m_id, TextField(reinterpret_cast<const BYTE*>(m_scriptName)) + "_DEAD", FALSE);
    }
    if (BaseStat(KILL_COUNT_FLAG) != 0) {
        WriteGlobal(pGame, m_id, CString("KILL_") + GetRaceName(m_typeAI.m_nRace) + "_CNT", TRUE);
    }
    if (!sVariable.IsEmpty()) WriteGlobal(pGame, m_id, sVariable, FALSE);
    if (!sCounter.IsEmpty()) WriteGlobal(pGame, m_id, sCounter, TRUE);
}

void CGameSprite::ApplyStateAppearance() {
    const DWORD nState = GetBaseState();
    if (nState == 0 || m_animation.m_animation == nullptr) return;
    if ((nState & STATE_DEAD) != 0) SetSequence(CGameAnimationType::SEQ_TWITCH);
    if ((nState & STATE_GREY) != 0) m_animation.SetColorEffectAll(0, GREY, 1);
    const struct {
        DWORD nBit;
        BYTE nColor;
    } aLooks[] = {{STATE_FROZEN, CreatureStates::COLOR_FROZEN}, {STATE_STONE, CreatureStates::COLOR_STONE}};
    for (const auto& cLook : aLooks) {
        if ((nState & cLook.nBit) == 0) continue;
        m_bAnimating = FALSE;
        SetStateColorRanges(cLook.nColor);
    }
}

void CGameSprite::SetStateColorRanges(BYTE nColor) {
    if (m_animation.m_animation == nullptr || !m_animation.UsesColorRanges()) return;
    // The next effect pass starts again from the base colours, and the
    // state's own colours follow from the list.
    m_restoreColorsRequested = TRUE;
    for (BYTE nRange = 0; nRange < CGAMESPRITE_BASESTATS_COLOR_COUNT; nRange++) {
        CColorRange* pRange = new (std::nothrow) CColorRange{nRange, nColor};
        if (pRange != nullptr) m_derivedStats.m_cColorRanges.AddTail(pRange);
        m_animation.SetColorRange(nRange, nColor);
    }
}
