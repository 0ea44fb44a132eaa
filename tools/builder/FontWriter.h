// Writes the game's bitmap fonts: animation cells whose sequence c - 1 holds
// the glyph of character c, rendered at build time from a TrueType face with
// FreeType. Glyph pixels are coverage (0 transparent, 1 to 255 ink), so that
// the game colours text through its gradient palette.
//
// Every glyph frame is its advance wide and a line's ascent plus descent
// high, with its centre on the baseline at the left edge, so the game's pen
// moves by the frame width. Code 1 is an empty glyph as high as the ascent
// (the baseline height), code 2 one as high as a line.
//
// Manifest entry:
//   {"kind": "font", "face": "DejaVuSans.ttf", "size": 13,
//    "target": "override\\NORMAL.BAM", "compress": false}
// The face is looked for in the source folder, then in the system's font
// folders. Bytes 0x80 to 0x9F are the Windows western code page's
// punctuation, 0xA0 and above Latin-1.
#pragma once

#include <nlohmann/json_fwd.hpp>

#include "BuildContext.h"
#include "CellWriter.h"

class CFontWriter {
public:
    // Renders the 255 glyphs of a face at a pixel size; false with the reason.
    static bool Render(const std::filesystem::path& sFace, int nPixelSize, SCellSource& cFont, std::string& sError);
    // Where a face file lies: the source folder, then the system's font folders.
    static std::filesystem::path FindFace(const CBuildContext& cContext, const std::string& sFace);
    static bool WriteFromManifest(CBuildContext& cContext, const nlohmann::json& cEntry);
};
