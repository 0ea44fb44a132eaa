// Writes movies: frames drawn from shapes, some of them moving, and a sound
// track of tones, encoded by CMovieEncoder.
//
// Source (JSON):
//   "depth": 8 or 16, "width", "height" (multiples of 16 and 8), "rate"
//   (frames per second), "frames" (how many)
//   8-bit: "palette" (entries from 0, each [red, green, blue] of 0 to 63),
//   "gradient" (the player's two palette gradients: base, rows, columns,
//   twice); shape colours are palette indexes
//   16-bit: shape colours are [red, green, blue] of 0 to 255, kept to 5 bits
//   "background": shapes drawn first on every frame
//   "sprites": shapes drawn over it, each moved by "dx" and "dy" pixels a
//   frame from where it starts
//   "texts": lines of text drawn over the sprites, each {"text", "face" (a
//   face file, as the font writer finds it), "size" (pixels), "x" (the
//   line's middle), "y" (its top), "color", "dy" (its move a frame),
//   "clip": [left, top, right, bottom] (outside it the line is not drawn;
//   the whole frame when not given)}; on 16-bit frames its edges are
//   blended into what lies under them
//   "changeFrames": frames coded as changes only (8-bit; decoded, not shown)
//   "sound": {"rate", "channels", "bits", "compressed", "silent": [frames],
//   "tones": [{"frames", "frequency", "amplitude"}, ...]}: tones one after
//   the other, each lasting that many frames
// Shapes are those of CShapeCanvas.
#pragma once

#include <string>

#include <nlohmann/json_fwd.hpp>

#include "BuildContext.h"
#include "MovieEncoder.h"

class CMovieWriter {
public:
    // A text's "face" names the face file itself here.
    static bool FromJson(const nlohmann::json& cJson, SMovieSource& cSource, std::string& sError);
    // {"kind": "movie", "source": "movies/X.json", "target": "seeds\\movies\\X.MVE"}
    static bool WriteFromManifest(CBuildContext& cContext, const nlohmann::json& cEntry);
};
