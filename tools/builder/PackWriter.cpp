/*
 * Packs files into one block of bytes behind a signature, and builds save packs from the files of
 * a folder. SavePackFromManifest lists, sorts and reads the files, and Write compresses them one
 * by one. An empty result from Write stands for failure, as a good pack has at least its
 * signature.
 */
#include "PackWriter.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include <zlib.h>
#include "JsonLibrary.h"

std::vector<uint8_t> CPackWriter::Write(const char* szSignature, const std::vector<SPackFile>& aFiles, int nLevel) {
    std::vector<uint8_t> aPack;
    AppendText(aPack, szSignature, 8);
    for (const SPackFile& cFile : aFiles) {
        uLongf nCompressed = compressBound(static_cast<uLong>(cFile.aData.size()));
        std::vector<uint8_t> aCompressed(nCompressed);
        // An empty vector's data() may be null, so a real address is passed with length 0. An
        // empty file still gets a short zlib stream.
        static const uint8_t s_nEmpty = 0;
        if (compress2(aCompressed.data(), &nCompressed, cFile.aData.empty() ? &s_nEmpty : cFile.aData.data(),
                      static_cast<uLong>(cFile.aData.size()), nLevel) != Z_OK) {
            return {};
        }
        // The length counts the terminating zero: "a.txt" is stored as 6.
        AppendDword(aPack, static_cast<uint32_t>(cFile.sName.size() + 1));
        AppendText(aPack, cFile.sName, cFile.sName.size() + 1);
        AppendDword(aPack, static_cast<uint32_t>(cFile.aData.size()));
        AppendDword(aPack, static_cast<uint32_t>(nCompressed));
        // compress2 has set nCompressed to the real length; the rest of the buffer is unused room.
        aPack.insert(aPack.end(), aCompressed.begin(), aCompressed.begin() + static_cast<long>(nCompressed));
    }
    return aPack;
}

bool CPackWriter::SavePackFromManifest(CBuildContext& cContext, const nlohmann::json& cEntry) {
    std::string sSource = cEntry.value("source", "");
    std::string sTarget = cEntry.value("target", "");
    if (sSource.empty() || sTarget.empty()) {
        cContext.Error("a save pack output needs a source folder and a target");
        return false;
    }
    std::error_code cError;
    std::vector<std::filesystem::path> aPaths;
    // A folder that cannot be opened gives no items and sets cError, which is checked after the
    // loop.
    for (const auto& cItem : std::filesystem::directory_iterator(cContext.SourcePath(sSource), cError)) {
        if (cItem.is_regular_file()) aPaths.push_back(cItem.path());
    }
    if (cError) {
        cContext.Error("cannot read the save folder " + cContext.SourcePath(sSource).string());
        return false;
    }
    // Directory order is unspecified; sorting makes the pack the same on each build.
    std::sort(aPaths.begin(), aPaths.end());
    std::vector<SPackFile> aFiles;
    for (const std::filesystem::path& sPath : aPaths) {
        SPackFile cFile;
        cFile.sName = sPath.filename().string();
        if (!ReadWholeFile(sPath, cFile.aData)) {
            cContext.Error("cannot read " + sPath.string());
            return false;
        }
        aFiles.push_back(std::move(cFile));
    }
    std::vector<uint8_t> aPack = WriteSavePack(aFiles);
    if (aPack.empty()) {
        cContext.Error("save pack " + sTarget + ": cannot compress");
        return false;
    }
    return cContext.WriteOutput(sTarget, aPack);
}
