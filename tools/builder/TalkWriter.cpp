/*
 * Turns a JSON list of texts into the bytes of a talk file. WriteFromManifest reads the source,
 * picks the variant and hands a fresh list to FromJson, which fills one STalkEntry per string
 * reference. Write then makes a single pass over that list, growing the entry table and a separate
 * text buffer side by side, and joins them at the end. The position of an entry in the vector is
 * its string reference, so nothing between the two steps may reorder or drop entries.
 */
#include "TalkWriter.h"

#include "JsonLibrary.h"

#include "JsonSource.h"

std::vector<uint8_t> CTalkWriter::Write(const std::vector<STalkEntry>& aEntries) {
    // The fixed part has a known size, so the offset can be written before any text is collected:
    // two entries give 18 + 2 x 26 = 70.
    uint32_t nTextArea = HEADER_SIZE + static_cast<uint32_t>(aEntries.size()) * ENTRY_SIZE;
    std::vector<uint8_t> aBytes;
    AppendText(aBytes, "TLK ", 4);
    AppendText(aBytes, "V1  ", 4);
    AppendWord(aBytes, 0);
    AppendDword(aBytes, static_cast<uint32_t>(aEntries.size()));
    AppendDword(aBytes, nTextArea);
    std::vector<uint8_t> aTexts;
    for (const STalkEntry& cEntry : aEntries) {
        // Bit 0 marks text and bit 1 a sound, so an entry with both gets 3. An empty string in the
        // source still sets bit 0, which tells it apart from null.
        uint16_t nFlags = static_cast<uint16_t>((cEntry.bHasText ? 1 : 0) | (cEntry.sSound.empty() ? 0 : 2));
        AppendWord(aBytes, nFlags);
        AppendText(aBytes, cEntry.sSound, 8);
        AppendDword(aBytes, static_cast<uint32_t>(cEntry.nVolumeVariance));
        AppendDword(aBytes, static_cast<uint32_t>(cEntry.nPitchVariance));
        // Offsets count from the start of the text area, so the size is taken before this text is
        // added: "ab" and "cde" get offsets 0 and 2, lengths 2 and 3.
        AppendDword(aBytes, static_cast<uint32_t>(aTexts.size()));
        AppendDword(aBytes, static_cast<uint32_t>(cEntry.sText.size()));
        aTexts.insert(aTexts.end(), cEntry.sText.begin(), cEntry.sText.end());
    }
    aBytes.insert(aBytes.end(), aTexts.begin(), aTexts.end());
    return aBytes;
}

namespace {

// Null passes through without touching cEntry, so the caller must hand in a default entry.
bool EntryFromJson(const nlohmann::json& cItem, bool bFemale, STalkEntry& cEntry, std::string& sError) {
    if (cItem.is_string()) {
        cEntry.bHasText = true;
        cEntry.sText = cItem.get<std::string>();
    } else if (cItem.is_object()) {
        cEntry.bHasText = cItem.contains("text");
        cEntry.sText = cItem.value("text", "");
        // The female text also sets bHasText, so an entry may give "female" without "text".
        if (bFemale && cItem.contains("female")) {
            cEntry.bHasText = true;
            cEntry.sText = cItem["female"].get<std::string>();
        }
        cEntry.sSound = cItem.value("sound", "");
        cEntry.nVolumeVariance = cItem.value("volume", 0);
        cEntry.nPitchVariance = cItem.value("pitch", 0);
        if (cEntry.sSound.size() > 8) {
            sError = "sound name \"" + cEntry.sSound + "\" is longer than 8 characters";
            return false;
        }
    } else if (!cItem.is_null()) {
        sError = "an entry is not a text, an object or null";
        return false;
    }
    return true;
}

}  // namespace

// Entries are added to aEntries without clearing it, so references match positions only if it
// starts empty. On failure it may be partly filled.
bool CTalkWriter::FromJson(const nlohmann::json& cJson, bool bFemale, std::vector<STalkEntry>& aEntries,
                           std::string& sError) {
    try {
        const nlohmann::json& cList = cJson.at("entries");
        if (cList.is_array()) {
            for (const nlohmann::json& cItem : cList) {
                STalkEntry cEntry;
                if (!EntryFromJson(cItem, bFemale, cEntry, sError)) return false;
                aEntries.push_back(cEntry);
            }
            return true;
        }
        if (!cList.is_object()) {
            sError = "entries are a list, or an object keyed by string reference";
            return false;
        }
        for (const auto& cItem : cList.items()) {
            size_t nUsed = 0;
            unsigned long nRef = 0;
            try {
                nRef = std::stoul(cItem.key(), &nUsed);
            } catch (const std::exception&) {
                // std::stoul throws on a key without digits or out of range; zero makes the test
                // below refuse it. That test also refuses "12a", where only 2 of 3 characters are
                // used.
                nUsed = 0;
            }
            if (nUsed == 0 || nUsed != cItem.key().size() || nRef > MAX_ENTRY) {
                sError = "\"" + cItem.key() + "\" is not a string reference up to " + std::to_string(MAX_ENTRY);
                return false;
            }
            // Grows only when needed, because keys come in no numeric order: "10" makes 11
            // entries, and a later "9" finds its place already there.
            if (aEntries.size() <= nRef) aEntries.resize(nRef + 1);
            if (!EntryFromJson(cItem.value(), bFemale, aEntries[nRef], sError)) return false;
        }
    } catch (const nlohmann::json::exception& cException) {
        sError = DescribeJsonError(cException);
        return false;
    }
    return true;
}

bool CTalkWriter::WriteFromManifest(CBuildContext& cContext, const nlohmann::json& cEntry) {
    nlohmann::json cJson;
    std::string sTarget;
    if (!ReadJsonSource(cContext, cEntry, "talk file", cJson, sTarget)) return false;
    std::string sVariant = cEntry.value("variant", "male");
    if (sVariant != "male" && sVariant != "female") {
        cContext.Error("talk file " + sTarget + ": variant must be \"male\" or \"female\"");
        return false;
    }
    std::vector<STalkEntry> aEntries;
    std::string sError;
    if (!FromJson(cJson, sVariant == "female", aEntries, sError)) {
        cContext.Error("talk file " + cEntry.value("source", "") + ": " + sError);
        return false;
    }
    return cContext.WriteOutput(sTarget, Write(aEntries));
}
