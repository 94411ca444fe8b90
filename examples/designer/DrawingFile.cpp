#include "DrawingFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <system_error>

namespace designer {

namespace {

[[noreturn]] void Fail(const std::string& Path, const std::string& What, int Error) {
  throw std::runtime_error(What + " " + Path + ": " + std::strerror(Error));
}

struct TFileCloser {
  void operator()(std::FILE* F) const { std::fclose(F); }
};
using TFile = std::unique_ptr<std::FILE, TFileCloser>;

}  // namespace

std::string ReadDrawingFile(const std::string& Path) {
  TFile F(std::fopen(Path.c_str(), "rb"));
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

void WriteDrawingFile(const std::string& Path, const std::string& Text) {
  // Beside the target, so that the rename stays on one file system and is atomic.
  const std::string Temporary = Path + ".saving";
  {
    TFile F(std::fopen(Temporary.c_str(), "wb"));
    if (!F) Fail(Path, "cannot save", errno);
    const bool Written = std::fwrite(Text.data(), 1, Text.size(), F.get()) == Text.size() &&
                         std::fflush(F.get()) == 0;
    const int Error = errno;
    if (!Written) {
      F.reset();
      std::remove(Temporary.c_str());
      Fail(Path, "cannot save", Error);
    }
    if (std::fclose(F.release()) != 0) {
      const int CloseError = errno;
      std::remove(Temporary.c_str());
      Fail(Path, "cannot save", CloseError);
    }
  }
  std::error_code Error;
  std::filesystem::rename(Temporary, Path, Error);
  if (Error) {
    std::remove(Temporary.c_str());
    throw std::runtime_error("cannot save " + Path + ": " + Error.message());
  }
}

}  // namespace designer
