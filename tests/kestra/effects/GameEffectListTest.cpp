// A creature's effect list: passes, removals during a pass, dispelling, and
// the two stored forms as creature files, saved games and messages hold
// them.
#include <memory>
#include <string>

#include "JsonLibrary.h"

#include "EffectWriter.h"
#include "EffectsTestSupport.h"
#include "effects/GameEffectList.h"

namespace {

// Effects are made with new and handed to m_cList, which deletes those it removes. A pointer
// returned by Add is therefore good only while its effect stays in the list, and tests check the
// remaining opcodes instead of touching removed effects.
class GameEffectListTest : public EffectsTest {
protected:
    CProbeEffect* Add(DWORD nOpcode = 214) {
        CProbeEffect* p = new CProbeEffect(nOpcode);
        m_cList.AddTail(p);
        return p;
    }
    std::vector<DWORD> Opcodes() const {
        std::vector<DWORD> a;
        // GetNext returns the current element and moves pos on, and pos becomes null after the
        // last one.
        for (POSITION pos = m_cList.GetHeadPosition(); pos != nullptr;) a.push_back(m_cList.GetNext(pos)->m_effectId);
        return a;
    }
    CGameEffectList m_cList;
};

TEST_F(GameEffectListTest, AFalseAnswerStopsThePassButDoneEffectsStillGo) {
    CProbeEffect* pFirst = Add(1);
    pFirst->m_bAnswer = FALSE;
    CProbeEffect* pDone = Add(2);
    pDone->m_done = TRUE;
    CProbeEffect* pThird = Add(3);
    pThird->m_bRepassOnApply = TRUE;
    // The first effect's FALSE ends the applying, so the third never runs and can't ask for
    // another pass. The done effect between them is still removed.
    EXPECT_FALSE(m_cList.Process(m_pSprite));
    EXPECT_EQ(Opcodes(), (std::vector<DWORD>{1, 3}));
    EXPECT_EQ(pFirst->m_nApplied, 1);
    EXPECT_EQ(pThird->m_nApplied, 0);
    EXPECT_FALSE(m_cList.m_repass);
    // Both cursors are null again after a pass, even one cut short, so a later removal doesn't
    // take an old position for the running effect.
    EXPECT_EQ(m_cList.m_posNext, nullptr);
    EXPECT_EQ(m_cList.m_posCurrent, nullptr);

    // Now the first effect applies, ends itself and is removed, and the pass goes on to the third,
    // whose request shows up as the list's m_repass.
    pFirst->m_bAnswer = TRUE;
    pFirst->m_bEndOnApply = TRUE;
    EXPECT_TRUE(m_cList.Process(m_pSprite));
    EXPECT_EQ(Opcodes(), (std::vector<DWORD>{3}));
    EXPECT_TRUE(m_cList.m_repass);
}

// The running effect removes every effect of opcode 215, the one right
// after it among them.
void RemoveOpcode215(CProbeEffect* p) {
    CGameEffectList* pList = static_cast<CGameEffectList*>(p->m_pContext);
    // The position given is spared, which keeps the running effect alive although its own opcode
    // matches. The -1 stands for whatever parameter the effects have.
    pList->RemoveAllOfType(215, pList->m_posCurrent, -1);
}

TEST_F(GameEffectListTest, RemovingOtherEffectsDuringAPassGoesOnWithTheNextLiveOne) {
    CProbeEffect* pRemover = Add(215);
    pRemover->m_pContext = &m_cList;
    pRemover->m_pfnOnApply = RemoveOpcode215;
    Add(215);
    Add(215);
    CProbeEffect* pAfter = Add(214);
    Add(215);
    // The first callback deletes the second, third and fifth effects while the pass is about to
    // step to the second. The pass must move its next position past the deleted ones, or it would
    // follow a freed node instead of reaching pAfter.
    EXPECT_TRUE(m_cList.Process(m_pSprite));
    EXPECT_EQ(Opcodes(), (std::vector<DWORD>{215, 214})) << "the running effect itself stays";
    EXPECT_EQ(pAfter->m_nApplied, 1);

    // The parameter narrows the removal; outside a pass no effect is spared.
    CProbeEffect* p1 = Add(215);
    p1->m_dwFlags = 1;
    Add(215)->m_dwFlags = 2;
    // Opcodes are matched on their low 16 bits, so this still means 215. Of the three effects with
    // that opcode only the one with parameter 2 goes.
    m_cList.RemoveAllOfType(0x10000 + 215, 2);
    EXPECT_EQ(Opcodes(), (std::vector<DWORD>{215, 214, 215}));
    // No position is spared this time, so the former remover goes as well and pRemover must not be
    // used after this.
    m_cList.RemoveAllOfType(215, -1);
    EXPECT_EQ(Opcodes(), (std::vector<DWORD>{214}));
}

// An effect that removes its own twin, and so itself, while it runs.
void RemoveSameAsSelf(CProbeEffect* p) { static_cast<CGameEffectList*>(p->m_pContext)->RemoveMatching(*p); }

TEST_F(GameEffectListTest, AnEffectThatRemovesItselfIsDeletedOnlyAfterItsApply) {
    // The callback passes the running effect itself as the pattern to match. Deleting it at once
    // would leave Apply working on freed memory, so the list has to hold the deletion back until
    // Apply returns, and then go on to pNext.
    CProbeEffect* p = Add(216);
    p->m_pContext = &m_cList;
    p->m_pfnOnApply = RemoveSameAsSelf;
    CProbeEffect* pNext = Add(214);
    EXPECT_TRUE(m_cList.Process(m_pSprite));
    EXPECT_EQ(Opcodes(), (std::vector<DWORD>{214}));
    EXPECT_EQ(pNext->m_nApplied, 1);
}

// A probe has a single context pointer, so the list and the option travel together in this struct.
struct SDispel {
    CGameEffectList* pList;
    BOOL bDispellableOnly;
};

void DispelAtLevel10(CProbeEffect* p) {
    SDispel* pDispel = static_cast<SDispel*>(p->m_pContext);
    // The roll is 61 at level 10. It beats the thresholds 60 and 40 but not 65, and the dispelling
    // effect is spared through its position.
    pDispel->pList->Dispel(pDispel->pList->m_posCurrent, pDispel->bDispellableOnly, TRUE, 61, 10);
}

TEST_F(GameEffectListTest, DispellingBeatsTheCastingLevelsTheRollAllows) {
    for (BOOL bDispellableOnly : {FALSE, TRUE}) {
        m_cList.ClearAll();
        // This lives for one round only, while the effect pointing to it stays in the list until
        // the next ClearAll. No further pass may run in between.
        SDispel cDispel = {&m_cList, bDispellableOnly};
        CProbeEffect* pDispel = Add(58);
        pDispel->m_pContext = &cDispel;
        pDispel->m_pfnOnApply = DispelAtLevel10;
        struct SCase {
            LONG nCasterLevel;
            DWORD nFlags;
        };
        // Thresholds 60, 65 and 40; the last is not dispellable.
        for (const SCase& c : {SCase{12, 1}, SCase{13, 1}, SCase{6, 1}, SCase{12, 0}}) {
            // The opcode encodes the case, 100 plus the level plus 10 for the flag: level 12 gives
            // 122 when dispellable and 112 when not. The lists expected below can thus name the
            // survivors.
            CProbeEffect* p = Add(static_cast<DWORD>(100 + c.nCasterLevel + 10 * c.nFlags));
            p->m_casterLevel = c.nCasterLevel;
            p->m_flags = c.nFlags;
        }
        EXPECT_TRUE(m_cList.Process(m_pSprite));
        if (bDispellableOnly) {
            EXPECT_EQ(Opcodes(), (std::vector<DWORD>{58, 123, 112}));
        } else {
            EXPECT_EQ(Opcodes(), (std::vector<DWORD>{58, 123}));
        }
        for (POSITION pos = m_cList.GetHeadPosition(); pos != nullptr;) {
            CProbeEffect* p = static_cast<CProbeEffect*>(m_cList.GetNext(pos));
            if (p->m_effectId != 58) {
                EXPECT_EQ(p->m_nApplied, 0) << "the pass stops after the dispel";
            }
        }
    }
    // Without the level check every effect qualifies.
    Add(130)->m_casterLevel = 40;
    // With a null position nothing is spared, so even the dispelling effect of opcode 58 is
    // removed, as is the level 40 one.
    m_cList.Dispel(nullptr, FALSE, FALSE, 0, 0);
    EXPECT_TRUE(m_cList.IsEmpty());
}

TEST_F(GameEffectListTest, MatchingAndParameterChangesFindEffectsByTheirFields) {
    CProbeEffect* pA = Add(159);
    pA->m_effectAmount = 3;
    pA->m_sourceRes = CResRef("SPWI212");
    CProbeEffect* pB = Add(159);
    pB->m_effectAmount = 3;
    pB->m_sourceRes = CResRef("SPWI212");
    pB->m_sourceId = 9;
    Add(218)->m_effectAmount = 5;

    // The last argument decides between adding and setting, whichever of the two methods is
    // called. TRUE adds -1 to 3 in both effects, and the FALSE below replaces 5 with 7.
    EXPECT_TRUE(m_cList.SetParam1ForOpcode(159, -1, TRUE));
    EXPECT_EQ(pA->m_effectAmount, 2);
    EXPECT_EQ(pB->m_effectAmount, 2);
    m_cList.AddToParam1ByOpcode(218, 7, FALSE);
    EXPECT_EQ(static_cast<CProbeEffect*>(m_cList.GetTail())->m_effectAmount, 7);

    CProbeEffect cLike(159);
    cLike.m_effectAmount = 2;
    cLike.m_sourceRes = CResRef("spwi212");
    cLike.m_source = POINT{40, 50};
    // One call removes one effect, the first that matches. pB matches as well, its source id being
    // ignored, yet it stays as the head of the list.
    EXPECT_TRUE(m_cList.RemoveMatching(cLike)) << "the source point and object do not count";
    EXPECT_EQ(m_cList.GetCount(), 2);
    EXPECT_EQ(m_cList.GetHead(), pB);
    cLike.m_duration = 1;
    EXPECT_FALSE(m_cList.RemoveMatching(cLike));
}

TEST_F(GameEffectListTest, BothFormsWriteTheEffectsInListOrder) {
    // This address serves only as a recognisable value that Marshal must leave alone when it
    // writes nothing; it is never read through.
    BYTE* pUntouched = reinterpret_cast<BYTE*>(this);
    BYTE* pData = pUntouched;
    // A permanent effect isn't a stored one, so asking for stored effects alone finds nothing and
    // yields a size of 0.
    Add(214)->m_durationType = CGameEffect::TIMING_PERMANENT;
    EXPECT_EQ(m_cList.Marshal(&pData, TRUE, TRUE), 0u);
    EXPECT_EQ(pData, pUntouched) << "nothing is allocated for nothing";

    CProbeEffect* pStored = Add(187);
    pStored->m_durationType = CGameEffect::TIMING_STORED;
    memcpy(pStored->m_version, "EFF V2.0", 8);
    pStored->m_flags = CGameEffect::FLAG_DISPELLABLE;
    ASSERT_EQ(m_cList.Marshal(&pData, TRUE, TRUE), 264u);
    // Marshal allocates the block and the caller has to free it, as an array.
    std::unique_ptr<BYTE[]> pOwned(pData);
    CGameEffectList cBack;
    EXPECT_EQ(cBack.Unmarshal(pData, 264, m_pSprite, TRUE), 1u);
    const CGameEffect* pRead = cBack.GetHead();
    EXPECT_EQ(memcmp(static_cast<const CGameEffectBase*>(pRead), static_cast<CGameEffectBase*>(pStored),
                     offsetof(CGameEffectBase, m_reserved)),
              0)
        << "field for field, the signature field too";

    // Without the filter both effects are written, as entries of 48 bytes each. pData is
    // overwritten here, but pOwned still holds the first block and frees it on the reset.
    ASSERT_EQ(m_cList.Marshal(&pData, FALSE, FALSE), 96u);
    pOwned.reset(pData);
    CGameEffectList cEntries;
    EXPECT_EQ(cEntries.Unmarshal(pData, 96, m_pSprite, FALSE), 2u);
    EXPECT_EQ(cEntries.GetTail()->m_durationType, CGameEffect::TIMING_STORED);
    EXPECT_EQ(cEntries.GetTail()->m_flags, 0u) << "the entry form keeps the timing mode alone";
}

// The sample data's list, as the builder writes it in either form.
std::vector<uint8_t> SampleList(bool bStored) {
    std::ifstream cIn(QV_SOURCE_DIR "/data/effects/LIST.json");
    std::stringstream ss;
    ss << cIn.rdbuf();
    std::vector<uint8_t> a;
    std::string sError;
    EXPECT_TRUE(CEffectWriter::ListFromJson(nlohmann::json::parse(ss.str()).at("effects"), bStored, a, sError))
        << sError;
    return a;
}

TEST_F(GameEffectListTest, ReadingSkipsOpcodesWithoutAClassAndBonusesTheGiverRestores) {
    for (bool bStored : {true, false}) {
        const std::vector<uint8_t> a = SampleList(bStored);
        // Ten records go in for either form, 264 or 48 bytes each. The stored form keeps seven and
        // the entry form eight, the difference being the opcode 54 record.
        ASSERT_EQ(a.size(), 10u * (bStored ? 264 : 48));
        m_cList.ClearAll();
        m_cList.Unmarshal(a.data(), static_cast<DWORD>(a.size()), m_pSprite, bStored);
        if (bStored) {
            EXPECT_EQ(Opcodes(), (std::vector<DWORD>{0, 12, 39, 149, 187, 214, 230}))
                << "an opcode-54 record aimed at its own creature is dropped";
        } else {
            EXPECT_EQ(Opcodes(), (std::vector<DWORD>{0, 12, 39, 54, 149, 187, 214, 230}));
        }
        // Opcode 12 reads its words as dice and opcode 0 reads them as levels, and this must hold
        // for both forms.
        EXPECT_EQ(m_cList.GetAt(m_cList.FindIndex(1))->m_numDice, 3);
        EXPECT_EQ(m_cList.GetAt(m_cList.FindIndex(0))->m_maxLevel, 12u);
    }
    for (DWORD nOpcode : {54u, 166u}) {
        for (DWORD nTarget : {1u, 9u, 2u}) {
            for (BOOL bStored : {TRUE, FALSE}) {
                CGameEffectList cSource;
                CProbeEffect* p = new CProbeEffect(nOpcode);
                p->m_targetType = nTarget;
                cSource.AddTail(p);
                BYTE* pData = nullptr;
                const DWORD nSize = cSource.Marshal(&pData, bStored, FALSE);
                std::unique_ptr<BYTE[]> pOwned(pData);
                CGameEffectList cBack;
                // Target 2 is kept in both forms and 9 in neither. Target 1 is kept only when read
                // as an entry, so the same effect can survive one form and be dropped by the
                // other.
                const bool bKept = nTarget == 2 || (nTarget == 1 && !bStored);
                EXPECT_EQ(cBack.Unmarshal(pData, nSize, m_pSprite, bStored), bKept ? 1u : 0u)
                    << nOpcode << " " << nTarget << " " << bStored;
            }
        }
    }
}

TEST_F(GameEffectListTest, ABlockIsReadForItsWholeRecordsUpToTheLimit) {
    const std::vector<uint8_t> a = SampleList(true);
    struct SCase {
        DWORD nSize;
        DWORD nAdded;
    };
    // Only whole records count: 263 bytes give none, and 628 bytes give two with the last 100
    // ignored.
    for (const SCase& c : {SCase{263, 0}, SCase{264, 1}, SCase{264 * 2 + 100, 2}, SCase{0, 0}}) {
        CGameEffectList cList;
        EXPECT_EQ(cList.Unmarshal(a.data(), c.nSize, m_pSprite, TRUE), c.nAdded) << c.nSize;
    }
    CGameEffectList cNone;
    // A null block adds nothing, even with a size that promises one record.
    EXPECT_EQ(cNone.Unmarshal(nullptr, 264, m_pSprite, TRUE), 0u);

    std::vector<uint8_t> aMany;
    // The repeated record must be one that reading keeps, since dropped records would leave the
    // count short of the limit.
    const std::vector<uint8_t> aOne(a.begin() + 264 * 7, a.begin() + 264 * 8);
    // The loop runs once more than MAX_RECORDS, so exactly one record lies beyond the limit and
    // must be left unread.
    for (DWORD i = 0; i <= CGameEffectList::MAX_RECORDS; i++) aMany.insert(aMany.end(), aOne.begin(), aOne.end());
    CGameEffectList cMany;
    EXPECT_EQ(cMany.Unmarshal(aMany.data(), static_cast<DWORD>(aMany.size()), m_pSprite, TRUE),
              CGameEffectList::MAX_RECORDS);
}

// A list longer than the batches its records are copied in writes every
// record whole, in list order, across the batch boundaries, and the stored
// ones alone when asked for those.
TEST_F(GameEffectListTest, LongListsWriteEveryRecordInOrder) {
    std::string sAll;
    std::string sStored;
    for (int i = 0; i < 150; i++) {
        // The index stays below 150, so every effect has its own opcode. Numbers without a class,
        // such as 61, do no harm because the probes are built directly and never read back.
        CProbeEffect* p = Add(static_cast<DWORD>(i % 200));
        p->m_effectAmount = i * 1000 + 7;
        p->m_durationType = i % 3 == 0 ? CGameEffect::TIMING_STORED : CGameEffect::TIMING_WHILE_EQUIPPED;
        memcpy(p->m_version, "EFF V2.0", 8);
        const char* pRecord = reinterpret_cast<const char*>(static_cast<const CGameEffectBase*>(p));
        // Appending with an explicit length keeps the zero bytes inside the record, and all 264
        // bytes are taken, the reserved ones included.
        sAll.append(pRecord, sizeof(CGameEffectBase));
        if (i % 3 == 0) sStored.append(pRecord, sizeof(CGameEffectBase));
    }
    for (BOOL bMode9Only : {FALSE, TRUE}) {
        SCOPED_TRACE(bMode9Only ? "stored only" : "all");
        const std::string& sExpected = bMode9Only ? sStored : sAll;
        BYTE* pData = nullptr;
        // The full list takes 150 * 264 = 39600 bytes. Every third effect is stored, which makes
        // 50 records and 13200 bytes.
        ASSERT_EQ(m_cList.Marshal(&pData, TRUE, bMode9Only), sExpected.size());
        std::unique_ptr<BYTE[]> pOwned(pData);
        EXPECT_TRUE(std::string(reinterpret_cast<const char*>(pData), sExpected.size()) == sExpected);
    }
}

}  // namespace
