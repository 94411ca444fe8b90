#include "DrawingFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <system_error>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <io.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace designer {

namespace {

[[noreturn]] void Fail(const std::string& Path, const std::string& What, int Error) {
  throw std::runtime_error(What + " " + Path + ": " + std::strerror(Error));
}

struct TFileCloser {
  void operator()(std::FILE* F) const { std::fclose(F); }
};
using TFile = std::unique_ptr<std::FILE, TFileCloser>;

// Binary modes only ("rb", "wb").
TFile Open(const std::string& Path, const char* Mode) {
#ifdef _WIN32
  const wchar_t WideMode[] = {static_cast<wchar_t>(Mode[0]), static_cast<wchar_t>(Mode[1]), L'\0'};
  return TFile(_wfopen(DrawingPath(Path).c_str(), WideMode));
#else
  return TFile(std::fopen(Path.c_str(), Mode));
#endif
}

void RemoveQuietly(const std::string& Path) {
  std::error_code Ignored;
  std::filesystem::remove(DrawingPath(Path), Ignored);
}

}  // namespace

std::filesystem::path DrawingPath(const std::string& Path) {
  return std::filesystem::path(std::u8string(Path.begin(), Path.end()));
}

std::string DrawingFileName(const std::string& Path) {
  const std::u8string Name = DrawingPath(Path).filename().u8string();
  return std::string(Name.begin(), Name.end());
}

bool DrawingFileExists(const std::string& Path) {
  std::error_code Error;
  return std::filesystem::exists(DrawingPath(Path), Error);
}

std::string ReadDrawingFile(const std::string& Path) {
  TFile F = Open(Path, "rb");
  if (!F) Fail(Path, "cannot open", errno);
  std::string Text;
  char Buffer[65536];
  for (;;) {
    const std::size_t N = std::fread(Buffer, 1, sizeof Buffer, F.get());
    if (N == 0) break;
    if (Text.size() + N > kMaxDrawingBytes)
      throw std::runtime_error("cannot open " + Path + ": larger than " + std::to_string(kMaxDrawingBytes >> 20) +
                               " MB, not a drawing");
    Text.append(Buffer, N);
  }
  if (std::ferror(F.get())) Fail(Path, "cannot read", errno);
  return Text;
}

namespace {

bool SyncToDisk(std::FILE* F) {
#ifdef _WIN32
  return _commit(_fileno(F)) == 0;
#else
  return fsync(fileno(F)) == 0;
#endif
}

}  // namespace

void WriteDrawingFile(const std::string& Path, const std::string& Text) {
  // Beside the target, so that the rename stays on one file system and is atomic.
  const std::string Temporary = Path + ".saving";
  {
    TFile F = Open(Temporary, "wb");
    if (!F) Fail(Path, "cannot save", errno);
    // On the disk before the rename puts it in the last file's place, so that a power
    // cut leaves the one or the other whole.
    const bool Written = std::fwrite(Text.data(), 1, Text.size(), F.get()) == Text.size() &&
                         std::fflush(F.get()) == 0 && SyncToDisk(F.get());
    const int Error = errno;
    if (!Written) {
      F.reset();
      RemoveQuietly(Temporary);
      Fail(Path, "cannot save", Error);
    }
    if (std::fclose(F.release()) != 0) {
      const int CloseError = errno;
      RemoveQuietly(Temporary);
      Fail(Path, "cannot save", CloseError);
    }
  }
#ifdef _WIN32
  // Said outright rather than left to the library: the rename replaces the file there,
  // and is on the disk when it returns.
  if (!MoveFileExW(DrawingPath(Temporary).c_str(), DrawingPath(Path).c_str(),
                   MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    const unsigned long Error = GetLastError();
    RemoveQuietly(Temporary);
    throw std::runtime_error("cannot save " + Path + ": Windows error " + std::to_string(Error));
  }
#else
  std::error_code Error;
  std::filesystem::rename(Temporary, Path, Error);
  if (Error) {
    RemoveQuietly(Temporary);
    throw std::runtime_error("cannot save " + Path + ": " + Error.message());
  }
#endif
}

}  // namespace designer
