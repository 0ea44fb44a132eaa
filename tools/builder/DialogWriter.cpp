/*
 * Builds a dialog in memory from its JSON source and writes it to the target the manifest names.
 * DialogFromJson walks the states once, filling one buffer of state records and one of reply
 * records, while conditions, triggers and actions collect in three text lists that the records
 * refer to by index. Only then are the header, both buffers, the three tables and the texts
 * joined, because each offset depends on how much comes before it. WriteFromManifest supplies the
 * dialog's own name, taken from the target, as the default for links.
 */
#include "DialogWriter.h"

#include "JsonLibrary.h"

#include "AbilityFileWriter.h"
#include "JsonSource.h"

using AbilityFile::Put;
using AbilityFile::PutText;

namespace {

constexpr size_t HEADER_SIZE = 48;
constexpr size_t STATE_SIZE = 16;
constexpr size_t REPLY_SIZE = 32;
// Stands for "no text" in an index field. Zero cannot do so, as it is the index of a table's first
// entry.
constexpr uint32_t NONE = 0xFFFFFFFFu;

// The texts of one table, in order.
struct STexts {
    std::vector<std::string> aTexts;
    // Returns the index of the new entry. Equal texts are not merged: adding the same one twice
    // gives two entries.
    uint32_t Add(const std::string& s) {
        aTexts.push_back(s);
        return static_cast<uint32_t>(aTexts.size() - 1);
    }
};

}  // namespace

bool CDialogWriter::DialogFromJson(const nlohmann::json& cJson, const std::string& sName, std::vector<uint8_t>& aBytes,
                                   std::string& sError) {
    // A source that is no object becomes null here and fails the array test below, while an object
    // without "states" gives a dialog with none.
    const nlohmann::json cStates = cJson.is_object() ? cJson.value("states", nlohmann::json::array()) : nlohmann::json();
    if (!cStates.is_array()) {
        sError = "a dialog source has no list of states";
        return false;
    }
    std::vector<uint8_t> aStates;
    std::vector<uint8_t> aReplies;
    STexts cStarts, cTriggers, cActions;
    size_t nReplies = 0;
    for (const nlohmann::json& cState : cStates) {
        const nlohmann::json cList = cState.is_object() ? cState.value("replies", nlohmann::json::array()) : nlohmann::json();
        if (!cList.is_array()) {
            sError = "a state is not an object with a list of replies";
            return false;
        }
        std::vector<uint8_t> s(STATE_SIZE, 0);
        // The default of -1 is stored as 0xFFFFFFFF by the cast.
        Put(s, 0, static_cast<uint32_t>(cState.value("text", -1)), 4);
        // The replies of all states form one run, so a state keeps the index of its first reply
        // and a count. After a state with two replies, the next one stores 2 here. This must be
        // written before the loop below advances nReplies.
        Put(s, 4, nReplies, 4);
        Put(s, 8, cList.size(), 4);
        // Presence decides, not content: a condition given as an empty text still gets an entry,
        // of length 0.
        Put(s, 12, cState.contains("condition") ? cStarts.Add(cState.value("condition", "")) : NONE, 4);
        aStates.insert(aStates.end(), s.begin(), s.end());
        for (const nlohmann::json& cReply : cList) {
            if (!cReply.is_object()) {
                sError = "a reply is not an object";
                return false;
            }
            std::vector<uint8_t> r(REPLY_SIZE, 0);
            uint32_t dwFlags = 0;
            if (cReply.contains("text")) {
                dwFlags |= 0x01;
                Put(r, 4, static_cast<uint32_t>(cReply.value("text", -1)), 4);
            }
            // Both indices start as NONE, since the zeros the record is filled with would point at
            // the first trigger and the first action.
            Put(r, 12, NONE, 4);
            Put(r, 16, NONE, 4);
            if (cReply.contains("trigger")) {
                dwFlags |= 0x02;
                Put(r, 12, cTriggers.Add(cReply.value("trigger", "")), 4);
            }
            if (cReply.contains("actions")) {
                dwFlags |= 0x04;
                Put(r, 16, cActions.Add(cReply.value("actions", "")), 4);
            }
            if (cReply.value("end", false)) dwFlags |= 0x08;
            if (cReply.contains("journal")) {
                dwFlags |= 0x10;
                Put(r, 8, static_cast<uint32_t>(cReply.value("journal", -1)), 4);
            }
            if (cReply.value("interrupt", false)) dwFlags |= 0x20;
            Put(r, 0, dwFlags, 4);
            const nlohmann::json cNext = cReply.value("next", nlohmann::json::object());
            // An ending reply without a dialog name keeps the field empty instead of naming this
            // dialog; a name given explicitly is stored in either case.
            if (!PutText(r, 20, cNext.value("dialog", (dwFlags & 0x08) != 0 ? std::string() : sName), 8)) {
                sError = "a reply leads to a dialog whose name is longer than 8 characters";
                return false;
            }
            Put(r, 28, cNext.value("state", 0u), 4);
            aReplies.insert(aReplies.end(), r.begin(), r.end());
            nReplies++;
        }
    }
    aBytes.assign(HEADER_SIZE, 0);
    PutText(aBytes, 0, "DLG V1.0", 8);
    Put(aBytes, 8, cStates.size(), 4);
    Put(aBytes, 12, HEADER_SIZE, 4);
    Put(aBytes, 16, nReplies, 4);
    // The replies follow the states directly: with two states they begin at 48 + 2 * 16 = 80.
    Put(aBytes, 20, HEADER_SIZE + aStates.size(), 4);
    aBytes.insert(aBytes.end(), aStates.begin(), aStates.end());
    aBytes.insert(aBytes.end(), aReplies.begin(), aReplies.end());
    // The three tables, then every text they point at.
    const STexts* aTables[3] = {&cStarts, &cTriggers, &cActions};
    const size_t aOffsetAt[3] = {24, 32, 40};
    const size_t aCountAt[3] = {28, 36, 44};
    size_t nTextAt = aBytes.size();
    // All three tables, at 8 bytes an entry, lie before the first text. If the records end at 112
    // and there are three texts in all, the first text lands at 136.
    for (const STexts* p : aTables) nTextAt += 8 * p->aTexts.size();
    for (int t = 0; t < 3; t++) {
        // An empty table still gets an offset, the place where the next section starts, with a
        // count of 0.
        Put(aBytes, aOffsetAt[t], aBytes.size(), 4);
        Put(aBytes, aCountAt[t], aTables[t]->aTexts.size(), 4);
        for (const std::string& sText : aTables[t]->aTexts) {
            const size_t nAt = aBytes.size();
            aBytes.resize(nAt + 8, 0);
            Put(aBytes, nAt, nTextAt, 4);
            // The texts are stored without a terminator, so this length alone marks where one
            // ends.
            Put(aBytes, nAt + 4, sText.size(), 4);
            nTextAt += sText.size();
        }
    }
    // The order must match that of the loop above, which handed out the text offsets by adding up
    // lengths.
    for (const STexts* p : aTables) {
        for (const std::string& sText : p->aTexts) aBytes.insert(aBytes.end(), sText.begin(), sText.end());
    }
    return true;
}

bool CDialogWriter::WriteFromManifest(CBuildContext& cContext, const nlohmann::json& cEntry) {
    nlohmann::json cJson;
    std::string sTarget;
    if (!ReadJsonSource(cContext, cEntry, "dialog", cJson, sTarget)) return false;
    // The dialog's own name is its file's, before the extension.
    std::string sName = sTarget.substr(sTarget.find_last_of("\\/") == std::string::npos ? 0 : sTarget.find_last_of("\\/") + 1);
    // "override\QTALK.DLG" has become "QTALK.DLG" and is now "QTALK". The cut is at the first dot,
    // not the last.
    sName = sName.substr(0, sName.find('.'));
    std::vector<uint8_t> aBytes;
    std::string sError;
    if (!DialogFromJson(cJson, sName, aBytes, sError)) {
        cContext.Error(cEntry.value("source", "") + ": " + sError);
        return false;
    }
    return cContext.WriteOutput(sTarget, aBytes);
}
