// A party character kept current between two machines: a 'P' 'u' of the
// largest sample character (marshalled, sent over loopback, and rebuilt in
// place under its id where it stood, as a player's copy is), against
// marshalling its saved-game record and creature file and reading them
// back into a new creature alone. The game is the receiving client here; the
// host, a network object of its own, sends it each update as the host does
// when it pushes the party's characters to every player, so one pass crosses
// the wire once, as an update does in a game. The ratio to the reference is
// printed; goal: within the 10 ms a player waits unnoticed.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "BenchFolder.h"
#include "BenchNetStep.h"
#include "BenchRatio.h"
#include "Builder.h"
#include "CreatureWriter.h"
#include "KestraTalvik.h"
#include "areas/GameArea.h"
#include "creatures/GameSprite.h"
#include "game/GameSaveCharacter.h"
#include "game/VntGame.h"
#include "messages/KestraMessage.h"
#include "messages/MultiplayerSettings.h"
#include "net/TkNetwork.h"
#include "net/TkNetworkWindow.h"
#include "objects/GameObjectArray.h"
#include "res/TkDimm.h"

namespace {

namespace fs = std::filesystem;

struct SFixture {
    fs::path sFolder;
    CBenchPortTalvik* pApp;
    CVntGame* pGame;
    CNetwork cHost;
    std::vector<BYTE> aCharacter;
    std::string sName;
    LONG nMember = CGameObjectArray::INVALID_INDEX;
    bool bReady = false;

    SFixture() : sFolder(MakeBenchFolder("qvupdatebench")), pApp(new CBenchPortTalvik()), pGame(new CVntGame()) {
        pApp->m_pObjectGame = pGame;
        const fs::path sData = sFolder / "data";
        if (!CBuilder::Build(fs::path(QV_SOURCE_DIR) / "data", sData)) abort();
        UseBenchFolder(*pApp, sFolder);
        if (!pApp->cDimm.AddToDirectoryList(CString((sData / "override").string().c_str()), TRUE)) abort();
        std::string sError;
        std::vector<uint8_t> a;
        for (const char* szCreature : {"QRANGER", "QCLERIC"}) {
            if (!CCreatureWriter::CreatureFromJson(BenchSource(std::string("creatures/") + szCreature + ".json"), a,
                                                   sError)) {
                abort();
            }
            if (a.size() > aCharacter.size()) {
                aCharacter.assign(a.begin(), a.end());
                sName = szCreature;
            }
        }
        if (!Connect()) return;
        // The member stands in an area of its own, as a party member does.
        CGameSprite* p = new CGameSprite(aCharacter.data(), static_cast<DWORD>(aCharacter.size()), 0,
                                         CGameSprite::EXPIRY_NEVER, 0, 0, 0x7FFFFFFF, -1, -1, 0);
        if (p->m_id == CGameObjectArray::INVALID_INDEX || p->m_animation.m_animation == nullptr) abort();
        nMember = p->m_id;
        p->m_bGlobal = TRUE;
        CGameArea* pArea = new CGameArea(0);
        pArea->m_resRef = CResRef("AR0100");
        pGame->m_gameAreas[0] = pArea;
        p->AddToArea(pArea, {200, 150}, 0, CGameObject::LIST_FRONT);
        p->m_remotePlayerID = static_cast<LONG>(pApp->cNetwork.GetLocalPlayerID());
        pGame->m_aCharacters[0] = pGame->m_aCharacterPortraits[0] = nMember;
        pGame->m_nCharacters = 1;
        pGame->m_cMultiplayerSettings.m_pnCharacterControlledByPlayer[0] = pApp->cNetwork.GetLocalPlayerID();
    }

    bool Connect() {
        bReady = BenchConnectLoopback(*pApp, cHost, "Update");
        return bReady;
    }
};

SFixture& Fixture() {
    static SFixture* s_pFixture = new SFixture();
    return *s_pFixture;
}

void BM_CharacterUpdateOverLoopback(benchmark::State& state) {
    SFixture& f = Fixture();
    if (!f.bReady) {
        state.SkipWithError("no session over loopback");
        return;
    }
    // The host's game takes what the client sends it (the messages the
    // rebuilt character announces) and has no use for them here.
    CBenchLoopbackRun cRun(f.cHost, f.pApp->cNetwork, [](const BYTE*, DWORD) {});
    // What the set-up sent each way (the member's announcement, the session's
    // own frames) is acknowledged by the keep-alives first: a pass that found
    // a frame still in flight would wait for one, which is the set-up's time.
    std::this_thread::sleep_for(std::chrono::milliseconds(2 * CNetworkWindow::KEEPALIVE_INTERVAL + 20));
    CKestraMessage& cMessage = f.pApp->m_cKestraMessage;
    const CString sHost = CKestraMessage::GetHostName();
    const SHORT nHostSlot = static_cast<SHORT>(CKestraMessage::GetHostSlot());
    std::vector<BYTE> aBody;
    for (auto _ : state) {
        if (!cMessage.BuildCharacterUpdate(0, TRUE, aBody) ||
            !f.cHost.SendSpecificMessage("Client", CNetwork::SEND_SPECIAL, 'P', 'u', aBody.data(),
                                         static_cast<DWORD>(aBody.size()))) {
            state.SkipWithError("the update was not sent");
            break;
        }
        DWORD nSize = 0;
        BYTE* pPacket = cMessage.WaitForAnswer(sHost, 'P', 'u', nSize);
        const BOOL bTaken = pPacket != nullptr && cMessage.OnCharacterUpdate(nHostSlot, pPacket, nSize);
        delete[] pPacket;
        if (!bTaken || f.pGame->GetCharacterSlot(0) != f.nMember) {
            state.SkipWithError("the update was not rebuilt in place");
            break;
        }
    }
    state.SetLabel(f.sName + ", " + std::to_string(aBody.size()) + " bytes of body");
}
BENCHMARK(BM_CharacterUpdateOverLoopback)->Iterations(50)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The character's saved-game record and creature file written, and read
// back into a new creature, as a saved game holds and reads them.
void BM_ReferenceSaveRecordRoundTrip(benchmark::State& state) {
    SFixture& f = Fixture();
    if (!f.bReady) {
        state.SkipWithError("no session over loopback");
        return;
    }
    CGameObject* pObject = nullptr;
    if (f.pGame->m_cObjectArray.GetShare(f.nMember, CGameObjectArray::THREAD_ASYNCH, &pObject) !=
        CGameObjectArray::SUCCESS) {
        state.SkipWithError("no member");
        return;
    }
    CGameSprite* pMember = static_cast<CGameSprite*>(pObject);
    for (auto _ : state) {
        CGameSaveCharacter cRecord;
        std::vector<BYTE> aFile;
        pMember->MarshalSaveCharacter(cRecord, aFile, TRUE);
        CGameSprite* pCopy = new CGameSprite(aFile.data(), static_cast<DWORD>(aFile.size()), 0,
                                             CGameSprite::EXPIRY_NEVER, 0, 0, 0x7FFFFFFF, -1, -1, 0);
        cRecord.m_wFlags |= CGameSaveCharacter::FLAG_NO_AREA;
        pCopy->UnmarshalSaveCharacter(cRecord, TRUE, FALSE);
        state.PauseTiming();
        CGameObject* pOut = nullptr;
        f.pGame->m_cObjectArray.DeleteWaiting(pCopy->m_id, CGameObjectArray::THREAD_ASYNCH, &pOut);
        delete pCopy;
        state.ResumeTiming();
    }
    f.pGame->m_cObjectArray.ReleaseShare(f.nMember, CGameObjectArray::THREAD_ASYNCH);
}
BENCHMARK(BM_ReferenceSaveRecordRoundTrip)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    return RunBenchmarks(argc, argv, [] {
        PrintRatio("character update over loopback against its save record",
                   "BM_CharacterUpdateOverLoopback/iterations:50/real_time",
                   "BM_ReferenceSaveRecordRoundTrip/real_time");
        RecordWaitGoal("character-update-over-loopback", "BM_CharacterUpdateOverLoopback/iterations:50/real_time",
                       BENCH_WAIT_COMMON_MS);
    });
}
