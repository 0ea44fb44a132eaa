/*
 * Turns a JSON note into the bytes of one message packet: WriteFromManifest reads and checks the
 * source, fills an SAreaNote and passes it to Write, whose result goes to the target.
 */
#include "AreaNoteWriter.h"

#include "JsonLibrary.h"

#include "JsonSource.h"

// The area name's length is cut to one byte, so callers must keep the name within 255 bytes. Area
// "AR01" with the text "Hi" gives 3 + 1 + 4 + 2 + 2 + 4 + 2 + 4 = 22 bytes.
std::vector<uint8_t> CAreaNoteWriter::Write(const SAreaNote& cNote) {
    std::vector<uint8_t> aBytes = {0xFF, 'A', static_cast<uint8_t>(cNote.cKind)};
    aBytes.push_back(static_cast<uint8_t>(cNote.sArea.size()));
    aBytes.insert(aBytes.end(), cNote.sArea.begin(), cNote.sArea.end());
    AppendWord(aBytes, cNote.x);
    AppendWord(aBytes, cNote.y);
    AppendDword(aBytes, static_cast<uint32_t>(cNote.sText.size()));
    aBytes.insert(aBytes.end(), cNote.sText.begin(), cNote.sText.end());
    AppendDword(aBytes, cNote.nFlags);
    return aBytes;
}

bool CAreaNoteWriter::WriteFromManifest(CBuildContext& cContext, const nlohmann::json& cEntry) {
    std::string sTarget;
    nlohmann::json cSource;
    if (!ReadJsonSource(cContext, cEntry, "note", cSource, sTarget)) return false;
    const std::string sSource = cEntry.value("source", "");
    if (!cSource.is_object()) {
        cContext.Error(sSource + ": not a JSON object");
        return false;
    }
    SAreaNote c;
    const std::string sPair = cSource.value("pair", "a");
    if (sPair != "a" && sPair != "n") {
        cContext.Error(sSource + ": the pair is \"a\" or \"n\"");
        return false;
    }
    c.cKind = sPair[0];
    c.sArea = cSource.value("area", "");
    // Checked here because Write has no way to report an error.
    if (c.sArea.size() > 255) {
        cContext.Error(sSource + ": the area name is too long");
        return false;
    }
    c.x = cSource.value("x", static_cast<uint16_t>(0));
    c.y = cSource.value("y", static_cast<uint16_t>(0));
    c.sText = cSource.value("text", "");
    c.nFlags = cSource.value("flags", static_cast<uint32_t>(0));
    return cContext.WriteOutput(sTarget, Write(c));
}
