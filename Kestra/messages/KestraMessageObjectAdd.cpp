// Objects created at run time on one machine and copied on the others
// ('O' 'A'): a container registered outside an area load, or a creature that
// enters an area. The copy is mapped to the creator's identity, so that the
// creator's later messages find it.
//
// Body: the creator's player id, the object's id there, the type (49 a
// creature, 17 a container), the 32-bit size d of the data and the d bytes.
// Creature data: the resource name (a length byte 1..8 and the name), the
// area name (the same), x and y (32 bits each) and the allegiance byte.
// Container data: the area name, the 16-bit counts f of outline points and g
// of items, the 192-byte container record, 4f bytes of points and 20g of
// items. A body whose sizes, counts or names do not hold, whose creator is
// not its sender, or that names an area not loaded here is refused.
#include <vector>

#include "KestraTalvik.h"
#include "WinDebug.h"
#include "WinFiles.h"
#include "areas/AreaFileRecords.h"
#include "areas/GameArea.h"
#include "base/TkReader.h"
#include "creatures/GameSprite.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "messages/KestraMessage.h"
#include "messages/KestraMessageBody.h"
#include "net/TkNetwork.h"
#include "net/TkPeerLog.h"
#include "objects/GameContainer.h"
#include "objects/GameObjectArray.h"
#include "objects/GameRemoteObjectArray.h"

namespace {

using KestraMessageBody::Put32;

constexpr DWORD DATA_AT = CKestraMessage::HEADER_LENGTH + 13;
constexpr BYTE RESNAME_MAX = 8;
// Allegiances up to this one belong with the party.
constexpr BYTE ALLEGIANCE_PARTY_SIDE = 30;
constexpr BYTE ALLEGIANCE_FAMILIAR = 3;
constexpr LONG CELL_W = 16;
constexpr LONG CELL_H = 12;

// A length byte and a plain resource name of 1..8 characters.
BOOL ReadName(CReader& r, CString& sName) {
    BYTE n = 0;
    char sz[RESNAME_MAX + 1] = {};
    if (!r.ReadByte(n) || n == 0 || n > RESNAME_MAX || !r.ReadBytes(sz, n)) return FALSE;
    sName = CString(sz, n);
    return IsPlainFileName(sz, RESNAME_MAX);
}

// The creature's own reader takes the body; the names must also be plain
// names of files, as a peer's name becomes a resource looked up on disc.
CGameObject* BuildCreature(CVntGame* pGame, const BYTE* pData, DWORD nData, LONG nCreator, LONG nRemote) {
    CResRef cName, cArea;
    POINT pt = {0, 0};
    BYTE nAllegiance = 0;
    if (!CGameSprite::UnmarshalPlacement(pData, nData, cName, cArea, pt, nAllegiance)) return nullptr;
    const CString sName = cName.GetResRefString();
    const CString sArea = cArea.GetResRefString();
    if (sName.IsEmpty() || !IsPlainFileName(sName, RESNAME_MAX) || !IsPlainFileName(sArea, RESNAME_MAX)) {
        return nullptr;
    }
    CGameArea* pArea = pGame->GetArea(CResRef(sArea));
    if (pArea == nullptr) return nullptr;
    CGameSprite* pSprite =
        CGameSprite::CreateFromResource(CResRef(sName), 0, CGameSprite::EXPIRY_NEVER, 0, 0, 0x7FFFFFFF, -1, -1, 0);
    if (pSprite == nullptr) return nullptr;
    // Another machine's creature from the start: entering the area below
    // announces nothing for it.
    pSprite->m_remotePlayerID = nCreator;
    pSprite->m_remoteObjectID = nRemote;
    POINT ptCell = {pt.x / CELL_W, pt.y / CELL_H};
    POINT ptFree = ptCell;
    const BYTE nSpace = pSprite->m_animation.m_animation != nullptr ? pSprite->m_animation.GetPersonalSpace() : 1;
    pArea->m_cSearchBitmap.GetNearestOpenSquare(ptFree, ptCell.x, ptCell.y, pSprite->GetHearingTerrainTable(), nSpace,
                                                -1);
    CAIObjectType cType = *pSprite->GetAIType();
    cType.m_nEA = nAllegiance;
    pSprite->SetAITypeAll(cType, FALSE, FALSE);
    pSprite->m_liveType.m_nEA = nAllegiance;
    pSprite->m_startType.m_nEA = nAllegiance;
    if (nAllegiance <= ALLEGIANCE_PARTY_SIDE) {
        if (nAllegiance == ALLEGIANCE_FAMILIAR) {
            pGame->AddCharacterToFamiliars(pSprite->m_id);
            pSprite->JoinGame();
        } else {
            pGame->AddCharacterToAllies(pSprite->m_id);
        }
    }
    pSprite->AddToArea(pArea, {ptFree.x * CELL_W, ptFree.y * CELL_H}, 0, CGameObject::LIST_FRONT);
    return pSprite;
}

CGameObject* BuildContainer(CVntGame* pGame, CReader& r) {
    CString sArea;
    WORD nPoints = 0, nItems = 0;
    CAreaFileContainer cRecord;
    if (!ReadName(r, sArea) || !r.ReadWord(nPoints) || !r.ReadWord(nItems) || !r.ReadBytes(&cRecord, sizeof(cRecord))) {
        return nullptr;
    }
    std::vector<CAreaFilePoint> aPoints(nPoints);
    std::vector<CItemRecord> aItems(nItems);
    if (!r.HasRoomFor(r.GetPosition(), nPoints, sizeof(CAreaFilePoint)) ||
        (nPoints > 0 && !r.ReadBytes(aPoints.data(), nPoints * sizeof(CAreaFilePoint))) ||
        !r.HasRoomFor(r.GetPosition(), nItems, sizeof(CItemRecord)) ||
        (nItems > 0 && !r.ReadBytes(aItems.data(), nItems * sizeof(CItemRecord))) || r.HasRoom(1)) {
        return nullptr;
    }
    CGameArea* pArea = pGame->GetArea(CResRef(sArea));
    if (pArea == nullptr) return nullptr;
    CGameContainer* pContainer = new CGameContainer(pArea, cRecord, aPoints.data(), nPoints, aItems.data(), nItems);
    if (pContainer->m_id == CGameObjectArray::INVALID_INDEX) {
        delete pContainer;
        return nullptr;
    }
    return pContainer;
}

}  // namespace

BOOL CKestraMessage::SendObjectAdd(LONG nObjectId, BYTE nObjectType, const BYTE* pData, DWORD nSize) {
    CVntGame* pGame = Game();
    if (!SessionOpen() || pGame == nullptr || m_bBuildingObject) return FALSE;
    // No data is nothing another machine could build.
    if (pData == nullptr || nSize == 0) return FALSE;
    CGameObject* pObject = nullptr;
    if (pGame->m_cObjectArray.GetShareWaiting(nObjectId, CGameObjectArray::THREAD_ASYNCH, &pObject) !=
        CGameObjectArray::SUCCESS) {
        return FALSE;
    }
    std::vector<BYTE> aBody;
    Put32(aBody, static_cast<DWORD>(pObject->m_remotePlayerID));
    Put32(aBody, static_cast<DWORD>(pObject->m_remoteObjectID));
    pGame->m_cObjectArray.ReleaseShare(nObjectId, CGameObjectArray::THREAD_ASYNCH);
    aBody.push_back(nObjectType);
    Put32(aBody, nSize);
    aBody.insert(aBody.end(), pData, pData + nSize);
    return Send(CString(), CNetwork::SEND_SPECIAL | CNetwork::SEND_ALL_PLAYERS, 'O', 'A', aBody.data(),
                static_cast<DWORD>(aBody.size()));
}

BOOL CKestraMessage::OnObjectAdd(SHORT nPlayerSlot, const BYTE* pPacket, DWORD nSize) {
    CVntGame* pGame = Game();
    CNetwork* pNet = Network();
    if (!SessionOpen() || pGame == nullptr || pNet == nullptr || pPacket == nullptr) return FALSE;
    const DWORD nSender = nPlayerSlot >= 0 && nPlayerSlot < CNETWORK_MAX_PLAYERS ? pNet->GetPlayerID(nPlayerSlot) : 0;
    if (nSender == 0 || nSender == pNet->GetLocalPlayerID()) return FALSE;
    CReader r(pPacket, nSize);
    DWORD nCreator = 0, nRemote = 0, nData = 0;
    BYTE nType = 0;
    if (!r.DwordAt(HEADER_LENGTH, nCreator) || !r.DwordAt(HEADER_LENGTH + 4, nRemote) ||
        !r.ByteAt(HEADER_LENGTH + 8, nType) || !r.DwordAt(HEADER_LENGTH + 9, nData) || nData != nSize - DATA_AT) {
        PeerLog("Object announcement of %u bytes from player slot %d refused", nSize, nPlayerSlot);
        return FALSE;
    }
    // The creator is the sender: an announcement in another player's name
    // would put objects under that player's control.
    if (nCreator != nSender) {
        PeerLog("Object announcement from player slot %d refused: it names player %u as its creator", nPlayerSlot,
                nCreator);
        return FALSE;
    }
    LONG nLocal = CGameObjectArray::INVALID_INDEX;
    if (pGame->m_cRemoteObjectArray.Find(static_cast<LONG>(nCreator), static_cast<LONG>(nRemote), &nLocal)) {
        return FALSE;
    }
    r.Seek(DATA_AT);
    m_bBuildingObject = 1;
    CGameObject* pObject = nullptr;
    if (nType == CGameObject::TYPE_SPRITE) {
        pObject = BuildCreature(pGame, pPacket + DATA_AT, nData, static_cast<LONG>(nCreator), static_cast<LONG>(nRemote));
    } else if (nType == CGameObject::TYPE_CONTAINER) {
        pObject = BuildContainer(pGame, r);
    }
    m_bBuildingObject = 0;
    if (pObject == nullptr) {
        PeerLog("Object announcement of type %u from player slot %d: nothing could be built from it", nType,
                nPlayerSlot);
        return FALSE;
    }
    pGame->m_cRemoteObjectArray.AddLocal(static_cast<LONG>(nCreator), static_cast<LONG>(nRemote), pObject->m_id);
    pObject->m_remotePlayerID = static_cast<LONG>(nCreator);
    pObject->m_remoteObjectID = static_cast<LONG>(nRemote);
    return TRUE;
}
