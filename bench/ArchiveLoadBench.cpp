// Loading archived resources through the resource manager against reading
// and inflating the same bytes directly.
//
// The data: about 50 MB in fourteen archives written by the sample data builder,
// each holding plain resources and resources in the compressed form, two of
// them shipped as compressed archives that the first pass expands into the
// archive cache. The manager's pass demands every resource and lets it go
// again (its bytes are dumped, so every pass reads them anew); the direct
// pass seeks, reads and inflates the same bytes from the same files with
// zlib alone. After both have run the ratio of their times is printed; the
// goal is at most 1.3.
//
// Large entry tables: two more archives of 16,000 small resources each (the
// most a locator can name), of which every eighth is demanded and let go. An
// archive closes with its last resource and opens again with the next one,
// so this measures what a close and an open cost when the entry table is
// large (the archive keeps its tables and its file, and an open asks the
// file's watch whether the file its name leads to is still the one it
// keeps); the direct pass reads the same bytes from the files held open.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <zlib.h>

#include "ArchiveWriter.h"
#include "BenchRatio.h"
#include "BuildContext.h"
#include "CompressedForm.h"
#include "KeyFileWriter.h"
#include "TkTalvik.h"
#include "WinFiles.h"
#include "res/TkDimm.h"
#include "res/TkDuvf.h"
#include "res/TkRes.h"
#include "res/TkResTypes.h"

namespace {

const int ARCHIVES = 14;
const int RESOURCES = 40;
const size_t RESOURCE_SIZE = 128 * 1024;
const int LARGE_ARCHIVES = 2;
const int LARGE_RESOURCES = 16000;
const size_t LARGE_RESOURCE_SIZE = 512;
const int LARGE_STEP = 8;  // every eighth resource is demanded

class CBenchRes : public CRes {
public:
    CBenchRes() { m_bCompressible = TRUE; }
};

class CBenchTalvik : public CTalvik {
public:
    CBenchTalvik() { g_pTalvik = this; }
    void NetworkThreadLoop() override {}
    void ResourceThreadLoop() override {}
    void TimerThreadLoop() override {}
    void SoundThreadLoop() override {}
    CRes* CreateResObject(WORD /*nType*/) override { return new CBenchRes(); }
    WORD GetResTypeFromExtension(const CString& sExtension) override {
        return CResTypes::GetTypeFromExtension(sExtension, CResTypes::LAYER_GAME);
    }
    BOOL GetResExtension(WORD nType, CString& sExtension) override {
        return CResTypes::GetExtension(nType, CResTypes::LAYER_GAME, sExtension);
    }
};

// Bytes that compress about three to one, like the game's tables and images.
std::vector<uint8_t> Content(uint32_t nSeed, bool bCompressible, size_t nSize = RESOURCE_SIZE) {
    std::vector<uint8_t> aBytes(nSize);
    uint32_t nState = nSeed * 2654435761u + 1;
    for (size_t i = 0; i < aBytes.size(); i++) {
        nState = nState * 214013u + 2531011u;
        uint8_t nRandom = static_cast<uint8_t>(nState >> 16);
        aBytes[i] = bCompressible ? static_cast<uint8_t>("abcdefgh"[nRandom & 7]) : nRandom;
    }
    return aBytes;
}

struct SResource {
    std::string sName;
    int nArchive;
    DWORD nOffset;  // in the archive as read (the cache's copy for a compressed archive)
    DWORD nSize;    // stored size
    bool bCompressed;
};

struct SData {
    std::string sFolder;
    CBenchTalvik* pApp = nullptr;
    std::vector<SResource> aResources;
    std::vector<std::string> aArchiveFiles;  // the files the bytes are read from
    std::vector<CRes*> aObjects;
    ULONGLONG nBytes = 0;
    // The demanded resources of the archives with large entry tables.
    std::vector<SResource> aLarge;
    std::vector<CRes*> aLargeObjects;
    ULONGLONG nLargeBytes = 0;
};

SData& Data() {
    static SData s_cData;
    return s_cData;
}

void WriteFile(const std::string& sPath, const std::vector<uint8_t>& aBytes) {
    std::filesystem::create_directories(std::filesystem::path(sPath).parent_path());
    WriteWholeFile(sPath, aBytes);
}

void Prepare() {
    SData& cData = Data();
    if (cData.pApp != nullptr) return;
    char szTemplate[] = "/tmp/qvbenchXXXXXX";
    if (mkdtemp(szTemplate) == nullptr) abort();
    cData.sFolder = szTemplate;
    SetBaseFolder(cData.sFolder.c_str());
    std::vector<SKeyArchive> aKeyArchives;
    std::vector<SKeyResource> aKeys;
    for (int a = 0; a < ARCHIVES; a++) {
        std::vector<SArchiveEntry> aEntries;
        for (int r = 0; r < RESOURCES; r++) {
            bool bCompressed = (r % 2) == 1;
            SArchiveEntry cEntry;
            cEntry.nType = CRES_TYPE_2DA;
            cEntry.aData = Content(static_cast<uint32_t>(a * RESOURCES + r), bCompressed);
            if (bCompressed) cEntry.aData = CCompressedForm::Compress(cEntry.aData);
            aEntries.push_back(cEntry);
            char szName[9];
            snprintf(szName, sizeof(szName), "R%02d%03d", a, r);
            SKeyResource cKey;
            cKey.sName = szName;
            cKey.nType = CRES_TYPE_2DA;
            cKey.nLocator = (static_cast<uint32_t>(a) << 20) | static_cast<uint32_t>(r);
            aKeys.push_back(cKey);
            cData.aResources.push_back({szName, a, 0, static_cast<DWORD>(cEntry.aData.size()), bCompressed});
        }
        std::vector<uint8_t> aArchive = CArchiveWriter::Write(aEntries);
        bool bShippedCompressed = a >= ARCHIVES - 2;
        std::string sName = "data\\A" + std::to_string(a) + ".duv";
        std::string sFile = "data/A" + std::to_string(a) + ".duv";
        WriteFile(cData.sFolder + "/" + sFile,
                  bShippedCompressed ? CArchiveWriter::WriteCompressedForm(aArchive) : aArchive);
        cData.aArchiveFiles.push_back(cData.sFolder + "/" + (bShippedCompressed ? "cache/" : "") + sFile);
        SKeyArchive cArchive;
        cArchive.sName = sName;
        cArchive.nSize = static_cast<uint32_t>(aArchive.size());
        cArchive.nLocation = 1;
        aKeyArchives.push_back(cArchive);
        // Entry offsets as the writer lays them out.
        DWORD nOffset = CArchiveWriter::HEADER_SIZE + RESOURCES * CArchiveWriter::FILE_ENTRY_SIZE;
        for (int r = 0; r < RESOURCES; r++) {
            SResource& cResource = cData.aResources[static_cast<size_t>(a * RESOURCES + r)];
            cResource.nOffset = nOffset;
            nOffset += cResource.nSize;
        }
        cData.nBytes += aArchive.size();
    }
    for (int a = ARCHIVES; a < ARCHIVES + LARGE_ARCHIVES; a++) {
        std::vector<SArchiveEntry> aEntries;
        DWORD nOffset = CArchiveWriter::HEADER_SIZE + LARGE_RESOURCES * CArchiveWriter::FILE_ENTRY_SIZE;
        for (int r = 0; r < LARGE_RESOURCES; r++) {
            SArchiveEntry cEntry;
            cEntry.nType = CRES_TYPE_2DA;
            cEntry.aData = Content(static_cast<uint32_t>(a * LARGE_RESOURCES + r), true, LARGE_RESOURCE_SIZE);
            aEntries.push_back(cEntry);
            char szName[9];
            snprintf(szName, sizeof(szName), "L%d%05d", a - ARCHIVES, r);
            SKeyResource cKey;
            cKey.sName = szName;
            cKey.nType = CRES_TYPE_2DA;
            cKey.nLocator = (static_cast<uint32_t>(a) << 20) | static_cast<uint32_t>(r);
            aKeys.push_back(cKey);
            if (r % LARGE_STEP == 0) {
                cData.aLarge.push_back({szName, a, nOffset, static_cast<DWORD>(LARGE_RESOURCE_SIZE), false});
                cData.nLargeBytes += LARGE_RESOURCE_SIZE;
            }
            nOffset += static_cast<DWORD>(LARGE_RESOURCE_SIZE);
        }
        std::vector<uint8_t> aArchive = CArchiveWriter::Write(aEntries);
        std::string sFile = "data/L" + std::to_string(a) + ".duv";
        WriteFile(cData.sFolder + "/" + sFile, aArchive);
        cData.aArchiveFiles.push_back(cData.sFolder + "/" + sFile);
        SKeyArchive cArchive;
        cArchive.sName = "data\\L" + std::to_string(a) + ".duv";
        cArchive.nSize = static_cast<uint32_t>(aArchive.size());
        cArchive.nLocation = 1;
        aKeyArchives.push_back(cArchive);
    }
    WriteFile(cData.sFolder + "/Talvik.key", CKeyFileWriter::Write(aKeyArchives, aKeys));
    std::string sIni = "[Alias]\nHD0:=.\\\n";
    WriteFile(cData.sFolder + "/Talvik.ini", std::vector<uint8_t>(sIni.begin(), sIni.end()));

    cData.pApp = new CBenchTalvik();
    cData.pApp->InitKeyTable();
    for (const SResource& cResource : cData.aResources) {
        cData.aObjects.push_back(cData.pApp->cDimm.GetResObject(CResRef(cResource.sName.c_str()), CRES_TYPE_2DA, TRUE));
    }
    for (const SResource& cResource : cData.aLarge) {
        cData.aLargeObjects.push_back(
            cData.pApp->cDimm.GetResObject(CResRef(cResource.sName.c_str()), CRES_TYPE_2DA, TRUE));
    }
}

// Demand and release every resource; the bytes are dumped so the next pass
// reads them again.
void ManagerPass(benchmark::State& state, const std::vector<CRes*>& aObjects) {
    for (CRes* pRes : aObjects) {
        BYTE* pData = pRes != nullptr ? pRes->Demand() : nullptr;
        if (pData == nullptr) {
            state.SkipWithError("a resource did not load");
            return;
        }
        benchmark::DoNotOptimize(pData[pRes->GetResSizeActual() - 1]);
        pRes->Release();
        pRes->Dump(TRUE);
    }
}

void DirectPass(benchmark::State& state, const std::vector<SResource>& aResources) {
    SData& cData = Data();
    std::vector<uint8_t> aStored;
    std::vector<uint8_t> aInflated;
    int nOpen = -1;
    FILE* pFile = nullptr;
    for (const SResource& cResource : aResources) {
        if (cResource.nArchive != nOpen) {
            if (pFile != nullptr) fclose(pFile);
            pFile = fopen(cData.aArchiveFiles[static_cast<size_t>(cResource.nArchive)].c_str(), "rb");
            nOpen = cResource.nArchive;
        }
        aStored.resize(cResource.nSize);
        if (pFile == nullptr || fseek(pFile, static_cast<long>(cResource.nOffset), SEEK_SET) != 0 ||
            fread(aStored.data(), 1, aStored.size(), pFile) != aStored.size()) {
            state.SkipWithError("a direct read failed");
            break;
        }
        if (cResource.bCompressed) {
            DWORD nInflated = static_cast<DWORD>(aStored[8]) | (static_cast<DWORD>(aStored[9]) << 8) |
                              (static_cast<DWORD>(aStored[10]) << 16) | (static_cast<DWORD>(aStored[11]) << 24);
            aInflated.resize(nInflated);
            uLongf nProduced = nInflated;
            if (uncompress(aInflated.data(), &nProduced, aStored.data() + 12,
                           static_cast<uLong>(aStored.size() - 12)) != Z_OK) {
                state.SkipWithError("a direct inflation failed");
                break;
            }
            benchmark::DoNotOptimize(aInflated[nProduced - 1]);
        } else {
            benchmark::DoNotOptimize(aStored.back());
        }
    }
    if (pFile != nullptr) fclose(pFile);
}

// Each pass fails on a resource that does not load: what is left is a list
// with nothing in it, which would time no load at all.
template <class T>
void CheckListed(benchmark::State& state, const std::vector<T>& a) {
    if (a.empty()) state.SkipWithError("there were no resources to load");
}

void BM_ArchiveLoad_Manager(benchmark::State& state) {
    Prepare();
    ManagerPass(state, Data().aObjects);  // the first pass expands the compressed archives into the cache
    for (auto _ : state) ManagerPass(state, Data().aObjects);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * Data().nBytes));
    CheckListed(state, Data().aObjects);
}

void BM_ArchiveLoad_Direct(benchmark::State& state) {
    Prepare();
    ManagerPass(state, Data().aObjects);
    for (auto _ : state) DirectPass(state, Data().aResources);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * Data().nBytes));
    CheckListed(state, Data().aResources);
}

void BM_LargeTables_Manager(benchmark::State& state) {
    Prepare();
    for (auto _ : state) ManagerPass(state, Data().aLargeObjects);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * Data().nLargeBytes));
    CheckListed(state, Data().aLargeObjects);
}

void BM_LargeTables_Direct(benchmark::State& state) {
    Prepare();
    for (auto _ : state) DirectPass(state, Data().aLarge);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * Data().nLargeBytes));
    CheckListed(state, Data().aLarge);
}

BENCHMARK(BM_ArchiveLoad_Direct)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_ArchiveLoad_Manager)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_LargeTables_Direct)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_LargeTables_Manager)->Unit(benchmark::kMillisecond)->MinTime(3.0);

}  // namespace

int main(int argc, char** argv) {
    return RunBenchmarks(argc, argv, [] {
        auto Time = [](const char* szName) {
            for (const auto& cTime : BenchTimes()) {
                if (cTime.first.rfind(szName, 0) == 0) return cTime.second;
            }
            return 0.0;
        };
        double dManager = Time("BM_ArchiveLoad_Manager");
        double dDirect = Time("BM_ArchiveLoad_Direct");
        if (dManager > 0 && dDirect > 0) {
            printf("archive load: %.1f MB a pass; manager %.2f ms, direct read and inflate %.2f ms, ratio %.3f \n",
                   static_cast<double>(Data().nBytes) / 1e6, dManager, dDirect, dManager / dDirect);
            RecordGoal("archive-load-against-direct-read-and-inflate", dManager / dDirect, 1.3, " times");
        }
        double dLargeManager = Time("BM_LargeTables_Manager");
        double dLargeDirect = Time("BM_LargeTables_Direct");
        if (dLargeManager > 0 && dLargeDirect > 0) {
            printf(
                "large entry tables: %zu demands of %zu bytes from archives of %d entries; manager %.2f ms, direct "
                "read "
                "%.2f ms, ratio %.3f\n",
                Data().aLarge.size(), LARGE_RESOURCE_SIZE, LARGE_RESOURCES, dLargeManager, dLargeDirect,
                dLargeManager / dLargeDirect);
            RecordGoal("small-demands-from-large-archives-against-direct-read", dLargeManager / dLargeDirect, 3,
                       " times");
        }
        SData& cData = Data();
        if (cData.pApp != nullptr) {
            for (CRes* pRes : cData.aObjects) cData.pApp->cDimm.ReleaseResObject(pRes);
            for (CRes* pRes : cData.aLargeObjects) cData.pApp->cDimm.ReleaseResObject(pRes);
            delete cData.pApp;
        }
        if (!cData.sFolder.empty()) {
            std::error_code cError;
            std::filesystem::remove_all(Data().sFolder, cError);
        }
    });
}
