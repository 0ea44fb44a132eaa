#include "ArchiveWriter.h"

#include <nlohmann/json.hpp>

#include "BuildTypes.h"
#include "CompressedForm.h"

std::vector<uint8_t> CArchiveWriter::Write(const std::vector<SArchiveEntry>& aEntries) {
    std::vector<uint8_t> aBytes;
    AppendText(aBytes, "DUVF", 4);
    AppendText(aBytes, "V1  ", 4);
    AppendDword(aBytes, static_cast<uint32_t>(aEntries.size()));
    AppendDword(aBytes, 0);
    AppendDword(aBytes, HEADER_SIZE);
    uint32_t nDataOffset = HEADER_SIZE + static_cast<uint32_t>(aEntries.size()) * FILE_ENTRY_SIZE;
    for (size_t i = 0; i < aEntries.size(); i++) {
        AppendDword(aBytes, static_cast<uint32_t>(i));
        AppendDword(aBytes, nDataOffset);
        AppendDword(aBytes, static_cast<uint32_t>(aEntries[i].aData.size()));
        AppendWord(aBytes, aEntries[i].nType);
        AppendWord(aBytes, 0);
        nDataOffset += static_cast<uint32_t>(aEntries[i].aData.size());
    }
    for (const SArchiveEntry& cEntry : aEntries) aBytes.insert(aBytes.end(), cEntry.aData.begin(), cEntry.aData.end());
    return aBytes;
}

// "hd0" is the hard disk, "cd0" to "cd3" the discs.
static bool LocationBit(const std::string& sLocation, uint16_t& nBit) {
    if (sLocation == "hd0") {
        nBit = 0x1;
        return true;
    }
    if (sLocation.size() == 3 && sLocation.compare(0, 2, "cd") == 0 && sLocation[2] >= '0' && sLocation[2] <= '3') {
        nBit = static_cast<uint16_t>(0x2 << (sLocation[2] - '0'));
        return true;
    }
    return false;
}

bool CArchiveWriter::WriteFromManifest(CBuildContext& cContext, const nlohmann::json& cEntry) {
    std::string sTarget = cEntry.value("target", "");
    if (sTarget.empty()) {
        cContext.Error("an archive output names no target");
        return false;
    }
    SKeyArchive cArchive;
    cArchive.sName = sTarget;
    for (const nlohmann::json& cLocation : cEntry.value("location", nlohmann::json::array({"hd0"}))) {
        uint16_t nBit = 0;
        if (!cLocation.is_string() || !LocationBit(cLocation.get<std::string>(), nBit)) {
            cContext.Error("archive " + sTarget + ": unknown location " + cLocation.dump());
            return false;
        }
        cArchive.nLocation |= nBit;
    }
    uint32_t nIndex = static_cast<uint32_t>(cContext.m_aArchives.size());
    std::vector<SArchiveEntry> aEntries;
    std::vector<SKeyResource> aResources;
    for (const nlohmann::json& cResource : cEntry.value("resources", nlohmann::json::array())) {
        std::string sSource = cResource.value("source", "");
        std::string sFileName = std::filesystem::path(sSource).filename().string();
        SKeyResource cKey;
        std::string sReason;
        if (!CBuildTypes::SplitFileName(sFileName, cKey.sName, cKey.nType, sReason)) {
            cContext.Error("archive " + sTarget + ": source " + sSource + " " + sReason);
            return false;
        }
        SArchiveEntry cArchiveEntry;
        cArchiveEntry.nType = cKey.nType;
        if (!cContext.ReadSource(sSource, cArchiveEntry.aData)) return false;
        if (cResource.value("compress", false)) {
            cArchiveEntry.aData = CCompressedForm::Compress(cArchiveEntry.aData);
            if (cArchiveEntry.aData.empty()) {
                cContext.Error("archive " + sTarget + ": cannot compress " + sSource);
                return false;
            }
        }
        cKey.nLocator = (nIndex << 20) | static_cast<uint32_t>(aEntries.size());
        aEntries.push_back(std::move(cArchiveEntry));
        aResources.push_back(cKey);
    }
    std::vector<uint8_t> aBytes = Write(aEntries);
    if (!cContext.WriteOutput(sTarget, aBytes)) return false;
    cArchive.nSize = static_cast<uint32_t>(aBytes.size());
    cContext.m_aArchives.push_back(cArchive);
    cContext.m_aResources.insert(cContext.m_aResources.end(), aResources.begin(), aResources.end());
    return true;
}
