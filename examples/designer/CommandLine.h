// The designer's command line as UTF-8, on every system.
#pragma once

#include <string>
#include <vector>

namespace designer {

// The program's arguments, argv[0] first, each UTF-8. On Windows they come from the
// system's UTF-16 command line: main's argv holds them in the ANSI code page, where
// whatever the code page cannot hold is "?". Elsewhere argv as it is.
std::vector<std::string> CommandLineArguments(int argc, char** argv);

#ifdef _WIN32
// The arguments of a UTF-16 command line, split as the system splits any program's
// (CommandLineToArgvW), each UTF-8. Empty when it cannot be split.
std::vector<std::string> SplitCommandLine(const wchar_t* CommandLine);
#endif

}  // namespace designer
