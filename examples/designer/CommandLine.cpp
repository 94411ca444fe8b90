#include "CommandLine.h"

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#include <shellapi.h>
#endif

namespace designer {

#ifdef _WIN32

namespace {

std::string Utf8(const wchar_t* W) {
  const int N = WideCharToMultiByte(CP_UTF8, 0, W, -1, nullptr, 0, nullptr, nullptr);
  if (N <= 1) return std::string();
  std::string S(static_cast<size_t>(N), '\0');
  WideCharToMultiByte(CP_UTF8, 0, W, -1, S.data(), N, nullptr, nullptr);
  S.pop_back();  // the terminator
  return S;
}

}  // namespace

std::vector<std::string> SplitCommandLine(const wchar_t* CommandLine) {
  int Count = 0;
  wchar_t** Words = CommandLineToArgvW(CommandLine, &Count);
  if (!Words) return {};
  std::vector<std::string> Out;
  for (int I = 0; I < Count; ++I) Out.push_back(Utf8(Words[I]));
  LocalFree(Words);
  return Out;
}

std::vector<std::string> CommandLineArguments(int argc, char** argv) {
  std::vector<std::string> Out = SplitCommandLine(GetCommandLineW());
  // The C runtime's split and the system's agree on the count; should they not, the
  // narrow ones are at least the ones main was given.
  if (static_cast<int>(Out.size()) == argc) return Out;
  return std::vector<std::string>(argv, argv + argc);
}

#else

std::vector<std::string> CommandLineArguments(int argc, char** argv) {
  return std::vector<std::string>(argv, argv + argc);
}

#endif

}  // namespace designer
