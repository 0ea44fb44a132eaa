/*
 * Chooses default biography texts by class and ties a creature to its own text through a four-byte
 * string reference in its base stats. The text itself lives in the string table's override, so
 * storing one means changing both the table and the creature's reference. Filling an editor reads
 * through the same reference and may first create one.
 */
#include "screens/CharacterBiography.h"

#include <cstring>

#include "AfxString.h"
#include "KestraTalvik.h"
#include "WinDebug.h"
#include "creatures/GameSprite.h"
#include "game/VntGame.h"
#include "screens/KestraScreenDoor.h"
#include "ui/UIControlEditMultiLine.h"

namespace {

// Where a creature keeps its biography's reference (file offset).
constexpr int AT_BIOGRAPHY = 0x1A0;

}  // namespace

LONG CCharacterBiography::GetDefaultBiography(BYTE nClass) {
    switch (nClass) {
        case 1:
        case 13:
            return 19430;
        case 3:
        case 14:
        case 15:
        case 18:
            return 19422;
        case 4:
            return 19428;
        case 5:
            return 19425;
        case 6:
            return 19427;
        case 11:
            return 19421;
        case 12:
            return 19429;
        case 2:
        case 7:
        case 8:
        case 9:
        case 10:
        case 16:
        case 17:
            return 19423;
        default: {
            // One flag serves all unknown classes: after the first is logged, a different one
            // stays silent.
            static BOOL s_bLogged = FALSE;
            if (!s_bLogged) {
                s_bLogged = TRUE;
                PlatformLog("Biography: class %u has no default text; the common one is given",
                            static_cast<unsigned>(nClass));
            }
            return 19423;
        }
    }
}

DWORD CCharacterBiography::GetReference(const CGameSprite& cSprite) {
    DWORD n = 0;
    // The field is reached through a reference to its first byte, so the four bytes are copied
    // rather than read through a cast DWORD pointer, which could be misaligned.
    memcpy(&n, &cSprite.BaseStat(AT_BIOGRAPHY), 4);
    return n;
}

void CCharacterBiography::SetReference(CGameSprite& cSprite, DWORD nStrRef) {
    memcpy(&cSprite.BaseStat(AT_BIOGRAPHY), &nStrRef, 4);
}

BOOL CCharacterBiography::StoreSlotText(CGameSprite& cSprite, int nSlot, const CString& sText) {
    if (nSlot < 0 || nSlot >= CVNTGAME_MAX_CHARACTERS || g_pKestraTalvik == nullptr) return FALSE;
    CTlkTable& cTlk = g_pKestraTalvik->m_cTlkTable;
    // Slot 0 has reference 62016 and slot 2 has 62018. The slot check above keeps the sum within
    // the references of the party's slots.
    const DWORD nRef = CCHARACTERBIOGRAPHY_FIRST_SLOT_TEXT + static_cast<DWORD>(nSlot);
    CString sOld;
    if (GetReference(cSprite) != nRef) {
        SetReference(cSprite, nRef);
    } else if (cTlk.FetchOverride(nRef, sOld)) {
        cTlk.RemoveOverride(nRef);
    }
    STR_RES cRes;
    cRes.szText = sText;
    cTlk.AddOverride(nRef, cRes);
    return TRUE;
}

DWORD CCharacterBiography::FillEditor(CGameSprite& cSprite, CUIControlEditMultiLine& cEdit) {
    // Emptied first, so that the editor shows no earlier text if the function returns before the
    // fetch.
    cEdit.SetText(CString());
    DWORD nRef = GetReference(cSprite);
    if (g_pKestraTalvik == nullptr) return nRef;
    // All bits set marks a creature without a biography. This branch writes the new reference into
    // the creature, so merely opening the editor can change it.
    if (nRef == static_cast<DWORD>(-1)) {
        STR_RES cEmpty;
        nRef = g_pKestraTalvik->m_cTlkTable.AddOverrideString(cEmpty);
        SetReference(cSprite, nRef);
    }
    cEdit.SetText(FetchString(static_cast<LONG>(nRef)));
    return nRef;
}
