// What the archive, archive cache and save pack tests share: an application
// whose resources may arrive compressed and which records the disc prompt's
// calls, and a fixture that lays out a data folder (settings file with the
// folder aliases, key file, archives on the hard disk and on stand-in discs)
// with the sample data builder's writers.
#pragma once

#include <chrono>
#include <thread>

#include "ArchiveWriter.h"
#include "PackWriter.h"
#include "ResTestApp.h"
#include "res/TkDuvf.h"
#include "res/TkResCache.h"

class CCompressibleRes : public CRes {
public:
    CCompressibleRes() { m_bCompressible = TRUE; }
};

class CArchiveTalvik : public CResTestTalvik {
public:
    CRes* CreateResObject(WORD /*nType*/) override { return new CCompressibleRes(); }
    void OnSwitchCD(BOOL bShow, BOOL bRedraw, int /*nDisc*/, const CString& /*sDrive*/, int /*nState*/,
                    BOOL /*bSingleMedia*/, BOOL bVolumeFound) override {
        if (!bRedraw) (bShow ? m_nStarts : m_nStops)++;
        m_bLastVolumeFound = bVolumeFound;
    }
    void GetDiscPromptTexts(CString& s1, CString& s2, CString& s3) override {
        s1 = "Another disc, please.";
        s2 = "Disc";
        s3 = "is wanted.";
    }
    std::atomic<int> m_nStarts{0};
    std::atomic<int> m_nStops{0};
    std::atomic<BOOL> m_bLastVolumeFound{FALSE};
};

// One archive of the key file: its name relative to its location, its
// location flags, and where (relative to the base folder) its file is put;
// an empty place writes no file.
struct STestArchive {
    std::string sName;
    uint16_t nLocation;
    std::vector<uint8_t> aBytes;
    std::string sPlace;
    uint32_t nKeySize = 0;  // 0: the size of the bytes
};

class ArchiveFolderTest : public ResFolderTest {
protected:
    // The settings file: the hard disk is the base folder, discs 0 to 3 the
    // folders disc0 to disc3 (they need not exist), and a cache size.
    void WriteSettings(int nCacheSize = 175) {
        WriteText("Talvik.ini", "[Alias]\nHD0:=.\\\nCD1:=.\\disc1\\\nCD2:=.\\disc2\\\n[Config]\nCacheSize=" +
                                    std::to_string(nCacheSize) + "\n");
    }
    // Aliases of the ini file start at disc 1; disc 0's is added by hand.
    static void AddDiscZeroAlias(CTalvik& app, const std::string& sBase) {
        CAlias* pAlias = new CAlias(CString(("cd0:=" + sBase + "/disc0\\").c_str()));
        if (!app.m_lAliases.Add(pAlias)) delete pAlias;
    }
    void WriteData(const std::vector<STestArchive>& aArchives, const std::vector<SKeyResource>& aResources) {
        std::vector<SKeyArchive> aKeyArchives;
        for (const STestArchive& cArchive : aArchives) {
            SKeyArchive cKey;
            cKey.sName = cArchive.sName;
            cKey.nLocation = cArchive.nLocation;
            cKey.nSize = cArchive.nKeySize != 0 ? cArchive.nKeySize : static_cast<uint32_t>(cArchive.aBytes.size());
            aKeyArchives.push_back(cKey);
            if (!cArchive.sPlace.empty()) WriteFile(cArchive.sPlace, cArchive.aBytes);
        }
        WriteFile("Talvik.key", CKeyFileWriter::Write(aKeyArchives, aResources));
    }
    static SKeyResource Key(const std::string& sName, uint16_t nType, uint32_t nLocator) {
        SKeyResource cKey;
        cKey.sName = sName;
        cKey.nType = nType;
        cKey.nLocator = nLocator;
        return cKey;
    }
    static SArchiveEntry Entry(uint16_t nType, const std::vector<uint8_t>& aData) {
        SArchiveEntry cEntry;
        cEntry.nType = nType;
        cEntry.aData = aData;
        return cEntry;
    }
    // The bytes a demand of (name, type) gives; empty when it gives none.
    static std::vector<uint8_t> DemandBytes(CDimm& dimm, const char* szName, WORD nType) {
        CRes* pRes = dimm.GetResObject(CResRef(szName), nType, TRUE);
        if (pRes == nullptr) return {};
        std::vector<uint8_t> aBytes;
        BYTE* pData = pRes->Demand();
        if (pData != nullptr) aBytes.assign(pData, pData + pRes->GetResSizeActual());
        pRes->Release();
        dimm.ReleaseResObject(pRes);
        return aBytes;
    }
    bool Exists(const std::string& sRelative) const {
        return GetFileAttributesA(Path(sRelative).c_str()) != INVALID_FILE_ATTRIBUTES;
    }
    // Waits for a condition another thread brings about.
    template <class F>
    static bool WaitFor(F condition) {
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!condition()) {
            if (std::chrono::steady_clock::now() > end) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    }
};
