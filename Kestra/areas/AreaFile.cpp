/*
 * Reads an area file held in memory: it checks the layout once and then hands out single records
 * by index. Open must succeed first; it reads the header and the section table and refuses the
 * file if a section does not fit in its bytes. The Get methods then copy records out through Copy,
 * while vertices, items and explored bytes are reached by pointers set in Open. The Check methods
 * test what Open does not, namely whether the ranges and counts inside one record make sense, and
 * the caller has to run them on the records it fetched. Errors are sentence fragments without a
 * subject, written only on failure.
 */
#include "areas/AreaFile.h"

#include <cstring>

// The array has one place more than SIGNATURE_SIZE for the literal's closing zero, which Open
// leaves out of its comparison.
const char CAreaFile::SIGNATURE[CAreaFile::SIGNATURE_SIZE + 1] = "AREAV1.0";

namespace {

// The most sounds an ambient sound record has room to name.
const WORD MAX_SOUND_NAMES = 10;

}  // namespace

// Zeroed sections mean counts of 0, so before Open HasPoints refuses any range that is not empty.
CAreaFile::CAreaFile() : m_bOpen(FALSE), m_pVertices(nullptr), m_pItems(nullptr), m_pExplored(nullptr) {
    memset(static_cast<void*>(&m_header), 0, sizeof(m_header));
    memset(static_cast<void*>(&m_sections), 0, sizeof(m_sections));
}

// Tests that nCount records of nRecordSize bytes fit from nOffset on. The later pointer and copy
// arithmetic relies on this having passed with the same offset, count and size.
BOOL CAreaFile::CheckSection(const char* szName, DWORD nOffset, DWORD nCount, DWORD nRecordSize,
                             CString& sError) const {
    // An empty section may name any offset: nothing is read there.
    if (nCount == 0 || m_cReader.HasRoomFor(nOffset, nCount, nRecordSize)) return TRUE;
    sError.Format("its %s (%u of %u bytes at %u) lie past the end of its %u bytes", szName, nCount, nRecordSize,
                  nOffset, m_cReader.GetSize());
    return FALSE;
}

BOOL CAreaFile::Open(const BYTE* pData, DWORD nSize, CString& sError) {
    // Cleared before anything can fail, so that after a refused file the Get methods return FALSE,
    // even if an earlier Open had succeeded.
    m_bOpen = FALSE;
    m_pVertices = nullptr;
    m_pItems = nullptr;
    m_pExplored = nullptr;
    m_cReader = CReader(pData, nSize);
    if (!m_cReader.HasRoom(0, FILE_HEADER_SIZE)) {
        sError.Format("%u bytes are shorter than the %u-byte header", nSize, FILE_HEADER_SIZE);
        return FALSE;
    }
    if (!m_cReader.Matches(0, SIGNATURE, SIGNATURE_SIZE)) {
        sError = "it does not begin with \"AREAV1.0\"";
        return FALSE;
    }
    // Both structures are read in turn from one reader, so the sections must follow the header
    // directly in the file. The reads are not tested for success: FILE_HEADER_SIZE, checked above,
    // has to cover HEADER_OFFSET and both structures.
    CReader cHeader = m_cReader.SubReader(HEADER_OFFSET, sizeof(m_header) + sizeof(m_sections));
    cHeader.ReadBytes(&m_header, sizeof(m_header));
    cHeader.ReadBytes(&m_sections, sizeof(m_sections));
    const CAreaFileSections& s = m_sections;
    // The chain stops at the first section that does not fit, and sError names that one alone. The
    // song and rest blocks have no count, so their offset decides: 0 means no block and passes as
    // an empty section, anything else counts as one record.
    if (!CheckSection("creature records", s.m_creaturesOffset, s.m_nCreatures, sizeof(CAreaFileCreature), sError) ||
        !CheckSection("trigger region records", s.m_triggersOffset, s.m_nTriggers, sizeof(CAreaFileTrigger), sError) ||
        !CheckSection("spawn point records", s.m_spawnsOffset, s.m_nSpawns, sizeof(CAreaFileSpawningObject), sError) ||
        !CheckSection("entrance records", s.m_entrancesOffset, s.m_nEntrances, ENTRANCE_SIZE, sError) ||
        !CheckSection("container records", s.m_containersOffset, s.m_nContainers, sizeof(CAreaFileContainer), sError) ||
        !CheckSection("item records", s.m_itemsOffset, s.m_nItems, sizeof(CItemRecord), sError) ||
        !CheckSection("vertices", s.m_verticesOffset, s.m_nVertices, sizeof(CAreaFilePoint), sError) ||
        !CheckSection("ambient sound records", s.m_soundsOffset, s.m_nSounds, sizeof(CAreaFileSoundObject), sError) ||
        !CheckSection("variable records", s.m_variablesOffset, s.m_nVariables, sizeof(CVariable), sError) ||
        !CheckSection("explored bytes", s.m_exploredOffset, s.m_exploredSize, 1, sError) ||
        !CheckSection("door records", s.m_doorsOffset, s.m_nDoors, sizeof(CAreaFileDoorObject), sError) ||
        !CheckSection("static animation records", s.m_staticsOffset, s.m_nStatics, sizeof(CAreaFileStaticObject),
                      sError) ||
        !CheckSection("tiled object records", s.m_tiledObjectsOffset, s.m_nTiledObjects, sizeof(CAreaFileTiledObject),
                      sError) ||
        !CheckSection("song block", s.m_songsOffset, s.m_songsOffset != 0 ? 1 : 0, sizeof(CAreaFileSongs), sError) ||
        !CheckSection("rest block", s.m_restOffset, s.m_restOffset != 0 ? 1 : 0, sizeof(CAreaFileRest), sError) ||
        !CheckSection("note records", s.m_notesOffset, s.m_nNotes, sizeof(CAreaFileNote), sError)) {
        return FALSE;
    }
    // Cast in place, without a copy made here, so the records must have exactly the layout of the
    // file. An empty table leaves the pointer null.
    if (s.m_nVertices != 0) {
        m_pVertices = reinterpret_cast<const CAreaFilePoint*>(
            m_cReader.GetPointer(s.m_verticesOffset, s.m_nVertices * static_cast<DWORD>(sizeof(CAreaFilePoint))));
    }
    if (s.m_nItems != 0) {
        m_pItems = reinterpret_cast<const CItemRecord*>(
            m_cReader.GetPointer(s.m_itemsOffset, s.m_nItems * static_cast<DWORD>(sizeof(CItemRecord))));
    }
    if (s.m_exploredSize != 0) m_pExplored = m_cReader.GetPointer(s.m_exploredOffset, s.m_exploredSize);
    m_bOpen = TRUE;
    return TRUE;
}

// Shared by the Get methods for records; FALSE if no file is open or the index is past the end,
// with cRecord left as it was. The step is sizeof(TRecord): with records of 16 bytes at offset
// 1000, record 2 is read from 1032.
template <class TRecord>
BOOL CAreaFile::Copy(DWORD nOffset, DWORD nCount, DWORD i, TRecord& cRecord) const {
    if (!m_bOpen || i >= nCount) return FALSE;
    CReader cRecords = m_cReader.SubReader(nOffset + i * static_cast<DWORD>(sizeof(TRecord)), sizeof(TRecord));
    return cRecords.ReadBytes(&cRecord, sizeof(TRecord));
}

BOOL CAreaFile::GetCreature(DWORD i, CAreaFileCreature& cRecord) const {
    return Copy(m_sections.m_creaturesOffset, m_sections.m_nCreatures, i, cRecord);
}
BOOL CAreaFile::GetTrigger(DWORD i, CAreaFileTrigger& cRecord) const {
    return Copy(m_sections.m_triggersOffset, m_sections.m_nTriggers, i, cRecord);
}
BOOL CAreaFile::GetSpawningObject(DWORD i, CAreaFileSpawningObject& cRecord) const {
    return Copy(m_sections.m_spawnsOffset, m_sections.m_nSpawns, i, cRecord);
}
// Open measured this table with ENTRANCE_SIZE, while Copy steps by sizeof(CAreaEntrance), so the
// two have to stay equal.
BOOL CAreaFile::GetEntrance(DWORD i, CAreaEntrance& cRecord) const {
    return Copy(m_sections.m_entrancesOffset, m_sections.m_nEntrances, i, cRecord);
}
BOOL CAreaFile::GetContainer(DWORD i, CAreaFileContainer& cRecord) const {
    return Copy(m_sections.m_containersOffset, m_sections.m_nContainers, i, cRecord);
}
BOOL CAreaFile::GetSoundObject(DWORD i, CAreaFileSoundObject& cRecord) const {
    return Copy(m_sections.m_soundsOffset, m_sections.m_nSounds, i, cRecord);
}
BOOL CAreaFile::GetVariable(DWORD i, CVariable& cRecord) const {
    return Copy(m_sections.m_variablesOffset, m_sections.m_nVariables, i, cRecord);
}
BOOL CAreaFile::GetDoorObject(DWORD i, CAreaFileDoorObject& cRecord) const {
    return Copy(m_sections.m_doorsOffset, m_sections.m_nDoors, i, cRecord);
}
BOOL CAreaFile::GetStaticObject(DWORD i, CAreaFileStaticObject& cRecord) const {
    return Copy(m_sections.m_staticsOffset, m_sections.m_nStatics, i, cRecord);
}
BOOL CAreaFile::GetTiledObject(DWORD i, CAreaFileTiledObject& cRecord) const {
    return Copy(m_sections.m_tiledObjectsOffset, m_sections.m_nTiledObjects, i, cRecord);
}
BOOL CAreaFile::GetNote(DWORD i, CAreaFileNote& cRecord) const {
    return Copy(m_sections.m_notesOffset, m_sections.m_nNotes, i, cRecord);
}
// The offset is tested here because Copy is told there is one record; without the test an absent
// block would be read from the start of the file.
BOOL CAreaFile::GetSongs(CAreaFileSongs& cSongs) const {
    return m_sections.m_songsOffset != 0 && Copy(m_sections.m_songsOffset, 1, 0, cSongs);
}
BOOL CAreaFile::GetRest(CAreaFileRest& cRest) const {
    return m_sections.m_restOffset != 0 && Copy(m_sections.m_restOffset, 1, 0, cRest);
}

// Null if the record names a file of its own or has no embedded bytes. Open checked only the table
// of creature records, not the place each record points to, so the range is left to the reader
// here.
const BYTE* CAreaFile::GetEmbeddedCreature(const CAreaFileCreature& cRecord) const {
    if (!m_bOpen || cRecord.m_creatureFile[0] != 0 || cRecord.m_creatureSize == 0) return nullptr;
    return m_cReader.GetPointer(cRecord.m_creatureOffset, cRecord.m_creatureSize);
}

// Compares by subtraction, since nStart + nCount could wrap around to a small number. With 100
// vertices, start 90 takes a count of 10 but not 11. An empty range passes with any start.
BOOL CAreaFile::HasPoints(DWORD nStart, DWORD nCount) const {
    const DWORD nVertices = m_sections.m_nVertices;
    return nCount == 0 || (nStart <= nVertices && nCount <= nVertices - nStart);
}

// A name that fills all 32 bytes has no closing zero, so the length is searched for within them
// and never beyond. pName must therefore point to 32 readable bytes, however short the name is.
CString CAreaFile::NameOf(const char* pName) {
    const void* pZero = memchr(pName, 0, 32);
    const int nLength = pZero != nullptr ? static_cast<int>(static_cast<const char*>(pZero) - pName) : 32;
    return CString(pName, nLength);
}

// A creature comes either from a named file or from bytes inside the area file. A named file is
// accepted only if the area was never saved and the record's embedded size is 0.
BOOL CAreaFile::CheckCreature(const CAreaFileCreature& cRecord, CString& sError) const {
    if (cRecord.m_creatureFile[0] != 0) {
        // A saved file embeds every creature; a file of its own in a record
        // that also claims embedded bytes says two things at once.
        if (m_header.m_lastSaved != 0) {
            sError = "names a creature file in a saved area";
            return FALSE;
        }
        if (cRecord.m_creatureSize != 0) {
            sError = "names a creature file and embeds one as well";
            return FALSE;
        }
        return TRUE;
    }
    // Without a name the embedded bytes are required, so a size of 0 fails here as well as a range
    // the reader gives no pointer for.
    if (GetEmbeddedCreature(cRecord) == nullptr) {
        sError.Format("its embedded creature file (%u bytes at %u) does not lie inside the area file",
                      cRecord.m_creatureSize, cRecord.m_creatureOffset);
        return FALSE;
    }
    return TRUE;
}

BOOL CAreaFile::CheckTrigger(const CAreaFileTrigger& cRecord, CString& sError) const {
    if (HasPoints(cRecord.m_pickPointStart, cRecord.m_pickPointCount)) return TRUE;
    sError = "its outline lies beyond the vertex table";
    return FALSE;
}

// Needs an outline within the vertices and contents within the item table. With 50 items, a
// container starting at item 48 may hold 2 but not 3; an empty one may name any starting item.
BOOL CAreaFile::CheckContainer(const CAreaFileContainer& cRecord, CString& sError) const {
    if (!HasPoints(cRecord.m_pickPointStart, cRecord.m_pickPointCount)) {
        sError = "its outline lies beyond the vertex table";
        return FALSE;
    }
    const DWORD nItems = m_sections.m_nItems;
    if (cRecord.m_itemCount != 0 &&
        (cRecord.m_startingItem > nItems || cRecord.m_itemCount > nItems - cRecord.m_startingItem)) {
        sError = "its items lie beyond the item table";
        return FALSE;
    }
    return TRUE;
}

// Keeps a later loop over the sound names inside the record's room for them. An object with no
// sounds is refused too. The message spells out the limit, so it has to change along with
// MAX_SOUND_NAMES.
BOOL CAreaFile::CheckSoundObject(const CAreaFileSoundObject& cRecord, CString& sError) const {
    if (cRecord.m_soundObjectNum == 0 || cRecord.m_soundObjectNum > MAX_SOUND_NAMES) {
        sError.Format("lists %u sounds where 1 to 10 fit", cRecord.m_soundObjectNum);
        return FALSE;
    }
    return TRUE;
}

// A door has an outline and a set of search squares for each of its two states, and all four
// ranges index the one vertex table. The message tells outlines from squares but not open from
// closed.
BOOL CAreaFile::CheckDoorObject(const CAreaFileDoorObject& cRecord, CString& sError) const {
    if (!HasPoints(cRecord.m_openSelectionPointStart, cRecord.m_openSelectionPointCount) ||
        !HasPoints(cRecord.m_closedSelectionPointStart, cRecord.m_closedSelectionPointCount)) {
        sError = "its outlines lie beyond the vertex table";
        return FALSE;
    }
    if (!HasPoints(cRecord.m_openSearchSquaresStart, cRecord.m_openSearchSquaresCount) ||
        !HasPoints(cRecord.m_closedSearchSquaresStart, cRecord.m_closedSearchSquaresCount)) {
        sError = "its search squares lie beyond the vertex table";
        return FALSE;
    }
    return TRUE;
}

// Both sets of squares must fit; an object that has only one passes, as the other is then an empty
// range.
BOOL CAreaFile::CheckTiledObject(const CAreaFileTiledObject& cRecord, CString& sError) const {
    if (HasPoints(cRecord.m_primarySearchSquaresStart, cRecord.m_primarySearchSquaresCount) &&
        HasPoints(cRecord.m_secondarySearchSquaresStart, cRecord.m_secondarySearchSquaresCount)) {
        return TRUE;
    }
    sError = "its search squares lie beyond the vertex table";
    return FALSE;
}
