#include "KestraResTypes.h"

#include <new>

#include "WinDebug.h"
#include "base/TkReader.h"
#include "res/types/TkResText.h"

namespace {

WORD WordOf(const BYTE* p) { return static_cast<WORD>(p[0] | (p[1] << 8)); }

DWORD DwordOf(const BYTE* p) {
    return static_cast<DWORD>(p[0]) | (static_cast<DWORD>(p[1]) << 8) | (static_cast<DWORD>(p[2]) << 16) |
           (static_cast<DWORD>(p[3]) << 24);
}

BOOL HasSignature(const BYTE* pData, DWORD nSize, const char* szSignature, const char* szVersion) {
    CReader cReader(pData, nSize);
    return cReader.Matches(0, szSignature, 4) && cReader.Matches(4, szVersion, 4);
}

// WED header fields.
const DWORD WED_HEADER_SIZE = 32;
const DWORD WED_OVERLAY_SIZE = 24;
const DWORD WED_SECONDARY_SIZE = 20;
const DWORD WED_DOOR_SIZE = 26;
const DWORD WED_TILE_SIZE = 10;
// Panel-layout header fields.
const DWORD UI_HEADER_SIZE = 20;
const DWORD UI_PANEL_SIZE = 28;
const DWORD UI_CONTROL_ENTRY_SIZE = 8;
const DWORD UI_CONTROL_COMMON_SIZE = 14;
// Item and spell header fields.
const DWORD ABILITY_HEADER_SIZE = 114;
const DWORD ABILITY_EFFECT_SIZE = 48;

}  // namespace

BOOL CreateKestraResObject(WORD nType, CRes*& pRes) {
    switch (nType) {
        case CRES_TYPE_WED:
            pRes = new (std::nothrow) CResWED();
            return TRUE;
        case CRES_TYPE_CHU:
            pRes = new (std::nothrow) CResUI();
            return TRUE;
        case CRES_TYPE_ITM:
            pRes = new (std::nothrow) CResItem();
            return TRUE;
        case CRES_TYPE_SPL:
            pRes = new (std::nothrow) CResSpell();
            return TRUE;
        case CRES_TYPE_BCS:
        case CRES_TYPE_IDS:
        case CRES_TYPE_2DA:
        case CRES_TYPE_BS:
            pRes = new (std::nothrow) CResText();
            return TRUE;
        case CRES_TYPE_CRE:
            pRes = new (std::nothrow) CResCRE();
            return TRUE;
        case CRES_TYPE_ARE:
            pRes = new (std::nothrow) CResArea();
            return TRUE;
        case CRES_TYPE_DLG:
            pRes = new (std::nothrow) CResDLG();
            return TRUE;
        case CRES_TYPE_GAM:
            pRes = new (std::nothrow) CResGame();
            return TRUE;
        case CRES_TYPE_STO:
            pRes = new (std::nothrow) CResStore();
            return TRUE;
        case CRES_TYPE_WMP:
            pRes = new (std::nothrow) CResWorldMap();
            return TRUE;
        case CRES_TYPE_EFF:
            pRes = new (std::nothrow) CResEffect();
            return TRUE;
        case CRES_TYPE_CHR:
            pRes = new (std::nothrow) CResCHR();
            return TRUE;
        case CRES_TYPE_VVC:
        case CRES_TYPE_VEF:
            pRes = new (std::nothrow) CResBinary();
            return TRUE;
        case CRES_TYPE_RES:
            pRes = new (std::nothrow) CResPlainText();
            return TRUE;
        case CRES_TYPE_INI:
            pRes = new (std::nothrow) CResINI();
            return TRUE;
        default:
            pRes = nullptr;
            return FALSE;
    }
}

// ---------------------------------------------------------------------------
// Signature-only classes

CResSigned::CResSigned(const char* szSignature, const char* szSignature2, const char* szVersion)
    : m_szSignature(szSignature), m_szSignature2(szSignature2), m_szVersion(szVersion) {}

BYTE* CResSigned::Demand() {
    return DemandParsed([this](BYTE* pData) { Parse(pData); });
}

int CResSigned::Release() {
    return ReleaseParsed([]() {});
}

BOOL CResSigned::Parse(BYTE* pData) {
    if (pData == nullptr) return m_bParsed;
    DWORD nSize = GetResSizeActual();
    if (!HasSignature(pData, nSize, m_szSignature, m_szVersion) &&
        (m_szSignature2 == nullptr || !HasSignature(pData, nSize, m_szSignature2, m_szVersion))) {
        return FALSE;
    }
    m_bParsed = TRUE;
    return TRUE;
}

BYTE* CResPlainText::Demand() {
    return DemandParsed([this](BYTE* pData) {
        if (pData != nullptr) m_bParsed = TRUE;
    });
}

int CResPlainText::Release() {
    return ReleaseParsed([]() {});
}

BYTE* CResINI::Demand() {
    return DemandParsed([this](BYTE* pData) {
        if (pData != nullptr) m_bParsed = TRUE;
    });
}

int CResINI::Release() {
    return ReleaseParsed([]() {});
}

// ---------------------------------------------------------------------------
// Tile layouts

CResWED::CResWED()
    : m_pHeader(nullptr),
      m_pOverlays(nullptr),
      m_pSecondaryHeader(nullptr),
      m_pWallGroups(nullptr),
      m_pPolygons(nullptr),
      m_pVertices(nullptr) {}

BYTE* CResWED::Demand() {
    return DemandParsed([this](BYTE* pData) { Parse(pData); });
}

int CResWED::Release() {
    return ReleaseParsed([this]() {
        m_pHeader = nullptr;
        m_pOverlays = nullptr;
        m_pSecondaryHeader = nullptr;
        m_pWallGroups = nullptr;
        m_pPolygons = nullptr;
        m_pVertices = nullptr;
    });
}

const BYTE* CResWED::At(DWORD nOffset) const {
    return m_pData != nullptr && nOffset < GetResSizeActual() ? m_pData + nOffset : nullptr;
}

BOOL CResWED::Parse(BYTE* pData) {
    if (pData == nullptr) return m_bParsed;
    DWORD nSize = GetResSizeActual();
    m_pOverlays = nullptr;
    if (!HasSignature(pData, nSize, "WED ", "V1.3")) return FALSE;
    CReader cReader(pData, nSize);
    if (!cReader.HasRoom(0, WED_HEADER_SIZE)) {
        PlatformLogOnce("%s: %u bytes are shorter than the header; refused", static_cast<LPCSTR>(Describe()), nSize);
        return FALSE;
    }
    DWORD nOverlays = DwordOf(pData + 8);
    DWORD nDoors = DwordOf(pData + 12);
    DWORD nSecondary = DwordOf(pData + 20);
    if (!cReader.HasRoomFor(DwordOf(pData + 16), nOverlays, WED_OVERLAY_SIZE) ||
        !cReader.HasRoomFor(DwordOf(pData + 24), nDoors, WED_DOOR_SIZE) ||
        (nSecondary != 0 && !cReader.HasRoom(nSecondary, WED_SECONDARY_SIZE))) {
        PlatformLogOnce("%s: its overlay, door or wall tables lie past the end of %u bytes; refused",
                        static_cast<LPCSTR>(Describe()), nSize);
        return FALSE;
    }
    CSingleLock lock(&m_critSect, TRUE);
    m_pHeader = pData;
    m_pOverlays = pData + DwordOf(pData + 16);
    m_pSecondaryHeader = nSecondary != 0 ? pData + nSecondary : nullptr;
    m_pWallGroups = m_pSecondaryHeader != nullptr ? At(DwordOf(m_pSecondaryHeader + 12)) : nullptr;
    m_pPolygons = m_pSecondaryHeader != nullptr ? At(DwordOf(m_pSecondaryHeader + 4)) : nullptr;
    m_pVertices = m_pSecondaryHeader != nullptr ? At(DwordOf(m_pSecondaryHeader + 8)) : nullptr;
    m_bParsed = TRUE;
    return TRUE;
}

const BYTE* CResWED::GetOverlay(DWORD i) const {
    if (!m_bParsed || i >= DwordOf(m_pHeader + 8)) return nullptr;
    return m_pOverlays + i * WED_OVERLAY_SIZE;
}

BOOL CResWED::IsOverlay(const BYTE* pOverlay) const {
    if (!m_bParsed || pOverlay < m_pOverlays) return FALSE;
    size_t nOffset = static_cast<size_t>(pOverlay - m_pOverlays);
    return nOffset % WED_OVERLAY_SIZE == 0 && nOffset / WED_OVERLAY_SIZE < DwordOf(m_pHeader + 8);
}

const BYTE* CResWED::GetTileByIndex(const BYTE* pOverlay, LONG n) const {
    if (!IsOverlay(pOverlay) || n < 0) return nullptr;
    DWORD nCount = static_cast<DWORD>(WordOf(pOverlay)) * WordOf(pOverlay + 2);
    if (static_cast<DWORD>(n) >= nCount) return nullptr;
    CReader cReader(m_pData, GetResSizeActual());
    ULONGLONG nAt = DwordOf(pOverlay + 16) + static_cast<ULONGLONG>(n) * WED_TILE_SIZE;
    if (nAt > 0xFFFFFFFFull || !cReader.HasRoom(static_cast<DWORD>(nAt), WED_TILE_SIZE)) return nullptr;
    return m_pData + nAt;
}

const BYTE* CResWED::GetTile(const BYTE* pOverlay, LONG x, LONG y) const {
    if (!IsOverlay(pOverlay)) return nullptr;
    LONG nWidth = WordOf(pOverlay);
    LONG nHeight = WordOf(pOverlay + 2);
    if (x < 0 || x >= nWidth || y < 0 || y >= nHeight) return nullptr;
    return GetTileByIndex(pOverlay, x + y * nWidth);
}

const BYTE* CResWED::GetTileIndexTable(const BYTE* pOverlay) const {
    return IsOverlay(pOverlay) ? At(DwordOf(pOverlay + 20)) : nullptr;
}

DWORD CResWED::GetDoorCount() const { return m_bParsed ? DwordOf(m_pHeader + 12) : 0; }

const BYTE* CResWED::GetDoor(DWORD i) const {
    i &= 0xFFFF;
    if (i >= GetDoorCount()) return nullptr;
    return m_pData + DwordOf(m_pHeader + 24) + i * WED_DOOR_SIZE;
}

const BYTE* CResWED::GetDoors() const { return m_bParsed ? At(DwordOf(m_pHeader + 24)) : nullptr; }

const BYTE* CResWED::GetDoorTileCells() const { return m_bParsed ? At(DwordOf(m_pHeader + 28)) : nullptr; }

const BYTE* CResWED::GetPolygonIndexTable() const {
    return m_bParsed && m_pSecondaryHeader != nullptr ? At(DwordOf(m_pSecondaryHeader + 16)) : nullptr;
}

// ---------------------------------------------------------------------------
// Panel layouts

CResUI::CResUI() : m_pHeader(nullptr), m_nPanelTable(0), m_nControlTable(0) {}

BYTE* CResUI::Demand() {
    return DemandParsed([this](BYTE* pData) { Parse(pData); });
}

int CResUI::Release() {
    return ReleaseParsed([this]() {
        m_pHeader = nullptr;
        m_nPanelTable = 0;
        m_nControlTable = 0;
    });
}

BOOL CResUI::Parse(BYTE* pData) {
    if (pData == nullptr) return m_bParsed;
    DWORD nSize = GetResSizeActual();
    if (!HasSignature(pData, nSize, "TKUI", "V1  ")) return FALSE;
    CReader cReader(pData, nSize);
    if (!cReader.HasRoom(0, UI_HEADER_SIZE)) {
        PlatformLogOnce("%s: its header is cut short; refused", static_cast<LPCSTR>(Describe()));
        return FALSE;
    }
    // Offsets and counts are checked record by record as they are asked
    // for, so that the panels inside the bytes still load when a later
    // one lies outside.
    CSingleLock lock(&m_critSect, TRUE);
    m_pHeader = pData;
    m_nPanelTable = DwordOf(pData + 16);
    m_nControlTable = DwordOf(pData + 12);
    m_bParsed = TRUE;
    return TRUE;
}

DWORD CResUI::GetPanelCount() const { return m_bParsed ? DwordOf(m_pHeader + 8) : 0; }

const BYTE* CResUI::GetPanel(DWORD i) const {
    if (i >= GetPanelCount()) return nullptr;
    ULONGLONG nAt = m_nPanelTable + static_cast<ULONGLONG>(i) * UI_PANEL_SIZE;
    CReader cReader(m_pData, GetResSizeActual());
    if (nAt > 0xFFFFFFFFull || !cReader.HasRoom(static_cast<DWORD>(nAt), UI_PANEL_SIZE)) return nullptr;
    return m_pData + nAt;
}

WORD CResUI::GetControlCount(DWORD nPanel) const {
    const BYTE* pPanel = GetPanel(nPanel);
    return pPanel != nullptr ? WordOf(pPanel + 14) : 0;
}

const BYTE* CResUI::GetControl(DWORD nPanel, DWORD j) const {
    const BYTE* pPanel = GetPanel(nPanel);
    if (pPanel == nullptr || j >= WordOf(pPanel + 14)) return nullptr;
    ULONGLONG nEntry = m_nControlTable + (static_cast<ULONGLONG>(DwordOf(pPanel + 24)) + j) * UI_CONTROL_ENTRY_SIZE;
    CReader cReader(m_pData, GetResSizeActual());
    if (nEntry > 0xFFFFFFFFull || !cReader.HasRoom(static_cast<DWORD>(nEntry), UI_CONTROL_ENTRY_SIZE)) return nullptr;
    DWORD nRecord = DwordOf(m_pData + nEntry);
    if (!cReader.HasRoom(nRecord, UI_CONTROL_COMMON_SIZE)) return nullptr;
    return m_pData + nRecord;
}

// ---------------------------------------------------------------------------
// Items and spells

CResAbilities::CResAbilities(const char* szSignature, DWORD nAbilitySize)
    : m_szSignature(szSignature),
      m_nAbilitySize(nAbilitySize),
      m_pHeader(nullptr),
      m_pAbilities(nullptr),
      m_nEffectTable(0) {}

BYTE* CResAbilities::Demand() {
    return DemandParsed([this](BYTE* pData) { Parse(pData); });
}

int CResAbilities::Release() {
    return ReleaseParsed([this]() {
        m_pHeader = nullptr;
        m_pAbilities = nullptr;
        m_nEffectTable = 0;
    });
}

BOOL CResAbilities::Parse(BYTE* pData) {
    if (pData == nullptr) return m_bParsed;
    DWORD nSize = GetResSizeActual();
    if (!HasSignature(pData, nSize, m_szSignature, "V1  ")) return FALSE;
    CReader cReader(pData, nSize);
    if (!cReader.HasRoom(0, ABILITY_HEADER_SIZE) ||
        !cReader.HasRoomFor(DwordOf(pData + 100), WordOf(pData + 104), m_nAbilitySize)) {
        PlatformLogOnce("%s: its ability table lies past the end of %u bytes; refused", static_cast<LPCSTR>(Describe()),
                        nSize);
        return FALSE;
    }
    CSingleLock lock(&m_critSect, TRUE);
    m_pHeader = pData;
    m_pAbilities = pData + DwordOf(pData + 100);
    m_nEffectTable = DwordOf(pData + 106);
    m_bParsed = TRUE;
    return TRUE;
}

WORD CResAbilities::GetAbilityCount() const { return m_bParsed ? WordOf(m_pHeader + 104) : 0; }

const BYTE* CResAbilities::GetAbility(LONG i) const {
    if (i < 0 || i >= GetAbilityCount()) return nullptr;
    return m_pAbilities + static_cast<DWORD>(i) * m_nAbilitySize;
}

WORD CResAbilities::GetAbilityEffectCount(LONG i) const {
    const BYTE* pAbility = GetAbility(i);
    return pAbility != nullptr ? WordOf(pAbility + 30) : 0;
}

const BYTE* CResAbilities::Effect(DWORD nIndex) const {
    ULONGLONG nAt = m_nEffectTable + static_cast<ULONGLONG>(nIndex) * ABILITY_EFFECT_SIZE;
    CReader cReader(m_pData, GetResSizeActual());
    if (nAt > 0xFFFFFFFFull || !cReader.HasRoom(static_cast<DWORD>(nAt), ABILITY_EFFECT_SIZE)) return nullptr;
    return m_pData + nAt;
}

const BYTE* CResAbilities::GetAbilityEffect(LONG i, LONG j) const {
    const BYTE* pAbility = GetAbility(i);
    if (pAbility == nullptr || j < 0 || j >= WordOf(pAbility + 30)) return nullptr;
    return Effect(static_cast<DWORD>(WordOf(pAbility + 32)) + static_cast<DWORD>(j));
}

LONG CResAbilities::GetGlobalEffectCount() const { return m_bParsed ? WordOf(m_pHeader + 112) : -1; }

const BYTE* CResAbilities::GetGlobalEffect(LONG i) const {
    if (i < 0 || i >= GetGlobalEffectCount()) return nullptr;
    return Effect(static_cast<DWORD>(i));
}
