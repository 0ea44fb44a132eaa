// Small services of the game object for the character screens, the load and
// save screens, the options and the message layer: the listings of the
// player's own folders, a party character's long text kept the same on every
// machine, the volume options applied to the mixer, and the pending party
// ids. Update thread.
#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "KestraTalvik.h"
#include "WinDebug.h"
#include "WinFiles.h"
#include "creatures/GameSprite.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "messages/KestraMessage.h"
#include "net/TkNetwork.h"
#include "sound/TkSoundMixer.h"

namespace {

// Where a party character keeps the reference of its long text.
constexpr int CREATURE_TEXT_FIELD = 416;
// The hint every area shows while it loads.
constexpr LONG AREA_LOADING_HINT = 9885;

// What one listing keeps of a folder's entries.
struct SListing {
    const char* szPattern;
    BOOL bFolders;        // folders (but "." and "..") instead of files
    BOOL bWholeName;      // the whole name, not the part before the first "."
    int nMinLength;
    int nMaxLength;
    BOOL bUpperCase;
    int nLimit;
    BOOL bUnique;         // an equal name already listed is not added again
};

const SListing s_scripts = {"*.*", FALSE, FALSE, 0, 8, TRUE, 16383, FALSE};
const SListing s_portraits = {"*.*", FALSE, FALSE, 0, 8, FALSE, 32767, FALSE};
const SListing s_characters = {"*.chr", FALSE, FALSE, 0, 8, TRUE, 32767, FALSE};
const SListing s_soundSets = {"*", TRUE, TRUE, 1, 31, TRUE, 32766, TRUE};

CStringList* ListFolder(const CString& sFolder, const SListing& c) {
    CStringList* pList = new CStringList(10);
    WIN32_FIND_DATAA cFound;
    HANDLE hFind = FindFirstFileA(sFolder + c.szPattern, &cFound);
    if (hFind == INVALID_HANDLE_VALUE) return pList;
    // The names are players' files: only one that can stand as a plain name
    // (no separator, no drive prefix) is listed, since the screens join it to
    // a folder or make a resource name of it.
    std::vector<CString> aNames;
    std::set<std::string> lSeen;
    do {
        const BOOL bFolder = (cFound.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        if (bFolder != c.bFolders) continue;
        if (bFolder && (strcmp(cFound.cFileName, ".") == 0 || strcmp(cFound.cFileName, "..") == 0)) continue;
        CString sName(cFound.cFileName);
        if (!c.bWholeName) {
            const int nDot = sName.Find('.');
            if (nDot >= 0) sName = sName.Left(nDot);
        }
        if (sName.GetLength() < c.nMinLength || sName.GetLength() > c.nMaxLength) continue;
        if (!IsPlainFileName(sName, static_cast<size_t>(c.nMaxLength))) continue;
        if (static_cast<int>(aNames.size()) >= c.nLimit) break;
        if (c.bUpperCase) sName.MakeUpper();
        if (c.bUnique && !lSeen.insert(static_cast<LPCSTR>(sName)).second) continue;
        aNames.push_back(sName);
    } while (FindNextFileA(hFind, &cFound));
    FindClose(hFind);
    // Ascending by byte order; equal names keep the order they were found in.
    std::stable_sort(aNames.begin(), aNames.end(),
                     [](const CString& a, const CString& b) { return strcmp(a, b) < 0; });
    for (const CString& sName : aNames) pList->AddTail(sName);
    return pList;
}

}  // namespace

CStringList* CVntGame::GetScriptList() { return ListFolder(m_sScriptsDir, s_scripts); }
CStringList* CVntGame::GetPortraitList() { return ListFolder(m_sPortraitsDir, s_portraits); }
CStringList* CVntGame::GetCharacterFileList() { return ListFolder(m_sCharactersDir, s_characters); }
CStringList* CVntGame::GetSoundSetList() { return ListFolder(m_sSoundsDir, s_soundSets); }

void CVntGame::SetCharacterText(BYTE nSlot, CString sText) {
    CKestraMessage* pMessage = MessageLayer();
    CNetwork* pNetwork = Network();
    if (pMessage != nullptr && pNetwork != nullptr && SessionOpen()) {
        if (Hosting()) {
            pMessage->SendCharacterText(nSlot, sText);
        } else if (!pMessage->m_bReplayingCharacterName) {
            // The host sets it and its broadcast sets it here too.
            pMessage->SendCharacterTextToServer(nSlot, sText);
            return;
        }
    }
    if (nSlot >= CVNTGAME_MAX_CHARACTERS) return;
    // An empty slot has nobody whose text could change, the creature being
    // made on the character creation screen included.
    const LONG nId = m_aCharacters[nSlot];
    if (nId == CGameObjectArray::INVALID_INDEX) return;
    CGameSprite* pSprite = static_cast<CGameSprite*>(
        m_cObjectArray.Share(nId, CGameObjectArray::SHARE_WAIT | CGameObjectArray::SHARE_CREATURE));
    if (pSprite == nullptr) return;
    if (g_pKestraTalvik != nullptr) {
        CTlkTable& cTlk = g_pKestraTalvik->m_cTlkTable;
        DWORD nOld = 0;
        memcpy(&nOld, &pSprite->BaseStat(CREATURE_TEXT_FIELD), 4);
        CString sOld;
        if (nOld != static_cast<DWORD>(-1) && cTlk.FetchOverride(nOld, sOld)) cTlk.RemoveOverride(nOld);
        const DWORD nNew = PARTY_TEXTS_FIRST + nSlot;
        memcpy(&pSprite->BaseStat(CREATURE_TEXT_FIELD), &nNew, 4);
        STR_RES cRes;
        cRes.szText = sText;
        cTlk.AddOverride(nNew, cRes);
    }
    m_cObjectArray.ReleaseShare(nId, CGameObjectArray::THREAD_ASYNCH);
}

void CVntGame::ApplyVolumes(BOOL /*bForce*/) {
    if (g_pTalvik == nullptr) return;
    CSoundMixer& cMixer = g_pTalvik->cSoundMixer;
    cMixer.SetMusicVolume(m_cOptions.m_nVolumeMusic);
    struct SChannels {
        LONG nVolume;
        std::initializer_list<int> aChannels;
    };
    const SChannels aTable[] = {
        {m_cOptions.m_nVolumeVoices, {0, 6, 7, 8, 9, 10, 11, 12}},
        {m_cOptions.m_nVolumeAmbients, {1, 16, 17}},
        {m_cOptions.m_nVolumeSFX, {2, 3, 4, 5, 13, 14, 15, 18, 19, 20}},
    };
    for (const SChannels& c : aTable) {
        for (int nChannel : c.aChannels) {
            if (CSoundChannel* pChannel = cMixer.GetChannel(nChannel)) pChannel->SetVolume(static_cast<int>(c.nVolume));
        }
    }
    cMixer.RefreshVoices();
}

BOOL CVntGame::AddPendingPartyId(LONG nId) {
    m_aPendingPartyIds.Add(static_cast<DWORD>(nId));
    m_nPendingPartyCount++;
    return TRUE;
}

void CVntGame::GetSaveSlotResRef(CResRef& /*cName*/, BYTE /*nSlot*/) {}

LONG CVntGame::GetAreaLoadingHint(CString /*sArea*/) { return AREA_LOADING_HINT; }
