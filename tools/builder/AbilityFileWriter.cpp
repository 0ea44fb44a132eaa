/*
 * Builds the bytes of an item or spell file from JSON around a header that the caller has already
 * filled. Assemble gathers all features in one table and all ability records in another, links
 * them by a running feature index, then writes their places into the header and appends both.
 * Errors come back as false with a text in sError, but a JSON value of the wrong type makes the
 * JSON library throw instead.
 */
#include "AbilityFileWriter.h"

#include "JsonLibrary.h"

namespace AbilityFile {

namespace {

constexpr uint32_t FEATURE_SIZE = 48;
// Where the header's tail keeps the tables.
constexpr size_t HEADER_ABILITY_OFFSET = 0x64;
constexpr size_t HEADER_ABILITY_COUNT = 0x68;
constexpr size_t HEADER_FEATURE_OFFSET = 0x6A;
// This is the furthest of the header fields written here and is two bytes wide, so nHeaderSize
// must be at least 0x72.
constexpr size_t HEADER_OWN_FEATURE_COUNT = 0x70;
// Where an ability record keeps its run of features.
constexpr size_t ABILITY_FEATURE_COUNT = 0x1E;
constexpr size_t ABILITY_FIRST_FEATURE = 0x20;

bool Feature(const nlohmann::json& cJson, std::vector<uint8_t>& aBytes, std::string& sError) {
    if (!cJson.is_object() || !cJson.contains("opcode")) {
        sError = "a feature is not an object with an opcode";
        return false;
    }
    // The entry is built apart and appended only when complete, so a refused feature leaves aBytes
    // as it was.
    std::vector<uint8_t> e(FEATURE_SIZE, 0);
    Put(e, 0, cJson.at("opcode").get<uint32_t>(), 2);
    Put(e, 2, cJson.value("target", 1u), 1);
    Put(e, 3, cJson.value("power", 0u), 1);
    // Signed values go through uint32_t so that Put receives their two's complement bits: -1 is
    // stored as four 0xFF bytes.
    Put(e, 4, static_cast<uint32_t>(cJson.value("parameter1", 0)), 4);
    Put(e, 8, static_cast<uint32_t>(cJson.value("parameter2", 0)), 4);
    Put(e, 12, cJson.value("timing", 0u), 2);
    Put(e, 14, cJson.value("duration", 0u), 4);
    const std::vector<uint32_t> aProbability = cJson.value("probability", std::vector<uint32_t>{100, 0});
    const std::vector<int32_t> aDice = cJson.value("dice", std::vector<int32_t>{0, 0});
    // Both lengths are checked before the elements are read below.
    if (aProbability.size() != 2 || aDice.size() != 2) {
        sError = "a feature's probability and dice are pairs";
        return false;
    }
    Put(e, 18, aProbability[0], 1);
    Put(e, 19, aProbability[1], 1);
    if (!PutText(e, 20, cJson.value("resource", ""), 8)) {
        sError = "a feature's resource name is longer than 8 characters";
        return false;
    }
    Put(e, 28, static_cast<uint32_t>(aDice[0]), 4);
    Put(e, 32, static_cast<uint32_t>(aDice[1]), 4);
    Put(e, 36, cJson.value("save", 0u), 4);
    Put(e, 40, static_cast<uint32_t>(cJson.value("saveBonus", 0)), 4);
    Put(e, 44, static_cast<uint32_t>(cJson.value("special", 0)), 4);
    aBytes.insert(aBytes.end(), e.begin(), e.end());
    return true;
}

// nCount covers this list alone, while aTable keeps growing from call to call. A null list means
// no features and succeeds.
bool Features(const nlohmann::json& cList, std::vector<uint8_t>& aTable, uint32_t& nCount, std::string& sError) {
    nCount = 0;
    if (cList.is_null()) return true;
    if (!cList.is_array()) {
        sError = "features are not a list";
        return false;
    }
    for (const nlohmann::json& cFeature : cList) {
        if (!Feature(cFeature, aTable, sError)) return false;
        nCount++;
    }
    return true;
}

}  // namespace

bool AppendFeature(const nlohmann::json& cFeature, std::vector<uint8_t>& aBytes, std::string& sError) {
    return Feature(cFeature, aBytes, sError);
}

// The vector must already reach nAt + nWidth, and nWidth may be at most 8. Bytes of the value
// above the width are dropped: 0x1234 at width 2 gives 0x34, 0x12.
void Put(std::vector<uint8_t>& a, size_t nAt, uint64_t nValue, size_t nWidth) {
    for (size_t i = 0; i < nWidth; i++) a[nAt + i] = static_cast<uint8_t>(nValue >> (8 * i));
}

// The length is checked before anything is written. Text of exactly nWidth bytes fills the field
// and has no terminator.
bool PutText(std::vector<uint8_t>& a, size_t nAt, const std::string& s, size_t nWidth) {
    if (s.size() > nWidth) return false;
    for (size_t i = 0; i < nWidth; i++) a[nAt + i] = i < s.size() ? static_cast<uint8_t>(s[i]) : 0;
    return true;
}

bool Assemble(const SLayout& cLayout, const nlohmann::json& cJson, std::vector<uint8_t>& aBytes, std::string& sError) {
    aBytes.resize(cLayout.nHeaderSize, 0);
    PutText(aBytes, 0, cLayout.szSignature, 8);
    std::vector<uint8_t> aFeatures;
    uint32_t nOwn = 0;
    // The header's own features must go in first: they take the indices from 0 to nOwn - 1, and
    // the abilities' runs start after them.
    if (!Features(cJson.contains(cLayout.szOwnFeatures) ? cJson.at(cLayout.szOwnFeatures) : nlohmann::json(), aFeatures,
                  nOwn, sError)) {
        return false;
    }
    const nlohmann::json cAbilities = cJson.value("abilities", nlohmann::json::array());
    if (!cAbilities.is_array()) {
        sError = "abilities are not a list";
        return false;
    }
    std::vector<uint8_t> aAbilities(cAbilities.size() * cLayout.nAbilitySize, 0);
    // Index of the next free feature entry. With 2 own features and abilities that have 3, 0 and
    // 1, the first indices are 2, 5 and 5.
    uint32_t nNext = nOwn;
    for (size_t i = 0; i < cAbilities.size(); i++) {
        const nlohmann::json& cAbility = cAbilities[i];
        if (!cAbility.is_object()) {
            sError = "ability " + std::to_string(i) + " is not an object";
            return false;
        }
        const size_t nAt = i * cLayout.nAbilitySize;
        if (!cLayout.pfnAbility(cAbility, aAbilities, nAt, sError)) {
            sError = "ability " + std::to_string(i) + ": " + sError;
            return false;
        }
        uint32_t nCount = 0;
        if (!Features(cAbility.contains("features") ? cAbility.at("features") : nlohmann::json(), aFeatures, nCount,
                      sError)) {
            sError = "ability " + std::to_string(i) + ": " + sError;
            return false;
        }
        // Written after pfnAbility has run, so these two values replace whatever it put in their
        // place.
        Put(aAbilities, nAt + ABILITY_FEATURE_COUNT, nCount, 2);
        Put(aAbilities, nAt + ABILITY_FIRST_FEATURE, nNext, 2);
        nNext += nCount;
    }
    Put(aBytes, HEADER_ABILITY_OFFSET, cLayout.nHeaderSize, 4);
    Put(aBytes, HEADER_ABILITY_COUNT, cAbilities.size(), 2);
    // Offsets count from the start of the file and rely on the order of the two inserts below. A
    // 114-byte header and two 56-byte abilities put the features at 226.
    Put(aBytes, HEADER_FEATURE_OFFSET, cLayout.nHeaderSize + aAbilities.size(), 4);
    Put(aBytes, HEADER_OWN_FEATURE_COUNT, nOwn, 2);
    aBytes.insert(aBytes.end(), aAbilities.begin(), aAbilities.end());
    aBytes.insert(aBytes.end(), aFeatures.begin(), aFeatures.end());
    return true;
}

}  // namespace AbilityFile
