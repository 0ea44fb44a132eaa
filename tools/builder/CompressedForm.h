// The compressed form of a single resource: a 4-byte signature whose fourth
// byte is 'C', a version, the uncompressed size, then one zlib stream.
#pragma once

#include <cstdint>
#include <vector>

class CCompressedForm {
public:
    static const uint32_t HEADER_SIZE = 12;
    // The signature is the resource's own first three bytes followed by 'C'.
    // Empty when zlib fails.
    static std::vector<uint8_t> Compress(const std::vector<uint8_t>& aBytes);
};
