// Item and store resources made by the tests: an item header of a chosen
// category and largest stack, a store holding lines of stock, and a game
// whose resource manager finds files the test writes from the sample data's
// sources.
#pragma once

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "JsonLibrary.h"

#include "ItemWriter.h"
#include "KestraAppFixture.h"
#include "WinTypes.h"

// An item resource with no abilities.
inline std::string ItemFile(WORD nCategory, WORD nMaxStack) {
    std::string s(114, '\0');
    memcpy(&s[0], "ITM V1  ", 8);
    memcpy(&s[0x1C], &nCategory, 2);
    memcpy(&s[0x38], &nMaxStack, 2);
    const DWORD nAbilities = 114;
    memcpy(&s[100], &nAbilities, 4);
    return s;
}

// The item file the builder's writer makes from the fields, its names (told
// and not yet identified) text 1.
inline std::string NamedItemFile(nlohmann::json j) {
    j["name"] = 1;
    j["unidentifiedName"] = 1;
    std::vector<uint8_t> a;
    std::string sError;
    EXPECT_TRUE(CItemWriter::ItemFromJson(j, a, sError)) << sError;
    return std::string(a.begin(), a.end());
}

// One line of stock: item name, units, line flags.
struct SStockLine {
    std::string sItem;
    DWORD nUnits;
    DWORD nFlags = 0;
};

// A store resource of that type (4: a bag) holding the lines, its other
// three sections empty after them.
inline std::string StoreFile(const std::vector<SStockLine>& aLines, DWORD nType = 4) {
    std::string s(240, '\0');
    auto put32 = [&s](size_t nAt, DWORD n) { memcpy(&s[nAt], &n, 4); };
    memcpy(&s[0], "STORV9.0", 8);
    put32(0x08, nType);
    const DWORD nEnd = 240 + 28 * static_cast<DWORD>(aLines.size());
    put32(0x34, 240);
    put32(0x38, static_cast<DWORD>(aLines.size()));
    put32(0x2C, nEnd);
    put32(0x4C, nEnd);
    put32(0x70, nEnd);
    for (const SStockLine& cLine : aLines) {
        std::string e(28, '\0');
        memcpy(&e[0], cLine.sItem.data(), cLine.sItem.size() < 8 ? cLine.sItem.size() : 8);
        memcpy(&e[20], &cLine.nUnits, 4);
        memcpy(&e[24], &cLine.nFlags, 4);
        s += e;
    }
    return s;
}

class ResourceFolderTest : public KestraAppTest {
protected:
    // A sample data source, data/<folder>/<name>.json.
    static nlohmann::json Source(const std::string& sFolder, const std::string& sName) {
        std::ifstream cSource(std::filesystem::path(QV_SOURCE_DIR) / "data" / sFolder / (sName + ".json"));
        return nlohmann::json::parse(cSource);
    }
    // A resource written by a builder writer from its JSON source.
    void AddWritten(bool (*pfnWrite)(const nlohmann::json&, std::vector<uint8_t>&, std::string&),
                    const std::string& sFile, const nlohmann::json& cSource) {
        std::vector<uint8_t> aBytes;
        std::string sError;
        ASSERT_TRUE(pfnWrite(cSource, aBytes, sError)) << sFile << ": " << sError;
        AddResource(sFile, std::string(aBytes.begin(), aBytes.end()));
    }
};
