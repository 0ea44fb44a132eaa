// The party questions that scripts ask of the game: the member that fits a
// criterion best, and the protagonist.
#include "KestraTalvik.h"
#include "creatures/GameSprite.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "messages/MessageDialog.h"
#include "messages/MessageHandler.h"
#include "objects/GameObjectArray.h"
#include "screens/ScreenWorldDoor.h"

namespace {

// Fighter, paladin and ranger.
BOOL IsWarriorClass(BYTE nClass) { return nClass == 2 || nClass == 6 || nClass == 12; }

// Looks at the death bit alone, so a member turned to stone or ice can still be found by
// FindPartyMember, though IsGone bars it from being chosen as protagonist.
BOOL IsDead(const CGameSprite* pSprite) { return (pSprite->m_derivedStats.m_generalState & 0x800) != 0; }

// Dead, or turned to stone or ice: no protagonist.
BOOL IsGone(const CGameSprite* pSprite) {
    return (pSprite->m_derivedStats.m_generalState & (0x800 | 0x80 | 0x40)) != 0;
}

}  // namespace

// One pass over the portraits, keeping the best living member so far. The criteria are 1 lowest
// level, 2 highest level, 3 most damage, 4 least damage, 5 strongest male with warriors first, 6
// highest armor class number and 7 lowest. An unknown criterion, or a party in which nobody
// qualifies, gives INVALID_INDEX.
LONG CVntGame::FindPartyMember(SHORT nCriterion) {
    if (nCriterion < 1 || nCriterion > 7) return CGameObjectArray::INVALID_INDEX;
    // The starting value for each criterion, which a member must beat strictly. Criterion 3 starts
    // at 0, so an unhurt party has no most damaged member and the answer is INVALID_INDEX.
    static const LONG s_anStart[] = {32767, 0, 0, 32767, 0, -20, 20};
    LONG nBest = s_anStart[nCriterion - 1];
    LONG nBestId = CGameObjectArray::INVALID_INDEX;
    BOOL bBestWarrior = FALSE;
    for (int i = 0; i < m_nCharacters && i < CVNTGAME_MAX_CHARACTERS; i++) {
        const LONG nId = m_aCharacterPortraits[i];
        CGameSprite* pSprite = static_cast<CGameSprite*>(
            m_cObjectArray.Share(nId, CGameObjectArray::SHARE_WAIT | CGameObjectArray::SHARE_CREATURE));
        // Nothing was shared, so there is nothing to release before going on.
        if (pSprite == nullptr) continue;
        if (!IsDead(pSprite)) {
            const CDerivedStats& cStats = pSprite->m_derivedStats;
            const LONG nLevel = cStats.m_nLevel1;
            // Damage is the derived maximum less the base hit points: 40 of 52 left counts as 12.
            const LONG nDamage = cStats.m_nMaxHitPoints - pSprite->GetBaseHitPoints();
            const LONG nArmor = cStats.m_nArmorClass;
            const BOOL bWarrior = IsWarriorClass(pSprite->GetAIType()->GetClass());
            BOOL bTake = FALSE;
            LONG nValue = 0;
            switch (nCriterion) {
                case 1:
                    nValue = nLevel;
                    // On equal levels a non-warrior displaces a warrior. A fighter of level 5
                    // followed by a mage of level 5 gives the mage; in the other order the mage
                    // simply stays.
                    bTake = nLevel < nBest || (nLevel == nBest && nBestId != -1 && bBestWarrior && !bWarrior);
                    break;
                case 2:
                    nValue = nLevel;
                    // The mirror of criterion 1: on equal levels a warrior displaces a
                    // non-warrior.
                    bTake = nLevel > nBest || (nLevel == nBest && nBestId != -1 && !bBestWarrior && bWarrior);
                    break;
                case 3:
                    nValue = nDamage;
                    bTake = nDamage > nBest;
                    break;
                case 4:
                    nValue = nDamage;
                    bTake = nDamage < nBest;
                    break;
                case 5: {
                    // The highest-level male warrior, else the highest-level
                    // male: a warrior replaces a non-warrior whatever its level.
                    nValue = nLevel;
                    const CAIObjectType& cType = *pSprite->GetAIType();
                    // Leaves only the switch, with bTake still FALSE, so the share is released
                    // below as usual.
                    if (cType.m_nGender != 1) break;
                    const BOOL bActiveWarrior = cType.HasActiveClass(2, TRUE) || cType.HasActiveClass(6, TRUE) ||
                                                cType.HasActiveClass(12, TRUE);
                    // A male thief of level 9 is taken first, a male paladin of level 4 then
                    // replaces him, and a male mage of level 12 is refused because a warrior is
                    // already held. Between two warriors the higher level wins, and on a tie the
                    // earlier portrait stays.
                    bTake = bActiveWarrior ? (!bBestWarrior || nLevel > nBest) : (!bBestWarrior && nLevel > nBest);
                    if (bTake) bBestWarrior = bActiveWarrior;
                    break;
                }
                case 6:
                    nValue = nArmor;
                    bTake = nArmor > nBest;
                    break;
                // Only criterion 7 reaches this, as the range was checked at the top.
                default:
                    nValue = nArmor;
                    bTake = nArmor < nBest;
                    break;
            }
            if (bTake) {
                nBest = nValue;
                nBestId = nId;
                // Criterion 5 has already set the flag from the active classes; the plain class
                // must not overwrite it.
                if (nCriterion != 5) bBestWarrior = bWarrior;
            }
        }
        // Dead members were shared as well, so the release stands outside the test for death.
        m_cObjectArray.ReleaseShare(nId, CGameObjectArray::THREAD_ASYNCH, INFINITE);
    }
    return nBestId;
}

namespace {

// The party member of the conversation the world screen runs, or -1.
LONG DialogMember() {
    CScreenWorldDoor* pWorld = World();
    if (pWorld == nullptr || !pWorld->m_bInDialog) return CGameObjectArray::INVALID_INDEX;
    return pWorld->m_dialog.m_idProtagonist;
}

// The texts that speak of the protagonist by sex: the first reference for
// every gender but female (2), the second for her.
struct ProtagonistToken {
    LPCSTR szName;
    DWORD nOther;
    DWORD nFemale;
};
// The female column uses 27487 for both HISHER and HIMHER, where the other column needs two texts,
// 27486 and 27488.
const ProtagonistToken PROTAGONIST_TOKENS[] = {
    {"PROTAGONIST_SIRMAAM", 27473, 27475},       {"PROTAGONIST_GIRLBOY", 27477, 27476},
    {"PROTAGONIST_BROTHERSISTER", 27478, 27479}, {"PROTAGONIST_LADYLORD", 27481, 27480},
    {"PROTAGONIST_MALEFEMALE", 27482, 27483},    {"PROTAGONIST_HESHE", 27484, 27485},
    {"PROTAGONIST_HISHER", 27486, 27487},        {"PROTAGONIST_HIMHER", 27488, 27487},
    {"PROTAGONIST_MANWOMAN", 27489, 27490},
};

// The race's name text; -1 (no text) for a race the table does not know.
DWORD ProtagonistRaceText(BYTE nRace) {
    switch (nRace) {
        case 1: return 7193;
        case 2: return 7194;
        case 3: return 7197;
        case 4: return 7182;
        case 5: return 7195;
        case 6: return 7196;
        default: return static_cast<DWORD>(-1);
    }
}

}  // namespace

// Tries four sources in turn: the member in conversation, the first selected member in portrait
// order who is not gone, the first such member in slot order whether selected or not, and at last
// slot 0 in any state. Each loop stops as soon as nChosen is set, so a running conversation skips
// both.
LONG CVntGame::SelectProtagonist() {
    LONG nChosen = DialogMember();
    for (int i = 0; nChosen == CGameObjectArray::INVALID_INDEX && i < m_nCharacters && i < CVNTGAME_MAX_CHARACTERS;
         i++) {
        const LONG nId = m_aCharacterPortraits[i];
        CGameSprite* pSprite = static_cast<CGameSprite*>(
            m_cObjectArray.Share(nId, CGameObjectArray::SHARE_WAIT | CGameObjectArray::SHARE_CREATURE));
        if (pSprite == nullptr) continue;
        // The group's list holds ids in the form of pointers, so the id is widened the same way
        // before the search.
        BOOL bSelected = m_group.m_members.Find(reinterpret_cast<void*>(static_cast<intptr_t>(nId))) != nullptr;
        // Decided while the share is held, because the sprite must not be read after the release.
        BOOL bChosen = bSelected && !IsGone(pSprite);
        m_cObjectArray.ReleaseShare(nId, CGameObjectArray::THREAD_ASYNCH, INFINITE);
        if (bChosen) nChosen = nId;
    }
    for (int i = 0; nChosen == CGameObjectArray::INVALID_INDEX && i < m_nCharacters && i < CVNTGAME_MAX_CHARACTERS;
         i++) {
        const LONG nId = GetCharacterSlot(i);
        CGameSprite* pSprite = static_cast<CGameSprite*>(
            m_cObjectArray.Share(nId, CGameObjectArray::SHARE_WAIT | CGameObjectArray::SHARE_CREATURE));
        if (pSprite == nullptr) continue;
        BOOL bChosen = !IsGone(pSprite);
        m_cObjectArray.ReleaseShare(nId, CGameObjectArray::THREAD_ASYNCH, INFINITE);
        if (bChosen) nChosen = nId;
    }
    if (nChosen == CGameObjectArray::INVALID_INDEX) nChosen = GetCharacterSlot(0);
    // Every machine takes the choice when the message runs. Scripts ask for
    // the protagonist many times a tick, so only a choice that differs from
    // the one in force is sent: the others already hold that one.
    if (nChosen != CGameObjectArray::INVALID_INDEX && nChosen != m_idProtagonist) {
        // m_idProtagonist is not written here, so the id returned can differ from it for a while.
        MessagePosting::Post(new CMessageSetProtagonist(nChosen, nChosen, nChosen));
    }
    return nChosen;
}

void CVntGame::SetProtagonist(LONG nId) {
    const LONG nInDialog = DialogMember();
    // A running conversation overrides the caller's id, even an invalid one.
    if (nInDialog != CGameObjectArray::INVALID_INDEX) nId = nInDialog;
    if (nId == CGameObjectArray::INVALID_INDEX) return;
    CGameSprite* pSprite = static_cast<CGameSprite*>(
        m_cObjectArray.Share(nId, CGameObjectArray::SHARE_WAIT | CGameObjectArray::SHARE_CREATURE));
    // An id that yields no creature leaves the old protagonist and the text tokens in force.
    if (pSprite == nullptr) return;
    if (g_pKestraTalvik != nullptr) {
        CTlkTable& cTlk = g_pKestraTalvik->m_cTlkTable;
        const CString sName = pSprite->GetName();
        // A nameless creature leaves every token as it was, yet still becomes the protagonist
        // below.
        if (!sName.IsEmpty()) {
            cTlk.SetToken("CHARNAME", sName);
            const CAIObjectType* pType = pSprite->GetAIType();
            const BOOL bFemale = pType->m_nGender == 2;
            CString sText;
            cTlk.FetchText(ProtagonistRaceText(pType->m_nRace), sText);
            cTlk.SetToken("PROTAGONIST_RACE", sText);
            for (const ProtagonistToken& cToken : PROTAGONIST_TOKENS) {
                CString sWord;
                cTlk.FetchText(bFemale ? cToken.nFemale : cToken.nOther, sWord);
                cTlk.SetToken(cToken.szName, sWord);
            }
        }
    }
    m_idProtagonist = nId;
    m_cObjectArray.ReleaseShare(nId, CGameObjectArray::THREAD_ASYNCH, INFINITE);
}

// Bit i stands for portrait i: with portraits 0 and 2 controlled here the result is 1 + 4 = 5. A
// member that cannot be shared leaves its bit clear.
BYTE CVntGame::GetLocalCharacterMask() const {
    const CNetwork* pNetwork = Network();
    const BOOL bSession = pNetwork != nullptr && SessionOpen();
    // Sharing changes the array's state, so this const method has to cast the const away.
    CGameObjectArray& cObjects = const_cast<CGameObjectArray&>(m_cObjectArray);
    BYTE bMask = 0;
    for (int i = 0; i < m_nCharacters && i < CVNTGAME_MAX_CHARACTERS; i++) {
        const LONG nId = m_aCharacterPortraits[i];
        CGameObject* pObject = cObjects.Share(nId);
        if (pObject == nullptr) continue;
        // Without a session every member found is local. That test comes first, so a null pNetwork
        // is never followed.
        if (!bSession || static_cast<DWORD>(pObject->m_remotePlayerID) == pNetwork->GetLocalPlayerID()) {
            bMask |= static_cast<BYTE>(1 << i);
        }
        cObjects.ReleaseShare(nId, CGameObjectArray::THREAD_ASYNCH);
    }
    return bMask;
}

CString CVntGame::GetSaveFolder() const {
    // Asked at each call, so the answer changes once a session opens or closes.
    const BOOL bSession = SessionOpen();
    return bSession ? m_sMultiplayerSaveDir : m_sSaveDir;
}
