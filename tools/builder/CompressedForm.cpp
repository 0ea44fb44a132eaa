/*
 * Packs one resource behind a 12-byte header, sizing the buffer for zlib's worst case and trimming
 * it once the real length is known.
 */
#include "CompressedForm.h"

#include <zlib.h>

#include "BuildContext.h"

std::vector<uint8_t> CCompressedForm::Compress(const std::vector<uint8_t>& aBytes) {
    std::vector<uint8_t> aForm;
    for (size_t i = 0; i < 3; i++) aForm.push_back(i < aBytes.size() ? aBytes[i] : ' ');
    aForm.push_back('C');
    AppendText(aForm, "V1  ", 4);
    AppendDword(aForm, static_cast<uint32_t>(aBytes.size()));
    uLongf nCompressed = compressBound(static_cast<uLong>(aBytes.size()));
    aForm.resize(HEADER_SIZE + nCompressed);
    if (compress2(aForm.data() + HEADER_SIZE, &nCompressed, aBytes.data(), static_cast<uLong>(aBytes.size()),
                  Z_BEST_COMPRESSION) != Z_OK) {
        return {};
    }
    // compress2 has replaced the bound with the stream's real length, so this cuts the unused
    // tail.
    aForm.resize(HEADER_SIZE + nCompressed);
    return aForm;
}
