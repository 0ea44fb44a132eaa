#include "BuildRegistry.h"

#include "ArchiveWriter.h"
#include "KeyFileWriter.h"
#include "LooseFileWriter.h"
#include "PackWriter.h"

static const SBuildWriter s_aWriters[] = {
    {"copy", CLooseFileWriter::CopyFromManifest, "one file copied as it is"},
    {"folder", CLooseFileWriter::FolderFromManifest, "a folder of loose resource files"},
    {"archive", CArchiveWriter::WriteFromManifest, "an archive of resources"},
    {"key", CKeyFileWriter::WriteFromManifest, "the key file of the archives written before it"},
    {"savepack", CPackWriter::SavePackFromManifest, "a save pack of a folder of files"},
};

const SBuildWriter* CBuildRegistry::Find(const std::string& sKind) {
    for (const SBuildWriter& cWriter : s_aWriters) {
        if (sKind == cWriter.szKind) return &cWriter;
    }
    return nullptr;
}

const SBuildWriter* CBuildRegistry::GetWriters(size_t& nCount) {
    nCount = sizeof(s_aWriters) / sizeof(s_aWriters[0]);
    return s_aWriters;
}
