/*
 * Builds an archive from a manifest entry and records it for the key file. WriteFromManifest
 * gathers the bytes of each resource as a file entry or, through ReadTileset, as a tileset, gives
 * it a locator from its place in its list, and hands both lists to Write, which lays out the
 * tables and the data. The result is then written plain, as a zlib stream or inside a container.
 * The archive and its resources join the build context only after the output is written, so an
 * entry that fails adds nothing to either list.
 */
#include "ArchiveWriter.h"

#include <algorithm>

#include <zlib.h>
#include "JsonLibrary.h"

#include "BuildTypes.h"
#include "CompressedForm.h"
#include "PackWriter.h"

// The offsets are worked out before the data is appended, so the table loops and the data loops at
// the end must walk the lists in the same order.
std::vector<uint8_t> CArchiveWriter::Write(const std::vector<SArchiveEntry>& aEntries,
                                           const std::vector<SArchiveTileset>& aTilesets) {
    std::vector<uint8_t> aBytes;
    AppendText(aBytes, "DUVF", 4);
    AppendText(aBytes, "V1  ", 4);
    AppendDword(aBytes, static_cast<uint32_t>(aEntries.size()));
    AppendDword(aBytes, static_cast<uint32_t>(aTilesets.size()));
    AppendDword(aBytes, HEADER_SIZE);
    // The data starts right after both tables: two files and one tileset give 20 + 2 * 16 + 1 * 20
    // = 72. With files of 10 and 5 bytes, the second file lies at 82 and the tileset at 87.
    uint32_t nDataOffset = HEADER_SIZE + static_cast<uint32_t>(aEntries.size()) * FILE_ENTRY_SIZE +
                           static_cast<uint32_t>(aTilesets.size()) * TILESET_ENTRY_SIZE;
    for (size_t i = 0; i < aEntries.size(); i++) {
        AppendDword(aBytes, static_cast<uint32_t>(i));
        AppendDword(aBytes, nDataOffset);
        AppendDword(aBytes, static_cast<uint32_t>(aEntries[i].aData.size()));
        AppendWord(aBytes, aEntries[i].nType);
        AppendWord(aBytes, 0);
        nDataOffset += static_cast<uint32_t>(aEntries[i].aData.size());
    }
    for (size_t i = 0; i < aTilesets.size(); i++) {
        // Counting from 1 keeps the first tileset apart from file entry 0: it gets 16384, the
        // second one 32768.
        AppendDword(aBytes, static_cast<uint32_t>(i + 1) << 14);
        AppendDword(aBytes, nDataOffset);
        AppendDword(aBytes, aTilesets[i].nTiles);
        AppendDword(aBytes, aTilesets[i].nTileSize);
        AppendWord(aBytes, aTilesets[i].nType);
        AppendWord(aBytes, 0);
        nDataOffset += static_cast<uint32_t>(aTilesets[i].aData.size());
    }
    for (const SArchiveEntry& cEntry : aEntries) aBytes.insert(aBytes.end(), cEntry.aData.begin(), cEntry.aData.end());
    for (const SArchiveTileset& cTileset : aTilesets) {
        aBytes.insert(aBytes.end(), cTileset.aData.begin(), cTileset.aData.end());
    }
    return aBytes;
}

std::vector<uint8_t> CArchiveWriter::WriteCompressedForm(const std::vector<uint8_t>& aArchive) {
    std::vector<uint8_t> aForm;
    AppendText(aForm, "DUVCV1.0", 8);
    AppendDword(aForm, static_cast<uint32_t>(aArchive.size()));
    // nCompressed goes in as the room available and comes back as the length used, hence one
    // resize to the upper bound and a second one down to the real size.
    uLongf nCompressed = compressBound(static_cast<uLong>(aArchive.size()));
    aForm.resize(8 + 4 + nCompressed);
    if (compress2(aForm.data() + 12, &nCompressed, aArchive.data(), static_cast<uLong>(aArchive.size()), 9) != Z_OK) {
        // Empty can only mean failure, because a good form holds at least its 12 bytes of tag and
        // size.
        return {};
    }
    aForm.resize(12 + nCompressed);
    return aForm;
}

// A tile-set file's tiles; false, with the reason, when its header lies.
static bool ReadTileset(const std::vector<uint8_t>& aFile, SArchiveTileset& cTileset, std::string& sReason) {
    const uint32_t nHeader = CArchiveWriter::TILESET_FILE_HEADER_SIZE;
    // The length is tested first, so that the tag and the two dwords below are read inside the
    // file.
    if (aFile.size() < nHeader || std::string(aFile.begin(), aFile.begin() + 8) != "TIS V1  ") {
        sReason = "is not a tile-set file";
        return false;
    }
    auto dword = [&aFile](size_t n) {
        return static_cast<uint32_t>(aFile[n]) | (static_cast<uint32_t>(aFile[n + 1]) << 8) |
               (static_cast<uint32_t>(aFile[n + 2]) << 16) | (static_cast<uint32_t>(aFile[n + 3]) << 24);
    };
    cTileset.nTiles = dword(8);
    cTileset.nTileSize = dword(12);
    // The product is taken in 64 bits: 65536 tiles of 65536 bytes would wrap to 0 in 32 bits and
    // match a file without tiles.
    if (static_cast<uint64_t>(cTileset.nTiles) * cTileset.nTileSize != aFile.size() - nHeader) {
        sReason = "holds other than its tile count times its tile size";
        return false;
    }
    cTileset.aData.assign(aFile.begin() + nHeader, aFile.end());
    return true;
}

// "hd0" is the hard disk, "cd0" to "cd3" the discs.
static bool LocationBit(const std::string& sLocation, uint16_t& nBit) {
    if (sLocation == "hd0") {
        nBit = 0x1;
        return true;
    }
    if (sLocation.size() == 3 && sLocation.compare(0, 2, "cd") == 0 && sLocation[2] >= '0' && sLocation[2] <= '3') {
        // cd0 gives 0x2, cd1 0x4, cd2 0x8 and cd3 0x10; bit 0 stays with the hard disk.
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
    std::string sForm = cEntry.value("form", "plain");
    if (sForm != "plain" && sForm != "compressed" && sForm != "container") {
        cContext.Error("archive " + sTarget + ": unknown form \"" + sForm + "\"");
        return false;
    }
    // The place this archive takes when it is appended at the end. The locators below carry it, so
    // no other archive may be added in between.
    uint32_t nIndex = static_cast<uint32_t>(cContext.m_aArchives.size());
    std::vector<SArchiveEntry> aEntries;
    std::vector<SArchiveTileset> aTilesets;
    std::vector<SKeyResource> aResources;
    for (const nlohmann::json& cResource : cEntry.value("resources", nlohmann::json::array())) {
        // A resource comes from the sources, or ("built") from a file an
        // earlier output wrote into the data folder.
        std::string sBuilt = cResource.value("built", "");
        std::string sSource = sBuilt.empty() ? cResource.value("source", "") : sBuilt;
        // std::filesystem splits at a backslash only on Windows, so the separators are made
        // uniform before the file name is taken.
        std::replace(sSource.begin(), sSource.end(), '\\', '/');
        std::string sFileName = std::filesystem::path(sSource).filename().string();
        // A source may carry a clearer file name than the resource it makes.
        if (cResource.contains("name")) {
            // The extension still comes from the source, since it decides the type:
            // "base/START.2DA" with the name "BEGIN" becomes "BEGIN.2DA".
            sFileName = cResource.value("name", "") + std::filesystem::path(sSource).extension().string();
        }
        SKeyResource cKey;
        std::string sReason;
        if (!CBuildTypes::SplitFileName(sFileName, cKey.sName, cKey.nType, sReason)) {
            cContext.Error("archive " + sTarget + ": source " + sSource + " " + sReason);
            return false;
        }
        SArchiveEntry cArchiveEntry;
        cArchiveEntry.nType = cKey.nType;
        // A built file is read from the output folder, so the output that makes it must stand
        // earlier in the manifest.
        if (sBuilt.empty() ? !cContext.ReadSource(sSource, cArchiveEntry.aData)
                           : !ReadWholeFile(cContext.OutputPath(sBuilt), cArchiveEntry.aData)) {
            if (!sBuilt.empty()) cContext.Error("archive " + sTarget + ": " + sBuilt + " was not written before it");
            return false;
        }
        if (cResource.value("tileset", false)) {
            SArchiveTileset cTileset;
            cTileset.nType = cKey.nType;
            if (!ReadTileset(cArchiveEntry.aData, cTileset, sReason)) {
                cContext.Error("archive " + sTarget + ": source " + sSource + " " + sReason);
                return false;
            }
            // Has to agree with the locator Write gives: the size before the push, plus 1, is this
            // tileset's number. In archive 2 the first tileset gets (2 << 20) | (1 << 14). A
            // tileset takes no file entry, so the file numbering goes on without a gap.
            cKey.nLocator = (nIndex << 20) | (static_cast<uint32_t>(aTilesets.size() + 1) << 14);
            aTilesets.push_back(std::move(cTileset));
            aResources.push_back(cKey);
            continue;
        }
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
    std::vector<uint8_t> aBytes = Write(aEntries, aTilesets);
    // An archive that lives only on discs is written on the first of them.
    std::string sOutput = sTarget;
    if ((cArchive.nLocation & 0x1) == 0) {
        for (int n = 0; n < 4; n++) {
            if ((cArchive.nLocation & (0x2 << n)) != 0) {
                sOutput = "cd" + std::to_string(n) + "\\" + sTarget;
                break;
            }
        }
    }
    std::vector<uint8_t> aWritten = aBytes;
    if (sForm == "compressed") {
        aWritten = WriteCompressedForm(aBytes);
    } else if (sForm == "container") {
        size_t nDot = sOutput.find_last_of('.');
        size_t nSlash = sOutput.find_last_of('\\');
        // A dot before the last backslash belongs to a folder name and is no extension.
        if (nDot == std::string::npos || (nSlash != std::string::npos && nDot < nSlash)) {
            cContext.Error("archive " + sTarget + ": a container needs an extension to replace");
            return false;
        }
        SPackFile cFile;
        size_t nTargetSlash = sTarget.find_last_of('\\');
        // The archive keeps its own file name inside the container: "data\Base.duv" is written as
        // "data\Base.cdv" holding "Base.duv".
        cFile.sName = sTarget.substr(nTargetSlash == std::string::npos ? 0 : nTargetSlash + 1);
        cFile.aData = aBytes;
        aWritten = CPackWriter::WriteContainer({cFile});
        sOutput = sOutput.substr(0, nDot + 1) + "cdv";
    }
    // A plain archive has at least its header, so only the other two forms can be empty here.
    if (aWritten.empty()) {
        cContext.Error("archive " + sTarget + ": cannot compress");
        return false;
    }
    if (!cContext.WriteOutput(sOutput, aWritten)) return false;
    // The size listed is that of the plain archive, whichever form was written.
    cArchive.nSize = static_cast<uint32_t>(aBytes.size());
    cContext.m_aArchives.push_back(cArchive);
    cContext.m_aResources.insert(cContext.m_aResources.end(), aResources.begin(), aResources.end());
    return true;
}
