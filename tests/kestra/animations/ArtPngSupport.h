// Writes the PNG sheets the art tests hand to the builder's readers.
#pragma once

#include <png.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <vector>

// Four bytes a pixel (red, green, blue, alpha), row by row; false when the
// file cannot be written.
inline bool WriteRgbaPng(const std::filesystem::path& sPath, int nWidth, int nHeight,
                         const std::vector<uint8_t>& aRgba) {
    png_image cImage;
    memset(&cImage, 0, sizeof(cImage));
    cImage.version = PNG_IMAGE_VERSION;
    cImage.width = static_cast<png_uint_32>(nWidth);
    cImage.height = static_cast<png_uint_32>(nHeight);
    cImage.format = PNG_FORMAT_RGBA;
    return png_image_write_to_file(&cImage, sPath.string().c_str(), 0, aRgba.data(), 0, nullptr) != 0;
}
