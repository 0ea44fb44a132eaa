/*
 * Rasterises shapes or rows of text into one row-major array of 32-bit values. Draw and DrawRows
 * read JSON, turn each colour into a value through ParseColor and end in Set, which does the
 * clipping for every primitive, so shapes may reach past the edges. Both stop at the first error
 * with the reason in sError and leave what was drawn before it on the canvas. ParsePalette needs
 * no canvas and fills a byte table of the caller's.
 */
#include "ShapeCanvas.h"

#include <algorithm>
#include <cstdlib>

#include "JsonLibrary.h"

#include "BuildContext.h"

// A negative size counts as 0. The pixel count is taken from the clamped members, which works
// because they are declared before m_aPixels and so are initialised first.
CShapeCanvas::CShapeCanvas(int nWidth, int nHeight, uint32_t nBackground)
    : m_nWidth(std::max(0, nWidth)),
      m_nHeight(std::max(0, nHeight)),
      m_aPixels(static_cast<size_t>(m_nWidth) * m_nHeight, nBackground) {}

void CShapeCanvas::Set(int x, int y, uint32_t nValue) {
    if (x < 0 || y < 0 || x >= m_nWidth || y >= m_nHeight) return;
    // Rows lie one after another: on a canvas 10 wide, (3, 2) is element 2 * 10 + 3 = 23.
    m_aPixels[static_cast<size_t>(y) * m_nWidth + x] = nValue;
}

void CShapeCanvas::FillRect(int x, int y, int nWidth, int nHeight, uint32_t nValue) {
    for (int j = y; j < y + nHeight; j++) {
        for (int i = x; i < x + nWidth; i++) Set(i, j, nValue);
    }
}

void CShapeCanvas::FrameRect(int x, int y, int nWidth, int nHeight, uint32_t nValue) {
    // Without this test an empty frame would still leave marks: with a height of 0, the loop below
    // would draw row y and row y - 1.
    if (nWidth <= 0 || nHeight <= 0) return;
    for (int i = x; i < x + nWidth; i++) {
        Set(i, y, nValue);
        Set(i, y + nHeight - 1, nValue);
    }
    for (int j = y; j < y + nHeight; j++) {
        Set(x, j, nValue);
        Set(x + nWidth - 1, j, nValue);
    }
}

// The centre pixel counts, so a circle spans 2 * nRadius + 1 pixels. Radius 0 gives one pixel,
// radius 1 a plus of five (the corners have 1 + 1 > 1), and a negative radius nothing.
void CShapeCanvas::FillCircle(int cx, int cy, int nRadius, uint32_t nValue) {
    for (int j = cy - nRadius; j <= cy + nRadius; j++) {
        for (int i = cx - nRadius; i <= cx + nRadius; i++) {
            if ((i - cx) * (i - cx) + (j - cy) * (j - cy) <= nRadius * nRadius) Set(i, j, nValue);
        }
    }
}

// Bresenham's line in integers, for all directions, with both end points drawn. dy is held
// negative, so nError weighs steps in x against steps in y. From (0, 0) to (3, 1) it starts at 3 -
// 1 = 2 and sets (0, 0), (1, 0), (2, 1) and (3, 1).
void CShapeCanvas::Line(int x1, int y1, int x2, int y2, uint32_t nValue) {
    int dx = std::abs(x2 - x1);
    int dy = -std::abs(y2 - y1);
    int sx = x1 < x2 ? 1 : -1;
    int sy = y1 < y2 ? 1 : -1;
    int nError = dx + dy;
    for (;;) {
        Set(x1, y1, nValue);
        if (x1 == x2 && y1 == y2) return;
        // Taken once, before either step, so both tests judge the same error; when both hold, the
        // step is diagonal.
        int e2 = 2 * nError;
        if (e2 >= dy) {
            nError += dy;
            x1 += sx;
        }
        if (e2 <= dx) {
            nError += dx;
            y1 += sy;
        }
    }
}

bool CShapeCanvas::DrawRows(const nlohmann::json& cRows, const nlohmann::json& cLegend, std::string& sError) {
    if (!cRows.is_array() || cRows.size() != static_cast<size_t>(m_nHeight)) {
        sError = "rows must be a list of one string for each of the " + std::to_string(m_nHeight) + " rows";
        return false;
    }
    for (int y = 0; y < m_nHeight; y++) {
        // The type is tested first because get<std::string> throws on anything else. The length is
        // in bytes, so a character that takes several bytes in UTF-8 counts as several pixels.
        if (!cRows[y].is_string() || cRows[y].get<std::string>().size() != static_cast<size_t>(m_nWidth)) {
            sError = "row " + std::to_string(y) + " is not a string of " + std::to_string(m_nWidth) + " characters";
            return false;
        }
        const std::string sRow = cRows[y].get<std::string>();
        for (int x = 0; x < m_nWidth; x++) {
            const std::string sKey(1, sRow[x]);
            uint32_t nValue = 0;
            // contains must come before the lookup: operator[] on a const object has no defined
            // result for a key that is absent.
            if (!cLegend.is_object() || !cLegend.contains(sKey) || !ParseColor(cLegend[sKey], nValue)) {
                sError = "row " + std::to_string(y) + ": the legend has no colour for '" + sKey + "'";
                return false;
            }
            Set(x, y, nValue);
        }
    }
    return true;
}

// The length of a list tells its form: [1, 2, 3] packs to 0x010203, [5, 2] to 0x0205. A fractional
// number is refused, and a list element that is not a number throws instead of returning false.
bool CShapeCanvas::ParseColor(const nlohmann::json& cColor, uint32_t& nValue) {
    if (cColor.is_number_unsigned() || cColor.is_number_integer()) {
        nValue = cColor.get<uint32_t>();
        return true;
    }
    if (cColor.is_array() && cColor.size() == 3) {
        nValue = (cColor[0].get<uint32_t>() & 0xFF) << 16 | (cColor[1].get<uint32_t>() & 0xFF) << 8 |
                 (cColor[2].get<uint32_t>() & 0xFF);
        return true;
    }
    if (cColor.is_array() && cColor.size() == 2) {
        nValue = (cColor[0].get<uint32_t>() & 0xFF) | (cColor[1].get<uint32_t>() & 0xFF) << 8;
        return true;
    }
    return false;
}

bool CShapeCanvas::Draw(const nlohmann::json& cShapes, std::string& sError) {
    // No shapes at all is valid and leaves the background as it is.
    if (cShapes.is_null()) return true;
    if (!cShapes.is_array()) {
        sError = "shapes are not a list";
        return false;
    }
    // at throws for an absent field, and value throws when the shape is no object; the handler
    // below turns both into an error text.
    try {
        for (const nlohmann::json& cShape : cShapes) {
            std::string sKind = cShape.value("shape", "");
            uint32_t nColor = 0;
            // A shape without a colour is drawn with value 0.
            if (!ParseColor(cShape.value("color", nlohmann::json(0)), nColor)) {
                sError = "shape " + cShape.dump() + " has a colour that is not a number or a list";
                return false;
            }
            if (sKind == "fill") {
                FillRect(0, 0, m_nWidth, m_nHeight, nColor);
            } else if (sKind == "rect" || sKind == "frame") {
                int x = cShape.at("x"), y = cShape.at("y"), w = cShape.at("width"), h = cShape.at("height");
                if (sKind == "rect") {
                    FillRect(x, y, w, h, nColor);
                } else {
                    FrameRect(x, y, w, h, nColor);
                }
            } else if (sKind == "circle") {
                FillCircle(cShape.at("x"), cShape.at("y"), cShape.at("radius"), nColor);
            } else if (sKind == "line") {
                Line(cShape.at("x1"), cShape.at("y1"), cShape.at("x2"), cShape.at("y2"), nColor);
            } else {
                sError = "unknown shape \"" + sKind + "\"";
                return false;
            }
        }
    } catch (const nlohmann::json::exception& cException) {
        sError = "a shape is missing a field: " + DescribeJsonError(cException);
        return false;
    }
    return true;
}

std::vector<uint8_t> CShapeCanvas::Bytes() const {
    std::vector<uint8_t> aBytes(m_aPixels.size());
    // Keeps the low byte only: a [shade, range] value of 0x0205 gives 5, the shade.
    for (size_t i = 0; i < m_aPixels.size(); i++) aBytes[i] = static_cast<uint8_t>(m_aPixels[i]);
    return aBytes;
}

bool ParsePalette(const nlohmann::json& cPalette, std::vector<uint8_t>& aPalette, std::string& sError) {
    // The table has its full 1024 bytes before anything is checked, so a null or short list leaves
    // the remaining entries black.
    aPalette.assign(256 * 4, 0);
    if (cPalette.is_null()) return true;
    if (!cPalette.is_array() || cPalette.size() > 256) {
        sError = "a palette is a list of at most 256 [red, green, blue] entries";
        return false;
    }
    for (size_t i = 0; i < cPalette.size(); i++) {
        const nlohmann::json& cEntry = cPalette[i];
        if (!cEntry.is_array() || cEntry.size() != 3) {
            sError = "palette entry " + std::to_string(i) + " is not [red, green, blue]";
            return false;
        }
        // Stored in reverse: [10, 20, 30] as entry 1 puts 30, 20, 10 into bytes 4 to 6, and byte 7
        // stays 0.
        aPalette[i * 4 + 0] = static_cast<uint8_t>(cEntry[2].get<int>());
        aPalette[i * 4 + 1] = static_cast<uint8_t>(cEntry[1].get<int>());
        aPalette[i * 4 + 2] = static_cast<uint8_t>(cEntry[0].get<int>());
    }
    return true;
}
