/*
 * Lays out a key file in memory: header, archive entries, archive names, resource entries. Write
 * computes the offsets of these parts first and then appends them in that same order, so the two
 * must change together. WriteFromManifest feeds it the archives and resources gathered in the
 * build context, and WriteLooseFolderKey a fixed pair.
 */
#include "KeyFileWriter.h"

#include "JsonLibrary.h"

// With its 13-character archive name the file comes to 64 bytes: names at 24 + 12 = 36, the
// resource at 36 + 14 = 50, and 14 bytes for it.
std::vector<uint8_t> CKeyFileWriter::WriteLooseFolderKey(uint16_t nType) {
    std::vector<SKeyArchive> aArchives(1);
    aArchives[0].sName = "data\\Base.duv";
    aArchives[0].nSize = 1000;
    aArchives[0].nLocation = 1;
    std::vector<SKeyResource> aResources(1);
    aResources[0].sName = "UNUSED";
    aResources[0].nType = nType;
    aResources[0].nLocator = 0;
    return Write(aArchives, aResources);
}

std::vector<uint8_t> CKeyFileWriter::Write(const std::vector<SKeyArchive>& aArchives,
                                           const std::vector<SKeyResource>& aResources) {
    uint32_t nArchiveOffset = HEADER_SIZE;
    uint32_t nNamesOffset = nArchiveOffset + static_cast<uint32_t>(aArchives.size()) * ARCHIVE_ENTRY_SIZE;
    uint32_t nNamesSize = 0;
    // Each name counts one byte more than its characters. The length and running offset in the
    // entries and the width used to append the names all include that byte, or the offsets would
    // drift.
    for (const SKeyArchive& cArchive : aArchives) nNamesSize += static_cast<uint32_t>(cArchive.sName.size()) + 1;
    uint32_t nResourceOffset = nNamesOffset + nNamesSize;

    std::vector<uint8_t> aBytes;
    AppendText(aBytes, "KEY ", 4);
    AppendText(aBytes, "V1  ", 4);
    AppendDword(aBytes, static_cast<uint32_t>(aArchives.size()));
    AppendDword(aBytes, static_cast<uint32_t>(aResources.size()));
    AppendDword(aBytes, nArchiveOffset);
    AppendDword(aBytes, nResourceOffset);

    uint32_t nNameOffset = nNamesOffset;
    for (const SKeyArchive& cArchive : aArchives) {
        AppendDword(aBytes, cArchive.nSize);
        AppendDword(aBytes, nNameOffset);
        AppendWord(aBytes, static_cast<uint16_t>(cArchive.sName.size() + 1));
        AppendWord(aBytes, cArchive.nLocation);
        nNameOffset += static_cast<uint32_t>(cArchive.sName.size()) + 1;
    }
    for (const SKeyArchive& cArchive : aArchives) AppendText(aBytes, cArchive.sName, cArchive.sName.size() + 1);
    for (const SKeyResource& cResource : aResources) {
        AppendText(aBytes, cResource.sName, 8);
        AppendWord(aBytes, cResource.nType);
        AppendDword(aBytes, cResource.nLocator);
    }
    return aBytes;
}

bool CKeyFileWriter::WriteFromManifest(CBuildContext& cContext, const nlohmann::json& cEntry) {
    std::string sTarget = cEntry.value("target", "Talvik.key");
    // Only the archives are checked; an empty resource list still gives a key.
    if (cContext.m_aArchives.empty()) {
        cContext.Error("the key file " + sTarget + " would list no archive: write an archive before it");
        return false;
    }
    return cContext.WriteOutput(sTarget, Write(cContext.m_aArchives, cContext.m_aResources));
}
