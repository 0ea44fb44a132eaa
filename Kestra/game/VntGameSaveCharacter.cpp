// Exported characters: a party character leaves one game as a character
// file (".CHR": its name, quick buttons and creature file) with its text in
// a companion file (".RES"), and enters another from them. The names come
// from players and scripts and the files may be anybody's, so a name is
// taken only when plain and a file only when it is exactly whole.
#include <cstring>
#include <string>
#include <vector>

#include "KestraResTypes.h"
#include "KestraTalvik.h"
#include "WinDebug.h"
#include "WinFiles.h"
#include "base/TkReader.h"
#include "creatures/CreatureFile.h"
#include "creatures/GameSprite.h"
#include "game/VntGame.h"
#include "strings/TkTlkTable.h"

namespace {

constexpr char CHARACTER_SIGNATURE[] = "CHR V1.0";
constexpr DWORD CHARACTER_HEADER_SIZE = 100;
constexpr DWORD CHARACTER_NAME_AT = 8;
constexpr DWORD CHARACTER_NAME_SIZE = 32;
constexpr DWORD CREATURE_OFFSET_AT = 40;
constexpr DWORD CREATURE_SIZE_AT = 44;
constexpr DWORD QUICK_WEAPON_SLOTS_AT = 48;
constexpr DWORD QUICK_WEAPON_ABILITIES_AT = 56;
constexpr DWORD QUICK_SPELLS_AT = 64;
constexpr DWORD QUICK_ITEM_SLOTS_AT = 88;
constexpr DWORD QUICK_ITEM_ABILITIES_AT = 94;
// The creature file's text string reference (its biography).
constexpr int CREATURE_TEXT_FIELD = 416;

void Put16(std::vector<BYTE>& a, DWORD nAt, SHORT n) { memcpy(&a[nAt], &n, 2); }
SHORT Get16(const BYTE* p, DWORD nAt) {
    SHORT n = 0;
    memcpy(&n, p + nAt, 2);
    return n;
}

// The resource name a file name gives: its first 8 characters, capitals.
CString ResourceName(const CString& sName) {
    CString s = sName.Left(8);
    s.MakeUpper();
    return s;
}

// Binds a holder to (name, type); when the resource manager has no key
// for it, a temporary one in the folder is added first. TRUE in bTemporary
// when the caller must take that key out again, after the holder has let go
// of the object (a key taken out under a bound object would strand it).
template <class THandle>
void BindInFolder(CDimm& cDimm, THandle& cHandle, const CString& sFolder, const CResRef& cName, BOOL& bTemporary) {
    bTemporary = FALSE;
    cHandle.SetResRef(cName, FALSE, FALSE);
    if (cHandle.GetRes() != nullptr) return;
    bTemporary = cDimm.AddTemporaryKey(sFolder, cName, THandle::RES_TYPE);
    cHandle.SetResRef(cName, FALSE, FALSE);
}

// Writes the bytes into the folder through the resource of (name, type), so
// that its key, an earlier export's or one found elsewhere, points at the
// new file.
template <class THandle>
BOOL WriteThroughResource(CDimm& cDimm, const CString& sFolder, const CResRef& cName, const BYTE* pData, DWORD nSize) {
    BOOL bTemporary = FALSE;
    BOOL bWritten = FALSE;
    {
        THandle cHandle;
        BindInFolder(cDimm, cHandle, sFolder, cName, bTemporary);
        bWritten = cHandle.GetRes() != nullptr && cHandle.GetRes()->WriteToDirectory(sFolder, pData, nSize);
    }
    if (bTemporary) cDimm.RemoveTemporaryKey(sFolder, cName, THandle::RES_TYPE);
    return bWritten;
}

// The bytes of the resource of (name, type), found as BindInFolder finds it;
// FALSE when there are none. The bytes are let go of at once, so that the
// next import, which may follow a new export, reads the file again.
template <class THandle>
BOOL ReadThroughResource(CDimm& cDimm, const CString& sFolder, const CResRef& cName, std::vector<BYTE>& aData) {
    BOOL bTemporary = FALSE;
    BOOL bFound = FALSE;
    {
        THandle cHandle;
        BindInFolder(cDimm, cHandle, sFolder, cName, bTemporary);
        if (cHandle.GetRes() != nullptr) {
            const BYTE* pData = cHandle.Demand();
            if (pData != nullptr) {
                bFound = TRUE;
                aData.assign(pData, pData + cHandle.GetRes()->GetResSizeActual());
            }
            cHandle.Release();
            if (cHandle.GetRes()->GetDemands() == 0) cDimm.Dump(cHandle.GetRes(), FALSE);
        }
    }
    if (bTemporary) cDimm.RemoveTemporaryKey(sFolder, cName, THandle::RES_TYPE);
    return bFound;
}

}  // namespace

BOOL CVntGame::ExportCharacter(LONG nId, const CString& sName) {
    if (g_pKestraTalvik == nullptr) return FALSE;
    if (!IsPlainSaveName(sName)) {
        PlatformLog("Exporting a character: \"%s\" is no plain file name; refused", static_cast<LPCSTR>(sName));
        return FALSE;
    }
    CGameSprite* pSprite = static_cast<CGameSprite*>(
        m_cObjectArray.Share(nId, CGameObjectArray::SHARE_WAIT | CGameObjectArray::SHARE_CREATURE));
    if (pSprite == nullptr) return FALSE;
    std::vector<BYTE> aCreature;
    WORD nFacing = 0;
    pSprite->Marshal(aCreature, nFacing, TRUE, TRUE);
    std::vector<BYTE> a(CHARACTER_HEADER_SIZE + aCreature.size(), 0);
    memcpy(a.data(), CHARACTER_SIGNATURE, 8);
    const CString sDisplay = pSprite->GetName();
    memcpy(&a[CHARACTER_NAME_AT], static_cast<LPCSTR>(sDisplay),
           std::min<size_t>(CHARACTER_NAME_SIZE, static_cast<size_t>(sDisplay.GetLength())));
    for (int i = 0; i < CGameSprite::NUM_QUICK_WEAPONS; i++) {
        Put16(a, QUICK_WEAPON_SLOTS_AT + 2 * i, pSprite->m_quickWeapons[i].m_abilityRef.m_slot);
        Put16(a, QUICK_WEAPON_ABILITIES_AT + 2 * i, pSprite->m_quickWeapons[i].m_abilityRef.m_abilityIndex);
    }
    for (int i = 0; i < CGameSprite::NUM_QUICK_SPELLS; i++) {
        pSprite->m_quickSpells[i].m_abilityRef.m_spellRes.CopyToBytes(&a[QUICK_SPELLS_AT + 8 * i]);
    }
    for (int i = 0; i < CGameSprite::NUM_QUICK_ITEMS; i++) {
        Put16(a, QUICK_ITEM_SLOTS_AT + 2 * i, pSprite->m_quickItems[i].m_abilityRef.m_slot);
        Put16(a, QUICK_ITEM_ABILITIES_AT + 2 * i, pSprite->m_quickItems[i].m_abilityRef.m_abilityIndex);
    }
    const DWORD nOffset = CHARACTER_HEADER_SIZE;
    const DWORD nSize = static_cast<DWORD>(aCreature.size());
    memcpy(&a[CREATURE_OFFSET_AT], &nOffset, 4);
    memcpy(&a[CREATURE_SIZE_AT], &nSize, 4);
    if (nSize != 0) memcpy(&a[CHARACTER_HEADER_SIZE], aCreature.data(), nSize);
    DWORD nText = 0;
    memcpy(&nText, &pSprite->BaseStat(CREATURE_TEXT_FIELD), 4);
    m_cObjectArray.ReleaseShare(nId, CGameObjectArray::THREAD_ASYNCH);

    STR_RES cText;
    CString sText;
    if (nText != static_cast<DWORD>(-1) && g_pKestraTalvik->m_cTlkTable.Fetch(nText, cText)) sText = cText.szText;
    const CString sFile = ResourceName(sName);
    const CResRef cName(sFile);
    CDimm& cDimm = g_pKestraTalvik->cDimm;
    const BOOL bWritten =
        WriteThroughResource<CResHandleCHR>(cDimm, m_sCharactersDir, cName, a.data(), static_cast<DWORD>(a.size())) &&
        WriteThroughResource<CResHandleText>(cDimm, m_sCharactersDir, cName,
                                             reinterpret_cast<const BYTE*>(static_cast<LPCSTR>(sText)),
                                             sText.IsEmpty() ? 0 : static_cast<DWORD>(sText.GetLength()) + 1);
    if (!bWritten) PlatformLog("Exporting a character: %s cannot be written", static_cast<LPCSTR>(sFile));
    return bWritten;
}

LONG CVntGame::ImportCharacter(const CString& sName, int nSlot) {
    if (!IsPlainSaveName(sName) || nSlot < NO_PARTY_SLOT || nSlot >= CVNTGAME_MAX_CHARACTERS) {
        PlatformLog("Importing a character: \"%s\" into slot %d refused", static_cast<LPCSTR>(sName), nSlot);
        return CGameObjectArray::INVALID_INDEX;
    }
    if (g_pKestraTalvik == nullptr) return CGameObjectArray::INVALID_INDEX;
    const CString sFile = ResourceName(sName);
    const CResRef cName(sFile);
    CDimm& cDimm = g_pKestraTalvik->cDimm;
    std::vector<BYTE> aData;
    if (!ReadThroughResource<CResHandleCHR>(cDimm, m_sCharactersDir, cName, aData)) {
        PlatformLog("Importing a character: %s.CHR is not there or is no character file", static_cast<LPCSTR>(sFile));
        return CGameObjectArray::INVALID_INDEX;
    }
    // The text is found as the character is, also when it was exported in
    // this session and its key is gone with the export's temporary one. An
    // empty text file holds no text.
    std::vector<BYTE> aText;
    CString sText;
    const BOOL bText = ReadThroughResource<CResHandleText>(cDimm, m_sCharactersDir, cName, aText);
    if (bText) {
        const void* pZero = memchr(aText.data(), 0, aText.size());
        const size_t nLength = pZero != nullptr ? static_cast<const BYTE*>(pZero) - aText.data() : aText.size();
        sText = CString(reinterpret_cast<const char*>(aText.data()), static_cast<int>(nLength));
    }
    return ImportCharacterData(aData.data(), static_cast<DWORD>(aData.size()), cName, nSlot, bText ? &sText : nullptr);
}

LONG CVntGame::ImportCharacterData(const BYTE* pData, DWORD nSize, const CResRef& cName, int nSlot,
                                   const CString* pText) {
    CReader cReader(pData, nSize);
    DWORD nOffset = 0;
    DWORD nCreature = 0;
    CString sWhy;
    if (nSize <= CHARACTER_HEADER_SIZE) {
        sWhy.Format("%u bytes hold no creature", nSize);
    } else if (!cReader.Matches(0, CHARACTER_SIGNATURE, 8)) {
        sWhy = "no \"CHR V1.0\" signature";
    } else if (!cReader.DwordAt(CREATURE_OFFSET_AT, nOffset) || !cReader.DwordAt(CREATURE_SIZE_AT, nCreature) ||
               nOffset < CHARACTER_HEADER_SIZE || !cReader.HasRoom(nOffset, nCreature) || nCreature == 0) {
        sWhy.Format("a creature of %u bytes at %u in %u bytes", nCreature, nOffset, nSize);
    } else if (static_cast<ULONGLONG>(nOffset) + nCreature != nSize) {
        sWhy.Format("%llu bytes after the creature", static_cast<unsigned long long>(nSize) - nOffset - nCreature);
    } else if (nSlot < NO_PARTY_SLOT || nSlot >= CVNTGAME_MAX_CHARACTERS) {
        sWhy.Format("slot %d", nSlot);
    }
    CCreatureFileLayout cLayout;
    CString sFault;
    // The creature's own check, here so that the refusal names the character.
    if (sWhy.IsEmpty() && !cLayout.Read(pData + nOffset, nCreature, sFault)) sWhy = "its creature file " + sFault;
    if (!sWhy.IsEmpty()) {
        PlatformLog("Character %s: %s; refused", static_cast<LPCSTR>(cName.GetResRefString()), static_cast<LPCSTR>(sWhy));
        return CGameObjectArray::INVALID_INDEX;
    }
    CGameSprite* pSprite = new CGameSprite(pData + nOffset, nCreature, 0, CGameSprite::EXPIRY_NEVER, 0, 0, 0x7FFFFFFF,
                                           -1, -1, 0);
    if (pSprite->m_id == CGameObjectArray::INVALID_INDEX) {
        PlatformLog("Character %s: its creature cannot be built; refused", static_cast<LPCSTR>(cName.GetResRefString()));
        delete pSprite;
        return CGameObjectArray::INVALID_INDEX;
    }
    pSprite->SetResRef(cName);
    const BYTE* pName = pData + CHARACTER_NAME_AT;
    const void* pZero = memchr(pName, 0, CHARACTER_NAME_SIZE);
    const int nLength = pZero != nullptr ? static_cast<int>(static_cast<const BYTE*>(pZero) - pName)
                                         : static_cast<int>(CHARACTER_NAME_SIZE);
    pSprite->m_sName = CString(reinterpret_cast<const char*>(pName), nLength);
    for (int i = 0; i < CGameSprite::NUM_QUICK_WEAPONS; i++) {
        pSprite->SetQuickSlotFromSave(Get16(pData, QUICK_WEAPON_SLOTS_AT + 2 * i),
                                      Get16(pData, QUICK_WEAPON_ABILITIES_AT + 2 * i), pSprite->m_quickWeapons[i]);
    }
    for (int i = 0; i < CGameSprite::NUM_QUICK_SPELLS; i++) {
        pSprite->BuildQuickSpellButton(CResRef(pData + QUICK_SPELLS_AT + 8 * i), pSprite->m_quickSpells[i]);
    }
    for (int i = 0; i < CGameSprite::NUM_QUICK_ITEMS; i++) {
        pSprite->SetQuickSlotFromSave(Get16(pData, QUICK_ITEM_SLOTS_AT + 2 * i),
                                      Get16(pData, QUICK_ITEM_ABILITIES_AT + 2 * i), pSprite->m_quickItems[i]);
    }
    DWORD nText = static_cast<DWORD>(-1);
    if (pText != nullptr && g_pKestraTalvik != nullptr) {
        STR_RES cRes;
        cRes.szText = *pText;
        // A character made for a file owns no party slot's text: its text
        // gets an override entry of its own, so that the file it is written
        // to carries it again.
        if (nSlot == NO_PARTY_SLOT) {
            nText = g_pKestraTalvik->m_cTlkTable.AddOverrideString(cRes);
        } else {
            nText = PARTY_TEXTS_FIRST + static_cast<DWORD>(nSlot);
            g_pKestraTalvik->m_cTlkTable.AddOverride(nText, cRes);
        }
    }
    memcpy(&pSprite->BaseStat(CREATURE_TEXT_FIELD), &nText, 4);
    pSprite->LearnPriestSpells();
    return pSprite->GetId();
}
