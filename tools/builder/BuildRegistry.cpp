/*
 * Maps the kind a manifest output names to the function that writes it. The mapping is one
 * constant table; Find searches it by kind, and GetWriters hands out the whole table with its
 * length. The builder calls Find once for each output and then calls pfnWrite of the row it gets,
 * with the shared context and the output's JSON entry. Nothing here changes at run time, so the
 * pointers given out stay valid for the whole run and belong to the table, not to the caller.
 */
#include "BuildRegistry.h"

#include "AnimationWriter.h"
#include "ArchiveWriter.h"
#include "AreaNoteWriter.h"
#include "AreaWriter.h"
#include "BitmapWriter.h"
#include "CellWriter.h"
#include "CharacterFileWriter.h"
#include "ControlChangeWriter.h"
#include "CreatureWriter.h"
#include "DialogWriter.h"
#include "EffectWriter.h"
#include "FontWriter.h"
#include "GameRecordWriter.h"
#include "IconWriter.h"
#include "ItemWriter.h"
#include "KeyFileWriter.h"
#include "LayoutWriter.h"
#include "LooseFileWriter.h"
#include "MosaicWriter.h"
#include "MovieWriter.h"
#include "NetTrafficWriter.h"
#include "PackWriter.h"
#include "PortraitWriter.h"
#include "RecordSeedWriter.h"
#include "ScriptMessageWriter.h"
#include "ScriptWriter.h"
#include "SessionMessageWriter.h"
#include "SongWriter.h"
#include "SpellWriter.h"
#include "StoreWriter.h"
#include "TalkWriter.h"
#include "TextResWriter.h"
#include "TileLayoutWriter.h"
#include "VisualEffectWriter.h"
#include "WaveWriter.h"
#include "WorldMapWriter.h"

// One row per kind: the exact text of the manifest's "kind", the static function to call, and a
// short description. A kind must appear only once, since Find stops at the first match and a
// second row with the same text would never be reached. The order of the rows has no effect on a
// build, because outputs are written in the order of the manifest. That order does matter for
// "key": it lists the archives gathered in the context so far, so its entry has to follow the
// archives it is to name.
static const SBuildWriter s_aWriters[] = {
    {"copy", CLooseFileWriter::CopyFromManifest, "one file copied as it is"},
    {"folder", CLooseFileWriter::FolderFromManifest, "a folder of loose resource files"},
    {"archive", CArchiveWriter::WriteFromManifest, "an archive of resources"},
    {"key", CKeyFileWriter::WriteFromManifest, "the key file of the archives written before it"},
    {"cell", CCellWriter::WriteFromManifest, "an animation cell (and its header) drawn from shapes"},
    {"animation", CAnimationWriter::WriteFromManifest, "the cell files of a creature or effect, drawn per direction"},
    {"mosaic", CMosaicWriter::MosaicFromManifest, "a mosaic drawn from shapes"},
    {"tileset", CMosaicWriter::TileSetFromManifest, "a tile-set file of tiles drawn from shapes or the art's floor diamonds"},
    {"font", CFontWriter::WriteFromManifest, "a bitmap font rendered from a TrueType face"},
    {"bitmap", CBitmapWriter::BitmapFromManifest, "a bitmap drawn from shapes"},
    {"portraits", CPortraitWriter::WriteFromManifest, "portrait bitmaps scaled from the art package's faces"},
    {"icons", CIconWriter::WriteFromManifest, "item and spell icons cut from the art package's icon sheet"},
    {"paletted", CBitmapWriter::PalettedFromManifest, "a paletted image drawn from shapes"},
    {"wave", CWaveWriter::WriteFromManifest, "a sound, plain or compressed, of a tone"},
    {"song", CSongWriter::WriteFromManifest, "a song file and its compressed sections of chords"},
    {"movie", CMovieWriter::WriteFromManifest, "a movie of frames drawn from shapes, with a sound track"},
    {"text", CTextResWriter::WriteFromManifest, "a text resource, plain or scrambled"},
    {"talk", CTalkWriter::WriteFromManifest, "a talk file from a list of texts"},
    {"savepack", CPackWriter::SavePackFromManifest, "a save pack of a folder of files"},
    {"script", CScriptWriter::WriteFromManifest, "a compiled script from script source"},
    {"controlchanges", CControlChangeWriter::WriteFromManifest, "the host's control changes as a message packet"},
    {"areanote", CAreaNoteWriter::WriteFromManifest, "an area-note message packet"},
    {"nettraffic", CNetTrafficWriter::WriteFromManifest, "multiplayer traffic in the transport's forms"},
    {"layout", CLayoutWriter::WriteFromManifest, "a panel layout of a screen"},
    {"sessionmessages", CSessionMessageWriter::WriteFromManifest, "session messages as one peer sends them"},
    {"scriptmessages", CScriptMessageWriter::WriteFromManifest, "packets of the script messages"},
    {"recordseed", CRecordSeedWriter::WriteFromManifest, "a record as creatures travel, for fuzz seeds"},
    {"area", CAreaWriter::WriteFromManifest, "an area file with every section"},
    {"tilelayout", CTileLayoutWriter::WriteFromManifest, "an area's tile layout with overlays and wall polygons"},
    {"creature", CCreatureWriter::WriteFromManifest, "a creature file's head"},
    {"item", CItemWriter::WriteFromManifest, "an item with its abilities and features"},
    {"spell", CSpellWriter::WriteFromManifest, "a spell with its abilities and features"},
    {"store", CStoreWriter::WriteFromManifest, "a store with its stock, drinks and healing spells"},
    {"worldmap", CWorldMapWriter::WriteFromManifest, "a world map with its areas and their links"},
    {"gamerecord", CGameRecordWriter::WriteFromManifest, "a new-game record without a party"},
    {"character", CCharacterFileWriter::WriteFromManifest, "an exported character of a creature source"},
    {"dialog", CDialogWriter::WriteFromManifest, "a dialog of states and replies with their scripts"},
    {"effect", CEffectWriter::WriteFromManifest, "an effect file of one stored effect record"},
    {"effectlist", CEffectWriter::ListFromManifest, "a block of effect records, stored or as item entries"},
    {"vef", CVisualEffectWriter::VefFromManifest, "a visual effect with its component tables"},
    {"vvc", CVisualEffectWriter::VvcFromManifest, "an overlay of one or two cells"},
};

// Compares the text of the kind with each row in turn, case included: "cell" finds its row, while
// "Cell" and "cell " find none. An entry without a kind reaches this as an empty string, which no
// row holds.
const SBuildWriter* CBuildRegistry::Find(const std::string& sKind) {
    for (const SBuildWriter& cWriter : s_aWriters) {
        if (sKind == cWriter.szKind) return &cWriter;
    }
    // Null is an ordinary answer that callers must test before using pfnWrite; CBuilder::Build
    // turns it into an error that quotes the kind and goes on with the next output.
    return nullptr;
}

// Gives the table as a pointer to its first row and sets nCount to the number of rows; whatever
// nCount held before is overwritten. There is no closing null row, so a caller must stop at
// nCount.
const SBuildWriter* CBuildRegistry::GetWriters(size_t& nCount) {
    // Worked out from the array itself, so a row added above is counted without a number to keep
    // in step.
    nCount = sizeof(s_aWriters) / sizeof(s_aWriters[0]);
    return s_aWriters;
}
