// A PNG writer of our own (internal to the headless backend), for where there is no
// Cairo to write one: 8-bit RGB, every row unfiltered, the image data in stored
// (uncompressed) deflate blocks. Larger files than a compressor's, and just as exact.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform::png {

// CRC-32 of the PNG chunks (and zip), continuing from Crc.
uint32_t Crc32(const uint8_t* Data, size_t N, uint32_t Crc = 0);
// Adler-32 of the zlib stream, continuing from Adler.
uint32_t Adler32(const uint8_t* Data, size_t N, uint32_t Adler = 1);

// The PNG file of W by H pixels 0x00RRGGBB, rows Stride pixels apart (the high byte of
// each pixel is ignored). Empty when W or H is not positive.
std::vector<uint8_t> Encode(const uint32_t* Pixels, int32_t W, int32_t H, size_t Stride);

// Writes that file to Path (UTF-8); false when it cannot be written whole.
bool Write(const std::string& Path, const uint32_t* Pixels, int32_t W, int32_t H, size_t Stride);

}  // namespace platform::png
