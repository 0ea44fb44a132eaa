// What the tests of projectiles and effect objects in an area share: the
// walled room of the creature tests, a payload that does nothing, the
// objects of a class in the area's front list, and single updates as the
// area's pass gives them.
#pragma once

#include <vector>

#include "../creatures/CreatureWalkTestSupport.h"
#include "CellWriter.h"
#include "areas/AreaListSlots.h"
#include "effects/GameEffect.h"
#include "projectiles/ProjectileFireball.h"

class CPayload : public CGameEffect {
public:
    CPayload() { m_effectId = 214; }
    BOOL ApplyEffect(CGameSprite*) override { return TRUE; }
    CGameEffect* Copy() const override { return new CPayload(*this); }
};

class ProjectileAreaFixture : public CreatureAreaTest {
protected:
    constexpr static BYTE T = CGameObjectArray::THREAD_ASYNCH;

    // The ids in the area's front list, placed or arriving.
    std::vector<LONG> FrontIds() {
        std::vector<LONG> a;
        for (CPtrList* pList :
             {&m_pArea->m_lVertSort[CGameObject::LIST_FRONT], &m_pArea->m_lVertSortAdd[CGameObject::LIST_FRONT]}) {
            for (POSITION pos = pList->GetHeadPosition(); pos != nullptr;) a.push_back(SlotToId(pList->GetNext(pos)));
        }
        return a;
    }
    template <class C>
    std::vector<C*> InArea() {
        std::vector<C*> a;
        for (LONG nId : FrontIds()) {
            CGameObject* p = nullptr;
            if (Objects().GetShare(nId, T, &p) != CGameObjectArray::SUCCESS) continue;
            if (C* pOf = dynamic_cast<C*>(p)) a.push_back(pOf);
            Objects().ReleaseShare(nId, T);
        }
        return a;
    }
    bool Registered(LONG nId) {
        CGameObject* p = nullptr;
        return Objects().GetShare(nId, T, &p) == CGameObjectArray::SUCCESS;
    }
    // One tick of one object, as the area's pass gives it.
    void Update(LONG nId) {
        m_pArea->UpdateSortedLists();
        CGameObject* p = nullptr;
        if (Objects().GetDenyWaiting(nId, T, &p) != CGameObjectArray::SUCCESS) return;
        p->AIUpdate();
        Objects().ReleaseDeny(nId, T);
    }
    // The cell and its header, in the folder the resource manager lists.
    void AddCellFiles(const std::string& sName, const SCellSource& c) {
        const std::vector<uint8_t> aCell = CCellWriter::WriteCell(c);
        const std::vector<uint8_t> aHeader = CCellWriter::WriteHeader(c);
        WriteFile("maps/" + sName + ".BAM", std::string(aCell.begin(), aCell.end()));
        WriteFile("maps/" + sName + ".BAH", std::string(aHeader.begin(), aHeader.end()));
        Relist("maps");
    }
    // A cell of that many sequences of one frame, each frame 10 wide and
    // nHeight high with its centre at its foot.
    void AddColumnCell(const std::string& sName, int nSequences, int nHeight) {
        SCellSource c;
        for (int i = 0; i < nSequences; i++) {
            SCellFrameSource cFrame;
            cFrame.nWidth = 10;
            cFrame.nHeight = static_cast<uint16_t>(nHeight);
            cFrame.nCenterX = 5;
            cFrame.nCenterY = static_cast<int16_t>(nHeight - 1);
            cFrame.aPixels.assign(static_cast<size_t>(10 * nHeight), 2);
            c.aSequences.push_back({static_cast<int>(c.aFrames.size())});
            c.aFrames.push_back(cFrame);
        }
        AddCellFiles(sName, c);
    }
    // Every tile of the room seen by a party member.
    void SeeEverything() {
        CVisibilityMap& c = m_pArea->m_cVisibility;
        for (LONG i = 0; i < c.GetWidth() * c.GetHeight(); i++) c.m_pMap[i].store(CVisibilityMap::EXPLORED | 1);
    }
    std::vector<LONG> TargetsOfCarriers() {
        std::vector<LONG> a;
        for (CProjectileFireballHit* p : InArea<CProjectileFireballHit>()) a.push_back(p->m_targetId);
        return a;
    }
};
