#include "platform/backends/headless/PngWriter_p.h"

#include <array>
#include <cstdio>

#ifdef _WIN32
#include <windows.h>
#endif

namespace platform::png {

namespace {

const std::array<uint32_t, 256>& CrcTable() {
  static const std::array<uint32_t, 256> T = [] {
    std::array<uint32_t, 256> R{};
    for (uint32_t N = 0; N < 256; ++N) {
      uint32_t C = N;
      for (int K = 0; K < 8; ++K) C = (C & 1) ? 0xEDB88320u ^ (C >> 1) : C >> 1;
      R[N] = C;
    }
    return R;
  }();
  return T;
}

void Put32(std::vector<uint8_t>& Out, uint32_t V) {
  for (int S = 24; S >= 0; S -= 8) Out.push_back(static_cast<uint8_t>(V >> S));
}

// A chunk: length, type, data, CRC of type and data.
void Chunk(std::vector<uint8_t>& Out, const char (&Type)[5], const uint8_t* Data, size_t N) {
  Put32(Out, static_cast<uint32_t>(N));
  const size_t At = Out.size();
  Out.insert(Out.end(), Type, Type + 4);
  Out.insert(Out.end(), Data, Data + N);
  Put32(Out, Crc32(Out.data() + At, N + 4));
}

}  // namespace

uint32_t Crc32(const uint8_t* Data, size_t N, uint32_t Crc) {
  const std::array<uint32_t, 256>& T = CrcTable();
  uint32_t C = Crc ^ 0xFFFFFFFFu;
  for (size_t I = 0; I < N; ++I) C = T[(C ^ Data[I]) & 0xFF] ^ (C >> 8);
  return C ^ 0xFFFFFFFFu;
}

uint32_t Adler32(const uint8_t* Data, size_t N, uint32_t Adler) {
  constexpr uint32_t kMod = 65521;
  uint32_t A = Adler & 0xFFFF, B = Adler >> 16;
  while (N) {
    // 5552 bytes is the most that cannot overflow 32 bits before the reduction.
    const size_t Run = N < 5552 ? N : 5552;
    for (size_t I = 0; I < Run; ++I) {
      A += Data[I];
      B += A;
    }
    A %= kMod;
    B %= kMod;
    Data += Run;
    N -= Run;
  }
  return (B << 16) | A;
}

std::vector<uint8_t> Encode(const uint32_t* Pixels, int32_t W, int32_t H, size_t Stride) {
  if (W <= 0 || H <= 0) return {};
  // The raw image: each row a filter byte (0, none) and its RGB triples.
  const size_t RowBytes = 1 + 3 * size_t(W);
  std::vector<uint8_t> Raw;
  Raw.reserve(RowBytes * size_t(H));
  for (int32_t Y = 0; Y < H; ++Y) {
    Raw.push_back(0);
    const uint32_t* Row = Pixels + size_t(Y) * Stride;
    for (int32_t X = 0; X < W; ++X) {
      Raw.push_back(static_cast<uint8_t>(Row[X] >> 16));
      Raw.push_back(static_cast<uint8_t>(Row[X] >> 8));
      Raw.push_back(static_cast<uint8_t>(Row[X]));
    }
  }
  // The zlib stream: header (deflate, 32K window, no dictionary, check bits), stored
  // blocks of at most 65535 bytes, the Adler-32 of the raw data.
  std::vector<uint8_t> Z{0x78, 0x01};
  Z.reserve(Raw.size() + Raw.size() / 65535 * 5 + 16);
  size_t At = 0;
  do {
    const size_t N = Raw.size() - At < 65535 ? Raw.size() - At : 65535;
    const bool Last = At + N == Raw.size();
    Z.push_back(Last ? 1 : 0);
    Z.push_back(static_cast<uint8_t>(N));
    Z.push_back(static_cast<uint8_t>(N >> 8));
    Z.push_back(static_cast<uint8_t>(~N));
    Z.push_back(static_cast<uint8_t>(~N >> 8));
    Z.insert(Z.end(), Raw.begin() + ptrdiff_t(At), Raw.begin() + ptrdiff_t(At + N));
    At += N;
  } while (At < Raw.size());
  Put32(Z, Adler32(Raw.data(), Raw.size()));

  std::vector<uint8_t> Out{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<uint8_t> Header;
  Put32(Header, uint32_t(W));
  Put32(Header, uint32_t(H));
  Header.insert(Header.end(), {8, 2, 0, 0, 0});  // 8 bits, RGB, deflate, no filter set, no interlace
  Chunk(Out, "IHDR", Header.data(), Header.size());
  // The data in chunks of a mebibyte, as readers like them.
  constexpr size_t kChunk = size_t{1} << 20;
  for (size_t I = 0; I < Z.size(); I += kChunk) Chunk(Out, "IDAT", Z.data() + I, Z.size() - I < kChunk ? Z.size() - I : kChunk);
  Chunk(Out, "IEND", nullptr, 0);
  return Out;
}

bool Write(const std::string& Path, const uint32_t* Pixels, int32_t W, int32_t H, size_t Stride) {
  const std::vector<uint8_t> File = Encode(Pixels, W, H, Stride);
  if (File.empty()) return false;
#ifdef _WIN32
  // The path is UTF-8; the C library's narrow names are the ANSI code page's.
  const int N = MultiByteToWideChar(CP_UTF8, 0, Path.c_str(), -1, nullptr, 0);
  std::wstring Wide(size_t(N > 0 ? N : 1), L'\0');
  if (N > 0) MultiByteToWideChar(CP_UTF8, 0, Path.c_str(), -1, Wide.data(), N);
  FILE* F = _wfopen(Wide.c_str(), L"wb");
#else
  FILE* F = std::fopen(Path.c_str(), "wb");
#endif
  if (!F) return false;
  const bool Ok = std::fwrite(File.data(), 1, File.size(), F) == File.size();
  return std::fclose(F) == 0 && Ok;
}

}  // namespace platform::png
