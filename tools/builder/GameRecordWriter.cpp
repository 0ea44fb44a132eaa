/*
 * Builds a game record in one zero-filled buffer: the header, the global variables and the
 * familiar block, in that order. GameRecordFromJson sizes the buffer once the number of variables
 * is known, writes each field at its fixed offset and hands the bytes over only on success, so
 * aBytes is unchanged after a refusal. Fields it does not write stay 0.
 */
#include "GameRecordWriter.h"

#include "JsonLibrary.h"

#include "AbilityFileWriter.h"
#include "JsonSource.h"

using AbilityFile::Put;

namespace {

constexpr size_t HEADER_SIZE = 180;
constexpr size_t FAMILIAR_BLOCK_SIZE = 400;
constexpr uint32_t VERSION = 3;
constexpr size_t VARIABLE_SIZE = 84;
constexpr size_t VARIABLE_NAME_SIZE = 32;

}  // namespace

bool CGameRecordWriter::GameRecordFromJson(const nlohmann::json& cJson, std::vector<uint8_t>& aBytes,
                                           std::string& sError) {
    if (!cJson.is_object()) {
        sError = "a game record source is an object";
        return false;
    }
    const std::vector<int> aFormations = cJson.value("formations", std::vector<int>{6, 8, 1, 9, 5});
    const int nFormation = cJson.value("formation", 0);
    // "formation" is a position in the list of five, not a formation's number: with the default
    // list, 1 selects the second entry, which is 8.
    if (aFormations.size() != 5 || nFormation < 0 || nFormation > 4) {
        sError = "a game record has five quick formations and one of them is current";
        return false;
    }
    // Global variables ({"name", "value"}), such as a saved game's chapter.
    const nlohmann::json cVariables = cJson.value("variables", nlohmann::json::array());
    if (!cVariables.is_array()) {
        sError = "a game record's variables are a list";
        return false;
    }
    const size_t nVariables = cVariables.size();
    // Two variables put the familiar block at 180 + 2 * 84 = 348 and make the record 748 bytes
    // long.
    const size_t nFamiliarAt = HEADER_SIZE + nVariables * VARIABLE_SIZE;
    std::vector<uint8_t> a(nFamiliarAt + FAMILIAR_BLOCK_SIZE, 0);
    for (size_t i = 0; i < nVariables; i++) {
        const nlohmann::json& cVariable = cVariables[i];
        const std::string sName = cVariable.is_object() ? cVariable.value("name", std::string()) : std::string();
        // An entry that is no object gets an empty name above and is refused here, before its
        // "value" is read. A name of 32 characters fills its field without a closing zero; shorter
        // ones are ended by the buffer's zeros.
        if (sName.empty() || sName.size() > VARIABLE_NAME_SIZE) {
            sError = "a game record's variable has a name of 1 to 32 characters";
            return false;
        }
        const size_t nAt = HEADER_SIZE + i * VARIABLE_SIZE;
        std::copy(sName.begin(), sName.end(), a.begin() + static_cast<std::ptrdiff_t>(nAt));
        Put(a, nAt + 40, static_cast<uint32_t>(cVariable.value("value", 0)), 4);
    }
    const std::string sSignature = "GAMEV1.1";
    std::copy(sSignature.begin(), sSignature.end(), a.begin());
    Put(a, 8, cJson.value("time", 0u), 4);
    Put(a, 12, static_cast<uint64_t>(nFormation), 2);
    // The five 2-byte numbers fill offsets 14 to 23, right up to the gold at 24.
    for (size_t i = 0; i < 5; i++) Put(a, 14 + 2 * i, static_cast<uint16_t>(aFormations[i]), 2);
    Put(a, 24, cJson.value("gold", 0u), 4);
    // Every section sits where the one before it ends: with nothing in
    // them, all at the end of the header.
    Put(a, 32, HEADER_SIZE, 4);
    Put(a, 48, HEADER_SIZE, 4);
    Put(a, 72, 0xFFFFFFFFu, 4);
    // The variables start straight after the header however many there are; only the sections
    // behind them move, which is why those use nFamiliarAt.
    Put(a, 56, HEADER_SIZE, 4);
    Put(a, 60, static_cast<uint32_t>(nVariables), 4);
    Put(a, 80, nFamiliarAt, 4);
    Put(a, 84, static_cast<uint32_t>(cJson.value("reputation", 100)), 4);
    Put(a, 100, VERSION, 4);
    Put(a, 104, nFamiliarAt, 4);
    // This field inside the familiar block holds the offset of the block's end, which is also the
    // record's length: 580 without variables.
    Put(a, nFamiliarAt + 72, nFamiliarAt + FAMILIAR_BLOCK_SIZE, 4);
    aBytes = a;
    return true;
}

bool CGameRecordWriter::WriteFromManifest(CBuildContext& cContext, const nlohmann::json& cEntry) {
    return WriteJsonOutput(cContext, cEntry, "game record", GameRecordFromJson);
}
