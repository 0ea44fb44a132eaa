/*
 * Turns a JSON description of areas and control changes into the bytes of one message. The
 * manifest entry point reads the source into two lists of structs and hands them to the byte
 * writer, which appends field after field, so the order of its calls is the layout.
 */
#include "ControlChangeWriter.h"

#include "JsonLibrary.h"

#include "JsonSource.h"

std::vector<uint8_t> CControlChangeWriter::Write(const std::vector<SControlArea>& aAreas,
                                                 const std::vector<SControlChange>& aChanges) {
    std::vector<uint8_t> aBytes = {0xFF, 'O', 'C'};
    AppendWord(aBytes, static_cast<uint16_t>(aAreas.size()));
    for (const SControlArea& cArea : aAreas) {
        // The length goes first because the name has no terminator: "AREA" becomes 4, then its
        // four characters.
        aBytes.push_back(static_cast<uint8_t>(cArea.sName.size()));
        aBytes.insert(aBytes.end(), cArea.sName.begin(), cArea.sName.end());
        AppendDword(aBytes, static_cast<uint32_t>(cArea.nOwner));
        AppendWord(aBytes, static_cast<uint16_t>(cArea.nFirstInstance));
    }
    AppendWord(aBytes, static_cast<uint16_t>(aChanges.size()));
    for (const SControlChange& cChange : aChanges) {
        AppendDword(aBytes, static_cast<uint32_t>(cChange.nOldPlayer));
        AppendDword(aBytes, static_cast<uint32_t>(cChange.nOldRemote));
        AppendDword(aBytes, static_cast<uint32_t>(cChange.nNewPlayer));
        AppendDword(aBytes, static_cast<uint32_t>(cChange.nNewRemote));
        aBytes.push_back(cChange.bLocal);
    }
    return aBytes;
}

bool CControlChangeWriter::WriteFromManifest(CBuildContext& cContext, const nlohmann::json& cEntry) {
    std::string sTarget;
    nlohmann::json cSource;
    if (!ReadJsonSource(cContext, cEntry, "control-change", cSource, sTarget)) return false;
    const std::string sSource = cEntry.value("source", "");
    if (!cSource.is_object()) {
        cContext.Error(sSource + ": not a JSON object");
        return false;
    }
    std::vector<SControlArea> aAreas;
    // A list left out counts as empty, so the source {} still gives a message: three header bytes
    // and two zero counts, 7 bytes in all.
    for (const nlohmann::json& cArea : cSource.value("areas", nlohmann::json::array())) {
        SControlArea c;
        c.sName = cArea.value("name", "");
        c.nOwner = cArea.value("owner", 0);
        c.nFirstInstance = static_cast<int16_t>(cArea.value("first", 0));
        aAreas.push_back(c);
    }
    std::vector<SControlChange> aChanges;
    for (const nlohmann::json& cChange : cSource.value("changes", nlohmann::json::array())) {
        // The numbers are read by position below, so the length is checked before any index is
        // used. One bad change ends the build before any output is written.
        if (!cChange.is_array() || cChange.size() != 5) {
            cContext.Error(sSource + ": a change is not five numbers");
            return false;
        }
        SControlChange c;
        c.nOldPlayer = cChange[0].get<int32_t>();
        c.nOldRemote = cChange[1].get<int32_t>();
        c.nNewPlayer = cChange[2].get<int32_t>();
        c.nNewRemote = cChange[3].get<int32_t>();
        c.bLocal = cChange[4].get<uint8_t>();
        aChanges.push_back(c);
    }
    return cContext.WriteOutput(sTarget, Write(aAreas, aChanges));
}
