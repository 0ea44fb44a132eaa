// Item and spell files on arbitrary bytes, read as the game reads them: the
// bytes become the resource "FUZZ" of both types in a folder the resource
// manager lists, and an item and a spell of that name answer every question
// the game asks of them.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <memory>
#include <string>

#include "FuzzLoaded.h"
#include "KestraTalvik.h"
#include "WinDebug.h"
#include "WinFiles.h"
#include "creatures/Item.h"
#include "creatures/Spell.h"
#include "effects/GameEffect.h"

namespace {

// Volatile, so the compiler has to keep every addition and the value that goes into it.
volatile DWORD s_nSink;

// The least key file a resource manager takes: one archive, one resource.
std::string MinimalKeyFile() {
    // The 56 bytes are 24 of header, 12 for the archive entry at 24, 6 for its name at 36 and 14
    // for the resource entry at 42. The offsets stored at 16, 20 and 28 (24, 42 and 36) point at
    // these parts, so a part that moves needs its offset changed too.
    std::string s(56, '\0');
    auto put32 = [&s](size_t nAt, uint32_t n) { memcpy(&s[nAt], &n, 4); };
    memcpy(&s[0], "KEY V1  ", 8);
    put32(8, 1);
    put32(12, 1);
    put32(16, 24);
    put32(20, 42);
    put32(24, 1);
    put32(28, 36);
    // The length 6 counts the closing zero: "a.duv" is five letters, and the memcpy below takes
    // its terminator along.
    put32(32, 6);
    memcpy(&s[36], "a.duv", 6);
    memcpy(&s[42], "TESTRES", 7);
    uint16_t nType = 1012;
    memcpy(&s[50], &nType, 2);
    return s;
}

struct SFolder {
    std::string sBase;
    CKestraTalvik* pApp = nullptr;

    SFolder() {
        char szTemplate[] = "/tmp/qvfuzzitemXXXXXX";
        if (mkdtemp(szTemplate) == nullptr) abort();
        sBase = szTemplate;
        SetBaseFolder(sBase.c_str());
        // The stream is a temporary, closed at the end of the statement, so the key file is
        // complete before ReadKeyTable runs.
        std::ofstream(sBase + "/Talvik.key", std::ios::binary) << MinimalKeyFile();
        (void)system(("mkdir -p '" + sBase + "/res'").c_str());
        // Needs the res folder made just above. Both files then exist, empty, before the folder
        // joins the directory list; later inputs change their contents, not their names.
        Write(nullptr, 0);
        PlatformSetLogFile(nullptr);
        pApp = new CKestraTalvik();
        if (!pApp->cDimm.ReadKeyTable()) abort();
        if (!pApp->cDimm.AddToDirectoryList(CString((sBase + "/res").c_str()), TRUE)) abort();
        // atexit takes a plain function, so the lambda captures nothing and finds the folder
        // through Get(). That still works at exit because the SFolder is never deleted.
        atexit([] { (void)system(("rm -rf '" + Get().sBase + "'").c_str()); });
    }
    void Write(const uint8_t* pData, size_t nSize) const {
        // Opening the stream truncates the file, so a short input keeps no tail of a longer one
        // before it.
        for (const char* szFile : {"/res/FUZZ.ITM", "/res/FUZZ.SPL"}) {
            std::ofstream(sBase + szFile, std::ios::binary).write(reinterpret_cast<const char*>(pData), nSize);
        }
    }
    static SFolder& Get() {
        static SFolder* s_pFolder = new SFolder();
        return *s_pFolder;
    }
};

// Takes ownership of pEffect; null is accepted, for an index that yields no effect.
void Effect(CGameEffect* pEffect) {
    if (pEffect != nullptr) s_nSink = s_nSink + pEffect->m_effectId;
    delete pEffect;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
    if (nSize > FUZZ_MAX_INPUT) return 0;
    // The files are written before the item and the spell are made. Each of those lives in its own
    // block, so both are gone before the next input overwrites the files.
    SFolder::Get().Write(pData, nSize);
    {
        const CItem cItem(CResRef("FUZZ"), 0, 1, 2, 0, 0);
        const DWORD aValues[] = {static_cast<DWORD>(cItem.GetAbilityCount()), cItem.GetItemType(), cItem.GetFlags(),
                                 static_cast<DWORD>(cItem.GetName()), static_cast<DWORD>(cItem.GetDescription()),
                                 cItem.GetWeight(), cItem.GetMaxStackable(), cItem.GetPrice(),
                                 cItem.GetLoreToIdentify(), cItem.GetAnimationCode(), cItem.GetUsabilityBytes()};
        for (DWORD n : aValues) s_nSink = s_nSink + n;
        s_nSink = s_nSink + static_cast<DWORD>(cItem.GetIcon().GetResRefString().GetLength() +
                                               cItem.GetGroundIcon().GetResRefString().GetLength());
        CString sCode;
        s_nSink = s_nSink + static_cast<DWORD>(cItem.GetEquipLayer(sCode, 0x200) + sCode.GetLength());
        // Runs from -1 up to the count itself: with two abilities it asks for -1, 0, 1 and 2, the
        // first and last out of range. The cap of 64 bounds the work a huge count could cause.
        for (LONG a = -1; a <= cItem.GetAbilityCount() && a < 64; a++) {
            // Made anew on each pass, so an index that GetAbility refuses does not inherit the
            // feature count of the ability before it.
            CItemAbility cAbility;
            if (cItem.GetAbility(a, cAbility)) s_nSink = s_nSink + cAbility.GetFeatureCount();
            s_nSink = s_nSink + cItem.GetUsageCount(a) + cItem.GetMaxUsageCount(a);
            for (LONG f = -1; f <= cAbility.GetFeatureCount() && f < 64; f++) Effect(cItem.GetAbilityEffect(a, f, nullptr));
        }
    }
    {
        CSpell cSpell(CResRef("FUZZ"));
        const DWORD aValues[] = {cSpell.GetAbilityCount(), static_cast<DWORD>(cSpell.GetName()), cSpell.GetLevel(),
                                 cSpell.GetSpellType(), cSpell.GetFlags(), cSpell.GetSchool(),
                                 cSpell.GetCastingGraphic()};
        for (DWORD n : aValues) s_nSink = s_nSink + n;
        CResRef cIcon;
        s_nSink = s_nSink + static_cast<DWORD>(cSpell.GetIcon(cIcon) + cSpell.ChooseAbility(10));
        for (LONG a = -1; a <= cSpell.GetAbilityCount() && a < 64; a++) {
            CSpellAbility cAbility;
            if (cSpell.GetAbility(a, cAbility)) s_nSink = s_nSink + cAbility.GetFeatureCount();
            for (LONG f = -1; f <= cAbility.GetFeatureCount() && f < 64; f++) {
                Effect(cSpell.GetAbilityEffect(a, f, nullptr));
            }
        }
        for (LONG n = -1; n <= cSpell.GetCastingEffectCount() && n < 64; n++) Effect(cSpell.GetCastingEffect(n));
        if (cSpell.Demand()) s_nSink = s_nSink + 1;
        cSpell.Release();
    }
    return 0;
}
