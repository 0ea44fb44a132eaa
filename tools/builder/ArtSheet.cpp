#include "ArtSheet.h"

#include <png.h>

#include <cstring>

bool CArtSheet::Load(const std::filesystem::path& sPath, std::string& sError) {
    png_image cImage;
    memset(&cImage, 0, sizeof(cImage));
    cImage.version = PNG_IMAGE_VERSION;
    m_nWidth = m_nHeight = 0;
    m_aPixels.clear();
    if (png_image_begin_read_from_file(&cImage, sPath.string().c_str()) == 0) {
        sError = sPath.string() + ": not a PNG picture (" + cImage.message + ")";
        png_image_free(&cImage);
        return false;
    }
    // A sheet is a few thousand pixels a side; a larger header is damage.
    if (cImage.width == 0 || cImage.height == 0 || cImage.width > 16384 || cImage.height > 16384) {
        sError = sPath.string() + ": a sheet is 1 to 16384 pixels wide and high";
        png_image_free(&cImage);
        return false;
    }
    cImage.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> aPixels(PNG_IMAGE_SIZE(cImage));
    if (png_image_finish_read(&cImage, nullptr, aPixels.data(), 0, nullptr) == 0) {
        sError = sPath.string() + ": damaged PNG picture (" + cImage.message + ")";
        png_image_free(&cImage);
        return false;
    }
    m_nWidth = static_cast<int>(cImage.width);
    m_nHeight = static_cast<int>(cImage.height);
    m_aPixels.swap(aPixels);
    return true;
}

std::string CArtSheet::MissingArtMessage(const std::filesystem::path& sFile, const std::filesystem::path& sFolder) {
    return "its art is missing (" + sFile.string() + "): unpack Debian's package flare-game into " + sFolder.string() +
           " (tools/setup does), or name the folder with QV_ART_DIR or qvbuild --art";
}
