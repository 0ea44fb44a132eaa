// A checked view of an area file's bytes. Opening it tests the signature and
// that every section the header names lies inside the bytes (offset plus
// count times record size), the explored bits and the song and rest blocks
// included, so that the loader, the inspection tool and the fuzz target read
// records only from places that exist. The records themselves are copied out
// through the bounded reader; whether a record's point, item or creature-file
// ranges hold is asked record by record, since one bad record costs only
// that record.
#pragma once

#include "AfxString.h"
#include "WinTypes.h"
#include "areas/AreaFileRecords.h"
#include "areas/GameArea.h"
#include "base/TkReader.h"
#include "script/Variable.h"

class CAreaFile {
public:
    static constexpr DWORD SIGNATURE_SIZE = 8;
    static constexpr DWORD HEADER_OFFSET = 8;
    static constexpr DWORD SECTIONS_OFFSET = HEADER_OFFSET + sizeof(CAreaFileHeader);
    static constexpr DWORD FILE_HEADER_SIZE = SECTIONS_OFFSET + sizeof(CAreaFileSections);
    static constexpr DWORD ENTRANCE_SIZE = sizeof(CAreaEntrance);
    static const char SIGNATURE[SIGNATURE_SIZE + 1];

    CAreaFile();

    // Checks the bytes (which must outlive the view); FALSE with the reason
    // in sError when the file cannot be read as an area.
    BOOL Open(const BYTE* pData, DWORD nSize, CString& sError);
    BOOL IsOpen() const { return m_bOpen; }
    DWORD GetSize() const { return m_cReader.GetSize(); }

    const CAreaFileHeader& GetHeader() const { return m_header; }
    const CAreaFileSections& GetSections() const { return m_sections; }

    // Record i of a section, copied out; FALSE for i past its count.
    BOOL GetCreature(DWORD i, CAreaFileCreature& cRecord) const;
    BOOL GetTrigger(DWORD i, CAreaFileTrigger& cRecord) const;
    BOOL GetSpawningObject(DWORD i, CAreaFileSpawningObject& cRecord) const;
    BOOL GetEntrance(DWORD i, CAreaEntrance& cRecord) const;
    BOOL GetContainer(DWORD i, CAreaFileContainer& cRecord) const;
    BOOL GetSoundObject(DWORD i, CAreaFileSoundObject& cRecord) const;
    BOOL GetVariable(DWORD i, CVariable& cRecord) const;
    BOOL GetDoorObject(DWORD i, CAreaFileDoorObject& cRecord) const;
    BOOL GetStaticObject(DWORD i, CAreaFileStaticObject& cRecord) const;
    BOOL GetTiledObject(DWORD i, CAreaFileTiledObject& cRecord) const;
    BOOL GetNote(DWORD i, CAreaFileNote& cRecord) const;
    // The blocks; FALSE when the file has none.
    BOOL GetSongs(CAreaFileSongs& cSongs) const;
    BOOL GetRest(CAreaFileRest& cRest) const;

    // The tables, inside the bytes; null when the file has none.
    const CAreaFilePoint* GetVertices() const { return m_pVertices; }
    WORD GetVertexCount() const { return m_sections.m_nVertices; }
    const CItemRecord* GetItems() const { return m_pItems; }
    WORD GetItemCount() const { return m_sections.m_nItems; }
    // The explored bits; null when the file has none.
    const BYTE* GetExplored() const { return m_pExplored; }
    DWORD GetExploredSize() const { return m_pExplored != nullptr ? m_sections.m_exploredSize : 0; }
    // The embedded creature file of a record; null when the record names a
    // file of its own or its bytes do not lie inside the area file.
    const BYTE* GetEmbeddedCreature(const CAreaFileCreature& cRecord) const;

    // Whether a record's ranges hold; FALSE with the reason when not.
    BOOL CheckCreature(const CAreaFileCreature& cRecord, CString& sError) const;
    BOOL CheckTrigger(const CAreaFileTrigger& cRecord, CString& sError) const;
    BOOL CheckContainer(const CAreaFileContainer& cRecord, CString& sError) const;
    BOOL CheckSoundObject(const CAreaFileSoundObject& cRecord, CString& sError) const;
    BOOL CheckDoorObject(const CAreaFileDoorObject& cRecord, CString& sError) const;
    BOOL CheckTiledObject(const CAreaFileTiledObject& cRecord, CString& sError) const;
    // Whether nCount points from nStart lie in the vertex table.
    BOOL HasPoints(DWORD nStart, DWORD nCount) const;

    // The name of the record's first 32 bytes as text (at most 32 characters).
    static CString NameOf(const char* pName);

private:
    BOOL CheckSection(const char* szName, DWORD nOffset, DWORD nCount, DWORD nRecordSize, CString& sError) const;
    template <class TRecord>
    BOOL Copy(DWORD nOffset, DWORD nCount, DWORD i, TRecord& cRecord) const;

    CReader m_cReader;
    BOOL m_bOpen;
    CAreaFileHeader m_header;
    CAreaFileSections m_sections;
    // Inside the bytes; the packed records need no alignment.
    const CAreaFilePoint* m_pVertices;
    const CItemRecord* m_pItems;
    const BYTE* m_pExplored;
};
