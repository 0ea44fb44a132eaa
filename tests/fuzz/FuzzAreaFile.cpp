// Area files on arbitrary bytes: the checked view opens or refuses them, then
// every record of every section is copied out and checked, and the outlines,
// squares, items and embedded creature files of the records that pass are
// read as the objects read them.
#include <cstddef>
#include <cstdint>

#include "FuzzLoaded.h"
#include "areas/AreaFile.h"
#include "objects/AreaObjectSupport.h"

namespace {

// Every value read below ends up here. Since the sink is volatile, the compiler must keep the
// stores, and with them the reads of the input that feed them.
volatile BYTE s_nSink;

// HasPoints comes first because both loaders get only a start and a count, not the size of the
// vertex table. The loop runs to nOut, the number of points the loader reports, rather than the
// nCount asked for. The returned array belongs to this function, which frees it with delete[].
void Outline(const CAreaFile& c, DWORD nStart, WORD nCount, BOOL bCollinear) {
    if (!c.HasPoints(nStart, nCount)) return;
    WORD nOut = 0;
    POINT* p = bCollinear ? AreaObject::LoadPolygon(c.GetVertices(), nStart, nCount, nOut)
                          : AreaObject::CopyPoints(c.GetVertices(), nStart, nCount, nOut);
    for (WORD i = 0; i < nOut; i++) s_nSink = static_cast<BYTE>(s_nSink + p[i].x + p[i].y);
    delete[] p;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
    if (nSize > FUZZ_MAX_INPUT) return 0;
    CAreaFile c;
    CString sWhy;
    if (!c.Open(pData, static_cast<DWORD>(nSize), sWhy)) return 0;
    const CAreaFileSections& s = c.GetSections();
    for (DWORD i = 0; i < s.m_nDoors; i++) {
        CAreaFileDoorObject r;
        // A record that cannot be copied out is never checked, and one that fails is skipped on
        // its own, so the records after it are still tried.
        if (!c.GetDoorObject(i, r) || !c.CheckDoorObject(r, sWhy)) continue;
        Outline(c, r.m_openSelectionPointStart, r.m_openSelectionPointCount, TRUE);
        Outline(c, r.m_closedSelectionPointStart, r.m_closedSelectionPointCount, TRUE);
        Outline(c, r.m_openSearchSquaresStart, r.m_openSearchSquaresCount, FALSE);
        Outline(c, r.m_closedSearchSquaresStart, r.m_closedSearchSquaresCount, FALSE);
        s_nSink = static_cast<BYTE>(s_nSink + CAreaFile::NameOf(r.m_name).GetLength());
    }
    for (DWORD i = 0; i < s.m_nTriggers; i++) {
        CAreaFileTrigger r;
        if (c.GetTrigger(i, r) && c.CheckTrigger(r, sWhy)) Outline(c, r.m_pickPointStart, r.m_pickPointCount, TRUE);
    }
    for (DWORD i = 0; i < s.m_nContainers; i++) {
        CAreaFileContainer r;
        if (!c.GetContainer(i, r) || !c.CheckContainer(r, sWhy)) continue;
        Outline(c, r.m_pickPointStart, r.m_pickPointCount, TRUE);
        // Indexes the item table directly, so it relies on CheckContainer having passed: a start
        // of 4 with a count of 3 reads items 4, 5 and 6.
        for (DWORD n = 0; n < r.m_itemCount; n++) s_nSink = c.GetItems()[r.m_startingItem + n].m_resRef[0];
    }
    for (DWORD i = 0; i < s.m_nTiledObjects; i++) {
        CAreaFileTiledObject r;
        if (!c.GetTiledObject(i, r) || !c.CheckTiledObject(r, sWhy)) continue;
        Outline(c, r.m_primarySearchSquaresStart, r.m_primarySearchSquaresCount, FALSE);
        Outline(c, r.m_secondarySearchSquaresStart, r.m_secondarySearchSquaresCount, FALSE);
    }
    for (DWORD i = 0; i < s.m_nCreatures; i++) {
        CAreaFileCreature r;
        if (!c.GetCreature(i, r) || !c.CheckCreature(r, sWhy)) continue;
        const BYTE* pFile = c.GetEmbeddedCreature(r);
        // Touches both ends of the embedded file: a size of 100 reads bytes 0 and 99. A size of 0
        // would wrap the second index, so a non-null pointer has to mean at least one byte.
        if (pFile != nullptr) s_nSink = static_cast<BYTE>(pFile[0] + pFile[r.m_creatureSize - 1]);
    }
    for (DWORD i = 0; i < s.m_nSounds; i++) {
        CAreaFileSoundObject r;
        // Reads the last sound in use, so a count of 3 reads slot 2. The index needs a count of at
        // least 1, hence the check before it.
        if (c.GetSoundObject(i, r) && c.CheckSoundObject(r, sWhy)) s_nSink = r.m_sounds[r.m_soundObjectNum - 1][0];
    }
    CAreaFileStaticObject cStatic;
    // From here to the notes no section count is used: each loop ends when its getter refuses the
    // index.
    for (DWORD i = 0; c.GetStaticObject(i, cStatic); i++) s_nSink = cStatic.m_cellName[0];
    CAreaFileSpawningObject cSpawn;
    for (DWORD i = 0; c.GetSpawningObject(i, cSpawn); i++) s_nSink = cSpawn.m_creatures[0][0];
    CAreaEntrance cEntrance;
    for (DWORD i = 0; c.GetEntrance(i, cEntrance); i++) s_nSink = static_cast<BYTE>(cEntrance.m_name[31]);
    CVariable cVariable;
    for (DWORD i = 0; c.GetVariable(i, cVariable); i++) s_nSink = static_cast<BYTE>(cVariable.GetName().GetLength());
    CAreaFileNote cNote;
    for (DWORD i = 0; c.GetNote(i, cNote); i++) s_nSink = static_cast<BYTE>(cNote.m_x);
    CAreaFileSongs cSongs;
    CAreaFileRest cRest;
    if (c.GetSongs(cSongs)) s_nSink = static_cast<BYTE>(cSongs.m_reverb);
    if (c.GetRest(cRest)) s_nSink = static_cast<BYTE>(cRest.m_nCreatures);
    // Without the test for zero, the size minus one would not name a byte of the block.
    if (c.GetExploredSize() != 0) s_nSink = c.GetExplored()[c.GetExploredSize() - 1];
    return 0;
}
