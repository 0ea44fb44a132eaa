// A picture drawn from simple shapes, for the image writers. Each pixel holds
// one value whose meaning is the writer's: a palette index, a packed colour
// 0xRRGGBB, or a paletted image's shade and colour range.
//
// Shapes, in drawing order (later shapes cover earlier ones):
//   {"shape": "fill", "color": c}
//   {"shape": "rect", "x": 0, "y": 0, "width": 4, "height": 4, "color": c}
//   {"shape": "frame", ... the same ...}         the rectangle's outline
//   {"shape": "circle", "x": 8, "y": 8, "radius": 5, "color": c}
//   {"shape": "line", "x1": 0, "y1": 0, "x2": 7, "y2": 7, "color": c}
// A colour is a number, or [red, green, blue] (packed), or [shade, range]
// (shade in the low byte, range in the next).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

class CShapeCanvas {
public:
    CShapeCanvas(int nWidth, int nHeight, uint32_t nBackground = 0);

    int GetWidth() const { return m_nWidth; }
    int GetHeight() const { return m_nHeight; }
    uint32_t At(int x, int y) const { return m_aPixels[static_cast<size_t>(y) * m_nWidth + x]; }
    // Pixels outside the picture are not drawn.
    void Set(int x, int y, uint32_t nValue);
    void FillRect(int x, int y, int nWidth, int nHeight, uint32_t nValue);
    void FrameRect(int x, int y, int nWidth, int nHeight, uint32_t nValue);
    void FillCircle(int cx, int cy, int nRadius, uint32_t nValue);
    void Line(int x1, int y1, int x2, int y2, uint32_t nValue);

    // A picture written as text: one string a row, one character a pixel,
    // exactly as wide and high as the canvas, each character's colour given
    // by the legend; false, with the reason, otherwise.
    bool DrawRows(const nlohmann::json& cRows, const nlohmann::json& cLegend, std::string& sError);
    // Draws a JSON list of shapes; false, with the reason, for a shape it
    // does not know or a field that is missing.
    bool Draw(const nlohmann::json& cShapes, std::string& sError);
    static bool ParseColor(const nlohmann::json& cColor, uint32_t& nValue);

    // The values row after row, top row first, each as one byte (its low 8 bits).
    std::vector<uint8_t> Bytes() const;

private:
    int m_nWidth;
    int m_nHeight;
    std::vector<uint32_t> m_aPixels;
};

// A palette from JSON: a list of [red, green, blue], the rest black; as 256
// entries of blue, green, red, 0.
bool ParsePalette(const nlohmann::json& cPalette, std::vector<uint8_t>& aPalette, std::string& sError);
