// The designer's file: reading a drawing's text whole, and writing it so that a failed
// save never leaves a half-written file where the last good one was.
//
// Paths are UTF-8 on every system. On Windows the C library's and std::filesystem's
// narrow names are the ANSI code page's instead, which would give the file another name
// on disk (or none: what the code page cannot hold becomes "?"); these functions take
// the names as UTF-8 there too.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

namespace designer {

// Drawings larger than this are refused as not a drawing (a few thousand elements fit
// in well under a megabyte).
inline constexpr std::size_t kMaxDrawingBytes = 16u * 1024u * 1024u;

// The file system's path for the UTF-8 path Path.
std::filesystem::path DrawingPath(const std::string& Path);
// The last part of Path (UTF-8), its name without the folders.
std::string DrawingFileName(const std::string& Path);
// Whether something exists at Path; false also when that cannot be told.
bool DrawingFileExists(const std::string& Path);

// The whole text of the file at Path. Throws std::runtime_error naming the path and the
// system's reason when it cannot be read, or when it is larger than kMaxDrawingBytes.
std::string ReadDrawingFile(const std::string& Path);

// Writes Text to a temporary file beside Path, flushes it, and only then puts it in
// Path's place, replacing the file there. Throws std::runtime_error naming the path and
// the reason; the file at Path is then as it was.
void WriteDrawingFile(const std::string& Path, const std::string& Text);

}  // namespace designer
