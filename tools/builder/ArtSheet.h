// A sprite sheet of the free art the creatures' figures are drawn from: a
// PNG file read whole as red, green, blue and alpha bytes.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

class CArtSheet {
public:
    // False, with the reason naming the file, when it cannot be read as PNG.
    bool Load(const std::filesystem::path& sPath, std::string& sError);

    int GetWidth() const { return m_nWidth; }
    int GetHeight() const { return m_nHeight; }
    // Four bytes a pixel, red first; the caller keeps x and y inside.
    const uint8_t* At(int x, int y) const { return &m_aPixels[(static_cast<size_t>(y) * m_nWidth + x) * 4]; }

    // "its art is missing (sFile): ..." naming the package and how to give
    // its folder, for a source whose art file is not in sFolder.
    static std::string MissingArtMessage(const std::filesystem::path& sFile, const std::filesystem::path& sFolder);

private:
    int m_nWidth = 0;
    int m_nHeight = 0;
    std::vector<uint8_t> m_aPixels;
};
