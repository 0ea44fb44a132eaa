#include "messages/MessageStore.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "KestraTalvik.h"
#include "WinDebug.h"
#include "base/TkReader.h"
#include "creatures/GameSprite.h"
#include "creatures/Item.h"
#include "creatures/Store.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "messages/KestraMessage.h"
#include "messages/MessageDestroySlotItem.h"
#include "messages/MessageDoor.h"
#include "messages/MessageEffect.h"
#include "messages/MessageHandler.h"
#include "messages/MessageParty.h"
#include "messages/MessageAuthority.h"
#include "messages/MessageScriptCoding.h"
#include "net/TkNetwork.h"
#include "net/TkPeerLog.h"
#include "objects/GameObject.h"
#include "objects/GameObjectArray.h"
#include "screens/KestraScreenDoor.h"
#include "screens/ScreenStoreDoor.h"
#include "screens/ScreenWorldDoor.h"

namespace {

constexpr DWORD MOST_MARKUP = 5;

CScreenStoreDoor* StoreScreen() {
    return g_pKestraTalvik != nullptr
               ? dynamic_cast<CScreenStoreDoor*>(g_pKestraTalvik->GetScreen(KESTRA_SCREEN_STORE))
               : nullptr;
}

// A body of exactly the size the subtype has, read behind the packet's
// three leading bytes.
BOOL ExactBody(const char* szWhat, DWORD nSize, DWORD nBody) {
    if (nSize == CMessage::BODY_OFFSET + nBody) return TRUE;
    PeerLog("%s message of %u bytes dropped: it has %u", szWhat, nSize, CMessage::BODY_OFFSET + nBody);
    return FALSE;
}

BOOL ReadName(const char* szWhat, CReader& r, CResRef& cName) {
    BYTE aName[CRESREF_SIZE];
    if (!r.ReadBytes(aName, CRESREF_SIZE) || !ReadStoreName(aName, cName)) {
        PeerLog("%s message dropped: its name is no resource name", szWhat);
        return FALSE;
    }
    return TRUE;
}

// The store screen's customer is this machine's to trade for.
BOOL CustomerIsLocal(CScreenStoreDoor* pScreen) {
    CVntGame* pGame = Game();
    const LONG nId = pScreen->GetCustomerId();
    if (pGame == nullptr || nId == CGameObjectArray::INVALID_INDEX) return FALSE;
    CGameObject* pObject = nullptr;
    if (pGame->m_cObjectArray.GetShareWaiting(nId, CGameObjectArray::THREAD_ASYNCH, &pObject) !=
        CGameObjectArray::SUCCESS) {
        return FALSE;
    }
    const BOOL bLocal =
        !SessionOpen() || static_cast<DWORD>(pObject->m_remotePlayerID) == Network()->GetLocalPlayerID();
    pGame->m_cObjectArray.ReleaseShare(nId, CGameObjectArray::THREAD_ASYNCH, INFINITE);
    return bLocal;
}

// The text the buyer whose unit was sold before its purchase reached the
// host is shown.
constexpr LONG STRREF_SOLD_BEFORE = 40023;

using MessagePosting::Post;

// Whether a message came from another machine, and from which player (0
// when its slot holds none any more).
BOOL FromAnotherMachine(SHORT nSlot, DWORD& nId) {
    nId = 0;
    if (nSlot < 0 || g_pKestraTalvik == nullptr) return FALSE;
    CNetwork& cNet = *Network();
    nId = cNet.GetPlayerID(nSlot);
    return nId != cNet.GetLocalPlayerID() || nId == 0;
}

// Where the units of one bought unit sit in a member's backpack: the slots
// to empty, and for the last of them what stays there when it keeps part of
// its stack.
struct STakeBack {
    std::vector<SHORT> aSlots;
    SHORT nPartSlot = -1;
    CItem cPartLeft;
};

// Whether the item is of the unit's line. What the buyer knows of it
// (identified or not) may differ from the host's copy of the line, which a
// shop marks known once it hands a unit out.
BOOL SameKind(const CItem& cItem, const CItem& cUnit) { return !cItem.GetResRef().IsNotEqual(cUnit.GetResRef()); }

// Finds one unit as the store hands it out (cUnit) in the backpack: an item
// that is that unit alone, else, for an item that stacks, the unit's count
// taken from the stacks of its kind (a unit joins the stacks the buyer held
// before, and what did not fit goes to a slot of its own), the later slots
// first. FALSE when the backpack holds less than one unit.
BOOL FindUnit(CGameSprite* pSprite, const CItem& cUnit, STakeBack& cTake) {
    using E = CGameSpriteEquipment;
    CItem** aItems = pSprite->m_equipment.m_items;
    for (SHORT i = E::SLOT_BACKPACK + E::NUM_BACKPACK_SLOTS - 1; i >= E::SLOT_BACKPACK; i--) {
        const CItem* p = aItems[i];
        if (p != nullptr && SameKind(*p, cUnit) && p->m_useCount1 == cUnit.m_useCount1 &&
            p->m_useCount2 == cUnit.m_useCount2 && p->m_useCount3 == cUnit.m_useCount3) {
            cTake.aSlots.push_back(i);
            return TRUE;
        }
    }
    if (cUnit.GetMaxStackable() <= 1 || cUnit.m_useCount1 == 0) return FALSE;
    DWORD nLeft = cUnit.m_useCount1;
    for (SHORT i = E::SLOT_BACKPACK + E::NUM_BACKPACK_SLOTS - 1; i >= E::SLOT_BACKPACK && nLeft > 0; i--) {
        const CItem* p = aItems[i];
        if (p == nullptr || !SameKind(*p, cUnit) || p->m_useCount1 == 0) continue;
        cTake.aSlots.push_back(i);
        if (p->m_useCount1 > nLeft) {
            cTake.nPartSlot = i;
            cTake.cPartLeft = *p;
            cTake.cPartLeft.m_useCount1 = static_cast<WORD>(p->m_useCount1 - nLeft);
            nLeft = 0;
        } else {
            nLeft -= p->m_useCount1;
        }
    }
    return nLeft == 0;
}

}  // namespace

BOOL CMessageStoreRemoveItem::RemoveNoting(CStore& cStore) {
    CItem cUnit;
    const LONG nLine = cStore.FindItemIndex(m_cItem);
    const BOOL bUnit = nLine != CStore::NOT_FOUND && cStore.GetItem(nLine, cUnit);
    if (!cStore.RemoveItem(m_cItem, m_dwFlags)) return FALSE;
    if (bUnit && m_nSenderSlot >= 0 && g_pKestraTalvik != nullptr) {
        g_pKestraTalvik->m_cKestraMessage.m_cItemLedger.NoteHeld(m_nSenderSlot, cUnit);
    }
    return TRUE;
}

BOOL CMessageStoreRemoveItem::UndoSaleTheHostCannotFill(CVntGame* pGame, const CStore& cStore) {
    CNetwork& cNet = *Network();
    const DWORD nBuyer = m_nSenderSlot >= 0 ? cNet.GetPlayerID(m_nSenderSlot) : 0;
    if (nBuyer == 0 || nBuyer == cNet.GetLocalPlayerID()) return FALSE;
    CItem cUnit;
    const LONG nLine = cStore.FindItemIndex(m_cItem);
    if (nLine == CStore::NOT_FOUND || !cStore.GetItem(nLine, cUnit)) return FALSE;
    // The unit is in the backpack of one of the buyer's members, where the
    // buyer's inventory message, sent before its removal, put it: first the
    // member who trades, then the others.
    std::vector<LONG> aMembers;
    for (BOOL bInStore : {TRUE, FALSE}) {
        for (int n = 0; n < pGame->m_nCharacters && n < CVNTGAME_MAX_CHARACTERS; n++) {
            const LONG nId = pGame->GetPortraitCharacterId(n);
            CGameObject* pObject = nullptr;
            if (nId == CGameObjectArray::INVALID_INDEX ||
                pGame->m_cObjectArray.GetShareWaiting(nId, CGameObjectArray::THREAD_ASYNCH, &pObject) !=
                    CGameObjectArray::SUCCESS) {
                continue;
            }
            if (pObject->GetObjectType() == CGameObject::TYPE_SPRITE &&
                static_cast<DWORD>(pObject->m_remotePlayerID) == nBuyer &&
                (static_cast<CGameSprite*>(pObject)->m_bInStore != 0) == (bInStore != FALSE)) {
                aMembers.push_back(nId);
            }
            pGame->m_cObjectArray.ReleaseShare(nId, CGameObjectArray::THREAD_ASYNCH, INFINITE);
        }
    }
    // The buyer paid by the charisma of its member at the counter, whoever
    // holds the unit now; with nobody at the counter, by the holder's.
    LONG nCustomerCharisma = -1;
    for (LONG nId : aMembers) {
        CGameObject* pObject = nullptr;
        if (pGame->m_cObjectArray.GetShareWaiting(nId, CGameObjectArray::THREAD_ASYNCH, &pObject) !=
            CGameObjectArray::SUCCESS) {
            continue;
        }
        CGameSprite* pBuyer = static_cast<CGameSprite*>(pObject);
        if (nCustomerCharisma < 0 && pBuyer->m_bInStore != 0) nCustomerCharisma = pBuyer->m_derivedStats.m_nCHR;
        STakeBack cTake;
        const BOOL bFound = FindUnit(pBuyer, cUnit, cTake);
        const LONG nCharisma = nCustomerCharisma >= 0 ? nCustomerCharisma : pBuyer->m_derivedStats.m_nCHR;
        const DWORD nPrice = cStore.GetSellPrice(cUnit, static_cast<BYTE>(nCharisma),
                                                 static_cast<SHORT>(pGame->m_nReputation / 10));
        pGame->m_cObjectArray.ReleaseShare(nId, CGameObjectArray::THREAD_ASYNCH, INFINITE);
        if (!bFound) continue;
        // The unit goes back on the buyer's machine, its price to the
        // party, and the buyer is told why. A stack that keeps part of
        // itself is emptied and given back with the rest.
        for (SHORT nSlot : cTake.aSlots) Post(new CMessageDestroySlotItem(nSlot, nId, nId));
        if (cTake.nPartSlot >= 0) Post(new CMessageAddItem(cTake.cPartLeft, nId, nId));
        const BOOL bBag = cStore.GetType() == CStore::TYPE_BAG;
        if (!bBag) {
            Post(new CMessagePartyGold(TRUE, FALSE, static_cast<LONG>(nPrice), CGameObjectArray::INVALID_INDEX,
                                          CGameObjectArray::INVALID_INDEX));
        }
        Post(new CMessageDisplayTextRefOwner(nId, nId, -1, STRREF_SOLD_BEFORE, 0, 0xBED7D7, -1));
        PeerLog("Store %s: the last %s was sold before player %lu's purchase came; it goes back for %lu gold",
                static_cast<LPCSTR>(m_cStore.GetResRefString()), static_cast<LPCSTR>(m_cItem.GetResRefString()),
                static_cast<unsigned long>(nBuyer), static_cast<unsigned long>(bBag ? 0 : nPrice));
        return TRUE;
    }
    return FALSE;
}

void MarkStoreCopyStale(const CResRef& cStore) {
    if (CVntGame* pGame = Game()) CStore::InvalidateTempCopy(cStore, pGame->m_sTempDir);
}

BOOL ReadStoreName(const BYTE* pName, CResRef& cName) {
    DWORD nLength = 0;
    while (nLength < CRESREF_SIZE && pName[nLength] != 0) nLength++;
    for (DWORD i = nLength; i < CRESREF_SIZE; i++) {
        if (pName[i] != 0) return FALSE;
    }
    if (!CKestraMessage::IsResourceName(pName, nLength)) return FALSE;
    cName = CResRef(pName);
    return TRUE;
}

// ---------------------------------------------------------------------------
// 'C' 78

CMessageStoreAddItem::CMessageStoreAddItem()
    : CMessage(CGameObjectArray::INVALID_INDEX, CGameObjectArray::INVALID_INDEX), m_cItem() {}

CMessageStoreAddItem::CMessageStoreAddItem(const CResRef& cStore, const CItem& cItem)
    : CMessage(CGameObjectArray::INVALID_INDEX, CGameObjectArray::INVALID_INDEX), m_cStore(cStore), m_cItem() {
    cItem.Marshal(m_cItem);
}

void CMessageStoreAddItem::Marshal(BYTE** ppData, DWORD* pnSize) {
    *pnSize = 0;
    BYTE* p = *ppData;
    if (p == nullptr) return;
    m_cStore.CopyToBytes(p);
    memcpy(p + 8, m_cItem.m_resRef, 8);
    memcpy(p + 16, &m_cItem.m_wValue, 2);
    for (int i = 0; i < 3; i++) memcpy(p + 18 + 2 * i, &m_cItem.m_usageCount[i], 2);
    memcpy(p + 24, &m_cItem.m_dwFlags, 4);
    *pnSize = BODY_SIZE;
}

BOOL CMessageStoreAddItem::Unmarshal(const BYTE* pData, DWORD nSize) {
    if (!ExactBody("Store item", nSize, BODY_SIZE)) return FALSE;
    CReader r(pData, nSize);
    r.Seek(BODY_OFFSET);
    if (!ReadName("Store item", r, m_cStore)) return FALSE;
    CResRef cItem;
    if (!ReadName("Store item", r, cItem)) return FALSE;
    cItem.CopyToBytes(m_cItem.m_resRef);
    // The item record is packed: its fields are read through locals.
    WORD nWord = 0;
    r.ReadWord(nWord);
    m_cItem.m_wValue = nWord;
    for (int i = 0; i < 3; i++) {
        r.ReadWord(nWord);
        m_cItem.m_usageCount[i] = nWord;
    }
    DWORD nFlags = 0;
    r.ReadDword(nFlags);
    m_cItem.m_dwFlags = nFlags;
    return TRUE;
}

void CMessageStoreAddItem::Run() {
    CVntGame* pGame = Game();
    if (pGame == nullptr) return;
    // One item for every copy that takes it: a name that stands for a
    // random treasure or a gold stack is drawn once.
    const std::unique_ptr<CItem> pItem(CItem::CItemFromMessage(&m_cItem));
    // What another player sold is the party's gold its game adds next: no
    // store pays more than the item is worth, which every machine tells
    // alike, whether or not it holds the store.
    if (m_nSenderSlot >= 0 && Network() != nullptr) {
        CMessageAuthority::NoteGold(Network()->GetPlayerID(m_nSenderSlot),
                                    static_cast<LONG>(std::min<DWORD>(CStore::ItemValue(*pItem), 0x7FFFFFFF)));
    }
    if (Hosting()) {
        CStore* pStore = pGame->GetServerStore(m_cStore);
        if (pStore == nullptr) {
            PeerLog("Store item for %s dropped: no player has that store open",
                    static_cast<LPCSTR>(m_cStore.GetResRefString()));
            return;
        }
        pStore->AddItem(*pItem);
    } else if (SessionOpen()) {
        MarkStoreCopyStale(m_cStore);
    }
    CScreenStoreDoor* pScreen = StoreScreen();
    if (pScreen == nullptr) return;
    if (pScreen->GetStore() != nullptr && !pScreen->m_cResStore.IsNotEqual(m_cStore)) {
        pScreen->GetStore()->AddItem(*pItem);
        pScreen->UpdateStoreItems();
        pScreen->UpdateStoreCost();
    } else if (pScreen->GetBag() != nullptr && !pScreen->m_cResBag.IsNotEqual(m_cStore)) {
        pScreen->GetBag()->AddItem(*pItem);
        pScreen->UpdateGroupItems();
        pScreen->UpdateGroupCost();
    } else {
        return;
    }
    if (CustomerIsLocal(pScreen)) pScreen->UpdateMainPanel();
}

// ---------------------------------------------------------------------------
// 'C' 79

CMessageStoreRemoveItem::CMessageStoreRemoveItem()
    : CMessage(CGameObjectArray::INVALID_INDEX, CGameObjectArray::INVALID_INDEX), m_dwFlags(0) {}

CMessageStoreRemoveItem::CMessageStoreRemoveItem(const CResRef& cStore, const CResRef& cItem, DWORD dwFlags)
    : CMessage(CGameObjectArray::INVALID_INDEX, CGameObjectArray::INVALID_INDEX),
      m_cStore(cStore),
      m_cItem(cItem),
      m_dwFlags(dwFlags) {}

void CMessageStoreRemoveItem::Marshal(BYTE** ppData, DWORD* pnSize) {
    *pnSize = 0;
    BYTE* p = *ppData;
    if (p == nullptr) return;
    m_cStore.CopyToBytes(p);
    m_cItem.CopyToBytes(p + 8);
    memcpy(p + 16, &m_dwFlags, 4);
    *pnSize = BODY_SIZE;
}

BOOL CMessageStoreRemoveItem::Unmarshal(const BYTE* pData, DWORD nSize) {
    if (!ExactBody("Store removal", nSize, BODY_SIZE)) return FALSE;
    CReader r(pData, nSize);
    r.Seek(BODY_OFFSET);
    if (!ReadName("Store removal", r, m_cStore) || !ReadName("Store removal", r, m_cItem)) return FALSE;
    // Only the low byte is read; bit 0 (identified) is what the match uses.
    BYTE nFlags = 0;
    r.ReadByte(nFlags);
    m_dwFlags = nFlags;
    return TRUE;
}

void CMessageStoreRemoveItem::Run() {
    CVntGame* pGame = Game();
    if (pGame == nullptr) return;
    // What another player bought is the party's gold its game takes next:
    // no store asks more than MOST_MARKUP times the price of a unit (its
    // markup with the dearest customer's charisma and standing), which
    // every machine tells alike, whether or not it holds the store.
    if (m_nSenderSlot >= 0 && Network() != nullptr) {
        const ULONGLONG nMost = static_cast<ULONGLONG>(CItem(m_cItem).GetPrice()) * MOST_MARKUP;
        CMessageAuthority::NoteGold(Network()->GetPlayerID(m_nSenderSlot),
                                    -static_cast<LONG>(std::min<ULONGLONG>(nMost, 0x7FFFFFFF)));
    }
    if (Hosting()) {
        CStore* pStore = pGame->GetServerStore(m_cStore);
        if (pStore == nullptr) {
            PeerLog("Store removal for %s dropped: no player has that store open",
                    static_cast<LPCSTR>(m_cStore.GetResRefString()));
            return;
        }
        if (pStore->FindItemIndex(m_cItem) != CStore::NOT_FOUND && !RemoveNoting(*pStore)) {
            // Two players took the last unit at once: the host's copy stays
            // as it is, every other copy is marked to be fetched anew, and
            // the purchase that came second is undone.
            if (!UndoSaleTheHostCannotFill(pGame, *pStore)) {
                PeerLog("Store %s: %s was taken by two players at once; the host's stock stands",
                        static_cast<LPCSTR>(m_cStore.GetResRefString()),
                        static_cast<LPCSTR>(m_cItem.GetResRefString()));
            }
            pStore->Marshal(pGame->m_sTempDir);
        }
    } else if (SessionOpen()) {
        MarkStoreCopyStale(m_cStore);
    }
    CScreenStoreDoor* pScreen = StoreScreen();
    if (pScreen == nullptr) return;
    if (pScreen->GetStore() != nullptr && !pScreen->m_cResStore.IsNotEqual(m_cStore)) {
        if (pScreen->GetStore()->FindItemIndex(m_cItem) == CStore::NOT_FOUND) return;
        if (Hosting()) {
            pScreen->GetStore()->RemoveItem(m_cItem, m_dwFlags);
        } else {
            RemoveNoting(*pScreen->GetStore());
        }
        pScreen->UpdateStoreItems();
        pScreen->UpdateStoreCost();
    } else if (pScreen->GetBag() != nullptr && !pScreen->m_cResBag.IsNotEqual(m_cStore)) {
        if (pScreen->GetBag()->FindItemIndex(m_cItem) == CStore::NOT_FOUND) return;
        pScreen->GetBag()->RemoveItem(m_cItem, m_dwFlags);
        pScreen->UpdateGroupItems();
        pScreen->UpdateGroupCost();
    } else {
        return;
    }
    pScreen->UpdateMainPanel();
}

// ---------------------------------------------------------------------------
// 'C' 87 and 100

CMessageStoreRelease::CMessageStoreRelease()
    : CMessage(CGameObjectArray::INVALID_INDEX, CGameObjectArray::INVALID_INDEX) {}

CMessageStoreRelease::CMessageStoreRelease(const CResRef& cStore)
    : CMessage(CGameObjectArray::INVALID_INDEX, CGameObjectArray::INVALID_INDEX), m_cStore(cStore) {}

void CMessageStoreRelease::Marshal(BYTE** ppData, DWORD* pnSize) {
    *pnSize = 0;
    if (*ppData == nullptr) return;
    m_cStore.CopyToBytes(*ppData);
    *pnSize = BODY_SIZE;
}

BOOL CMessageStoreRelease::Unmarshal(const BYTE* pData, DWORD nSize) {
    if (!ExactBody("Store release", nSize, BODY_SIZE)) return FALSE;
    CReader r(pData, nSize);
    r.Seek(BODY_OFFSET);
    return ReadName("Store release", r, m_cStore);
}

void CMessageStoreRelease::Run() {
    CVntGame* pGame = Game();
    if (pGame == nullptr || !Hosting()) return;
    DWORD nSender = 0;
    if (!FromAnotherMachine(m_nSenderSlot, nSender)) {
        pGame->ReleaseServerStore(m_cStore);
    } else if (!g_pKestraTalvik->m_cKestraMessage.ReleaseStoreHold(nSender, m_cStore.GetResRefString())) {
        // Releasing a demand it never made would free the copy another
        // player is trading on.
        PeerLog("Store release for %s from player %lu refused: it holds no demand on that store",
                static_cast<LPCSTR>(m_cStore.GetResRefString()), static_cast<unsigned long>(nSender));
    }
}

CMessageStoreDemand::CMessageStoreDemand()
    : CMessage(CGameObjectArray::INVALID_INDEX, CGameObjectArray::INVALID_INDEX) {}

CMessageStoreDemand::CMessageStoreDemand(const CResRef& cStore)
    : CMessage(CGameObjectArray::INVALID_INDEX, CGameObjectArray::INVALID_INDEX), m_cStore(cStore) {}

void CMessageStoreDemand::Marshal(BYTE** ppData, DWORD* pnSize) {
    *pnSize = 0;
    if (*ppData == nullptr) return;
    m_cStore.CopyToBytes(*ppData);
    *pnSize = BODY_SIZE;
}

BOOL CMessageStoreDemand::Unmarshal(const BYTE* pData, DWORD nSize) {
    if (!ExactBody("Store demand", nSize, BODY_SIZE)) return FALSE;
    CReader r(pData, nSize);
    r.Seek(BODY_OFFSET);
    return ReadName("Store demand", r, m_cStore);
}

void CMessageStoreDemand::Run() {
    CVntGame* pGame = Game();
    if (pGame == nullptr || !Hosting() || !pGame->DemandServerStore(m_cStore, FALSE)) return;
    DWORD nSender = 0;
    if (FromAnotherMachine(m_nSenderSlot, nSender)) {
        if (nSender != 0) {
            g_pKestraTalvik->m_cKestraMessage.HoldStore(nSender, m_cStore.GetResRefString());
        } else {
            pGame->ReleaseServerStore(m_cStore);
        }
    }
}

// ---------------------------------------------------------------------------
// 'C' 23 and 25

CMessageStartStore::CMessageStartStore() : CMessage(CGameObjectArray::INVALID_INDEX, CGameObjectArray::INVALID_INDEX) {}

CMessageStartStore::CMessageStartStore(LONG nCustomerId, LONG nProprietorId, const CResRef& cStore)
    : CMessage(nProprietorId, nCustomerId), m_cStore(cStore) {
    m_cProprietor.m_nInstance = nProprietorId;
    m_cCustomer.m_nInstance = nCustomerId;
}

CMessageStartStore::CMessageStartStore(const CAIObjectType& cProprietor, const CAIObjectType& cCustomer,
                                       const CResRef& cStore)
    : CMessage(cProprietor.m_nInstance, cCustomer.m_nInstance),
      m_cStore(cStore),
      m_cProprietor(cProprietor),
      m_cCustomer(cCustomer) {}

void CMessageStartStore::Marshal(BYTE** ppData, DWORD* pnSize) {
    *pnSize = 0;
    CMessageBodyWriter w;
    if (!CMessageScriptCoding::WriteAddress(w, m_targetId, TRUE)) return;
    char szName[CRESREF_SIZE + 1] = {};
    m_cStore.CopyToText(szName);
    const size_t nName = strlen(szName);
    w.Byte(static_cast<BYTE>(nName));
    w.Bytes(szName, nName);
    if (!CMessageScriptCoding::WriteSpecifier(w, m_cProprietor) ||
        !CMessageScriptCoding::WriteSpecifier(w, m_cCustomer)) {
        return;
    }
    *pnSize = w.CopyTo(*ppData, CMessage::STATICBUFFERSIZE);
}

BOOL CMessageStartStore::Unmarshal(const BYTE* pData, DWORD nSize) {
    CReader r(pData, nSize);
    BYTE nName = 0;
    BYTE aName[CRESREF_SIZE] = {};
    if (!r.Seek(BODY_OFFSET) || !r.HasRoom(8)) {
        PeerLog("Store start message of %u bytes dropped", nSize);
        return FALSE;
    }
    // The customer of the address is read from its specifier too; one not
    // known here is none.
    if (!CMessageScriptCoding::ReadAddress(r, m_targetId, TRUE)) {
        m_targetId = CGameObjectArray::INVALID_INDEX;
        r.Seek(BODY_OFFSET + 8);
    }
    if (!r.ReadByte(nName) || nName > CRESREF_SIZE || !r.ReadBytes(aName, nName)) {
        PeerLog("Store start message of %u bytes dropped: its name is cut short or longer than 8", nSize);
        return FALSE;
    }
    if (!ReadStoreName(aName, m_cStore)) {
        PeerLog("Store start message dropped: its name is no resource name");
        return FALSE;
    }
    if (!CMessageScriptCoding::ReadSpecifier(r, m_cProprietor) ||
        !CMessageScriptCoding::ReadSpecifier(r, m_cCustomer) || r.GetRemaining() != 0) {
        PeerLog("Store start message of %u bytes dropped: its specifiers are damaged or name objects not known here",
                nSize);
        return FALSE;
    }
    m_sourceId = m_cProprietor.m_nInstance;
    return TRUE;
}

void CMessageStartStore::Run() {
    CScreenWorldDoor* pWorld = World();
    if (pWorld == nullptr) return;
    pWorld->StartStore(m_cProprietor, m_cCustomer, m_cStore, FALSE);
}

CMessageStopStore::CMessageStopStore() : CMessage(CGameObjectArray::INVALID_INDEX, CGameObjectArray::INVALID_INDEX) {}

CMessageStopStore::CMessageStopStore(LONG nCustomerId) : CMessage(nCustomerId, nCustomerId) {}

// The other machines leave the store whether or not its customer is still
// here: one gone travels as the pair of no object.
void CMessageStopStore::Marshal(BYTE** ppData, DWORD* pnSize) {
    *pnSize = 0;
    if (*ppData == nullptr) return;
    CMessageBodyWriter w;
    CMessageScriptCoding::WriteAddress(w, m_targetId, TRUE);
    *pnSize = w.CopyTo(*ppData, CMessage::STATICBUFFERSIZE);
}

BOOL CMessageStopStore::Unmarshal(const BYTE* pData, DWORD nSize) {
    if (!ExactBody("Store end", nSize, BODY_SIZE)) return FALSE;
    CReader r(pData, nSize);
    r.Seek(BODY_OFFSET);
    return CMessageScriptCoding::ReadAddressOrNone(r, m_targetId);
}

void CMessageStopStore::Run() {
    CScreenWorldDoor* pWorld = World();
    CScreenStoreDoor* pScreen = StoreScreen();
    if (pWorld == nullptr || pScreen == nullptr || pScreen->GetStore() == nullptr) return;
    CKestraScreenDoor* pStoreScreen = g_pKestraTalvik->GetScreen(KESTRA_SCREEN_STORE);
    if (g_pKestraTalvik->GetActiveScreen() == pStoreScreen) {
        pStoreScreen->SelectScreen(WorldScreen());
    }
    pWorld->StopStore();
}
