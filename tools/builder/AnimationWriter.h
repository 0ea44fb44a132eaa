// Writes the cell files of a creature or an effect animation, each with its
// header twin, drawn per group, direction and frame from a few figure
// settings rather than frame by frame.
//
// Source (JSON):
//   {"style": "creature", "palette": [[r, g, b], ...], "width": 40,
//    "height": 48, "centerX": 20, "centerY": 40, "directions": 8,
//    "frames": 4, "colors": {"shadow": 1, "body": 20, "head": 21,
//    "eye": 3, "legs": 22}, "radius": 10,
//    "files": [{"name": "MOGHG1", "groups": [0, 1, 2, 3, 4, 5]},
//              {"name": "MOGHG1E", "groups": [0, 1], "only": [5, 6, 7]}]}
// A file holds the sequences group x directions + direction of the groups it
// names; every other sequence below them is empty, so a file of one later
// group keeps the numbering of the combined file. "only" keeps the listed
// directions of each group and leaves the others empty (east twins).
// "directions" is 1 to 9, or 16 (one a facing).
// A file entry may name several files at once ("names": ["MGO1A1",
// "MGO1Wk"]) and ask for each one's east twin too ("east": [5, 6, 7]: the
// name with "E", holding only those directions). "pose" draws the figure
// as that group would (the die group sinks, one mark a group) whatever
// group it fills, so one-action files look apart. "segment" 0 to 3 keeps one
// quarter of each picture (left-top, right-top, left-bottom, right-bottom)
// with the centre moved so that the quarters drawn on one point make the
// whole picture.
// Styles: "creature" (shadow, body, a head and eye turned to the direction,
// legs that step with the frame), "flame" (tongues that flicker), "puff" (a
// cloud that grows), "flat" (a patch on the ground), "weapon" (a blade held
// toward the direction, swinging with the frame); and the layers of a
// character, each where the same figure's parts are: "body" (the creature
// without its shadow), "blade" (a weapon in the right hand, "body" its
// colour, "head" the hilt's), "shield" (on the left arm, "head" its rim),
// "helmet" (a cap on the head) and "shadow" (the ground shadow alone); and
// "none", frames left clear, for a layer the art of the figure under it
// already shows (a weapon in an art creature's hand).
// A file may say "oddFacings" (eight directions of the odd facings, as a
// walk's W2 file holds them), "mirror" (each direction drawn as the facing
// it is flipped into, then flipped, for twins drawn mirrored) and "attack"
// (the blade swings down over the frames).
//
// An animation may instead be drawn from the free art of Debian's flare-game
// package: "art": {"sheet": "usr/share/games/flare/mods/M/images/enemies/
// x.png", "frames": ".../animations/enemies/x.txt", "colors": [first,
// last]}, the paths inside the art folder (tools/setup unpacks the package
// there; QV_ART_DIR or qvbuild --art names another), "colors" the palette
// entries the art's colours are matched to (2 to 255 by default; the others
// stay for the shadow and the colour ranges). Each file then names, per
// group, the art section that fills it ("sections": ["run", "stance",
// ...], "die:last" that section's last frame alone, "die:2" its frame 2,
// "spawn:reverse" its frames backwards, "hit*3" each of its frames three
// times); only the frames the files show are converted, each with its own
// size, the point the figure stands on its centre.
// A figure made of several sheets names them in "layers", drawn in order
// over each other on the point each frame stands on (a character's feet,
// legs, hands, chest and head), under an optional "folder" inside the art
// folder: each layer a "frames" list (its "sheet" the picture the list
// names, unless given), and optionally a colour "range" 0 to 6 its pixels
// take by brightness (the twelve shades from entry 4 + 12 x range, so that
// the game's colour choices recolour it), the "skin" range its warm
// skin-coloured pixels take instead, "lift" the shades (0 to 11) it is
// drawn brighter than its pixels, "shadow": false to drop the ground
// shadow it draws (an overlay's, which would darken the figure under it)
// and "shadowOnly" to keep that alone (a shadow layer of its own). The
// layers step together, so each section has as many frames in every one; a
// layer that leaves out a frame draws nothing there.
// Directions are 8 (facings 0, 2 ... 14, or the odd ones for a file with
// "oddFacings"), 9 (facings 0 to 8, the others drawn flipped by the game),
// 16 (every facing) or 1 (a paper doll, facing 0); each facing is drawn as
// the art's nearest of its eight, an odd one as the art's direction after
// it clockwise. "segment" keeps a quarter of each frame as above. A file
// with "halves" is a paper doll: its one frame ("stance:0") enlarged
// "scale" times (the art's, 1 to 8), standing at the animation's centerX,
// centerY of a frame of its width by height, frame 0 the upper half and
// frames 1 and 2 the lower.
//
// The manifest entry: {"kind": "animation", "source": "animations/X.json",
// "target": "override"}, the target the folder the files go to.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "BuildContext.h"
#include "CellWriter.h"

class CArtFrameList;
class CArtSheet;

// The frames of the art that the files of one source have converted, and the
// colour look-up they were matched with.
struct SArtFrameCache {
    SArtFrameCache();
    ~SArtFrameCache();
    struct SFrames;
    std::unique_ptr<SFrames> pFrames;
};

// One sheet of the art drawn into a frame: its frame list, and the colour
// range its pixels take (-1: the nearest of the palette's art colours),
// with the range of the skin it shows (-1: none told apart); bShadow keeps
// the soft ground shadow the sheet draws under it, bShadowOnly keeps that
// alone (a shadow layer under a figure drawn without its own).
struct SArtLayer {
    const CArtSheet* pSheet = nullptr;
    const CArtFrameList* pList = nullptr;
    int nRange = -1;
    int nSkin = -1;
    bool bShadow = true;
    bool bShadowOnly = false;
    // Shades a range layer is drawn brighter than its pixels (a dark blade
    // that would be lost on the figure).
    int nLift = 0;
    // A part of a figure ("layers"), which may leave out a frame.
    bool bPart = false;
};

class CAnimationWriter {
public:
    // The cell of one file of a source; false, with the reason, otherwise.
    static bool CellFromJson(const nlohmann::json& cSource, const nlohmann::json& cFile, SCellSource& cCell,
                             std::string& sError);
    // The same, drawn from a sheet of the art and its frame list; the files
    // of one source may share pCache, so that a frame several of them show
    // is converted once.
    static bool ArtCellFromJson(const nlohmann::json& cSource, const nlohmann::json& cFile, const CArtSheet& cSheet,
                                const CArtFrameList& cList, SCellSource& cCell, std::string& sError,
                                SArtFrameCache* pCache = nullptr);
    // The same, drawn from several sheets laid over each other in order (the
    // first underneath), each frame standing on the same point.
    static bool ArtCellFromJson(const nlohmann::json& cSource, const nlohmann::json& cFile,
                                const std::vector<SArtLayer>& aLayers, SCellSource& cCell, std::string& sError,
                                SArtFrameCache* pCache = nullptr);
    static bool WriteFromManifest(CBuildContext& cContext, const nlohmann::json& cEntry);
    // The cell of the first file of the animation source sSource (a path
    // under the data sources) drawn from its art: what a picture made from
    // the same figure (a paper doll's helmet) takes its pixels from.
    static bool ArtCellOfSource(CBuildContext& cContext, const std::string& sSource, SCellSource& cCell);
};
