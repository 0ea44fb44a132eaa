// Writes animation cells ("BAM ") and their header-only twins ("BAH ") from
// frames drawn with simple shapes.
//
// Source (JSON):
//   {"transparent": 0, "palette": [[r, g, b], ...],
//    "frames": [{"width": 16, "height": 16, "centerX": 8, "centerY": 8,
//                "raw": false, "background": 0, "shapes": [...]}, ...],
//    "sequences": [[0, 1, 2], [2, -1]]}
// A sequence lists frame numbers; -1 is a missing frame. Frames are
// run-length coded unless "raw" is set.
// A frame may be drawn as text, as a bitmap is: "rows" (one string a row,
// one character a pixel) with the frame's "legend", or the cell's "legend"
// when the frame has none; its shapes are drawn over the rows. A frame
// {"copy": 3, "recolor": [[2, 5]]} starts as an earlier frame (its size,
// centre and pixels) and turns the listed colours into others after its
// own rows and shapes, so a pressed look needs no second drawing.
// A cell whose source names an "art" sheet of the art package (a path
// inside the art folder) may draw a frame's picture from it: the frame's
// {"art": {"rect": [x, y, width, height], "at": [x, y]}} (or "square" n of
// the sheet's grid of "size"-pixel squares, numbered along the rows, for
// "rect") copies that part of the sheet to "at" in the frame, over its
// background and rows and under its shapes; the sheet's clear pixels leave
// the frame as it was. The palette's listed entries keep their colours;
// the entries after them, up to 255, take the colours the art needs.
//
// Layout written: the 24-byte header, the frame entries, the sequence
// entries, the lookup table, the palette, then each frame's pixels.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "BuildContext.h"

class CArtSheet;

struct SCellFrameSource {
    uint16_t nWidth = 0;
    uint16_t nHeight = 0;
    int16_t nCenterX = 0;
    int16_t nCenterY = 0;
    bool bRaw = false;
    // Width x height indices, top row first.
    std::vector<uint8_t> aPixels;
};

struct SCellSource {
    uint8_t nTransparent = 0;
    // 256 entries of blue, green, red, 0.
    std::vector<uint8_t> aPalette = std::vector<uint8_t>(1024, 0);
    std::vector<SCellFrameSource> aFrames;
    std::vector<std::vector<int>> aSequences;
};

class CCellWriter {
public:
    static const uint32_t HEADER_SIZE = 24;
    static const uint32_t FRAME_SIZE = 12;
    static const uint32_t SEQUENCE_SIZE = 4;

    static std::vector<uint8_t> WriteCell(const SCellSource& cSource);
    static std::vector<uint8_t> WriteHeader(const SCellSource& cSource);
    // Transparent pixels become runs (the index, then count - 1, at most 256
    // a run); runs carry on across rows. Every other pixel is itself.
    static std::vector<uint8_t> EncodeRunLength(const std::vector<uint8_t>& aPixels, uint8_t nTransparent);
    // pSheet: the source's art sheet, loaded; null when it names none.
    static bool FromJson(const nlohmann::json& cJson, SCellSource& cSource, std::string& sError,
                         const CArtSheet* pSheet = nullptr);
    // {"kind": "cell", "source": "art/X.json", "target": "override\\X.BAM",
    //  "header": "override\\X.BAH", "compress": false}
    static bool WriteFromManifest(CBuildContext& cContext, const nlohmann::json& cEntry);

private:
    static std::vector<uint8_t> Write(const SCellSource& cSource, const char* szSignature, bool bPixels);
};
