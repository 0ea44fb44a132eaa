/*
 * Builds one record seed: the bytes of the source's body, then the creature file when the source
 * names one. CSessionMessageWriter::AppendBody and CCreatureWriter each produce their own part,
 * and both parts meet in one byte vector. Output is written last, so a failure in either part
 * writes nothing.
 */
#include "RecordSeedWriter.h"

#include "JsonLibrary.h"

#include "CreatureWriter.h"
#include "JsonSource.h"
#include "SessionMessageWriter.h"

bool CRecordSeedWriter::WriteFromManifest(CBuildContext& cContext, const nlohmann::json& cEntry) {
    std::string sTarget;
    nlohmann::json cSource;
    if (!ReadJsonSource(cContext, cEntry, "record-seed", cSource, sTarget)) return false;
    const std::string sSource = cEntry.value("source", "");
    if (!cSource.is_object()) {
        cContext.Error(sSource + ": not a JSON object");
        return false;
    }
    std::vector<uint8_t> aBytes;
    // AppendBody reports a bad item itself, so no second error is added here.
    if (!CSessionMessageWriter::AppendBody(cContext, cSource.value("body", nlohmann::json::array()), aBytes)) {
        return false;
    }
    // Without a creature the record is the body alone.
    const std::string sCreature = cSource.value("creature", "");
    if (!sCreature.empty()) {
        std::vector<uint8_t> aText;
        if (!cContext.ReadSource(sCreature, aText)) return false;
        std::vector<uint8_t> aFile;
        std::string sError;
        nlohmann::json cCreature;
        try {
            cCreature = nlohmann::json::parse(aText.begin(), aText.end());
        } catch (const std::exception& e) {
            cContext.Error(sCreature + ": " + DescribeJsonError(e, &aText));
            return false;
        }
        if (!CCreatureWriter::CreatureFromJson(cCreature, aFile, sError)) {
            cContext.Error(sCreature + ": " + sError);
            return false;
        }
        // The file follows the body directly, with no length or padding between them.
        aBytes.insert(aBytes.end(), aFile.begin(), aFile.end());
    }
    return cContext.WriteOutput(sTarget, aBytes);
}
