// The designer's file: reading a drawing's text whole, and writing it so that a failed
// save never leaves a half-written file where the last good one was.
#pragma once

#include <cstddef>
#include <string>

namespace designer {

// Drawings larger than this are refused as not a drawing (a few thousand elements fit
// in well under a megabyte).
inline constexpr std::size_t kMaxDrawingBytes = 16u * 1024u * 1024u;

// The whole text of the file at Path. Throws std::runtime_error naming the path and the
// system's reason when it cannot be read, or when it is larger than kMaxDrawingBytes.
std::string ReadDrawingFile(const std::string& Path);

// Writes Text to a temporary file beside Path, flushes it, and only then puts it in
// Path's place. Throws std::runtime_error naming the path and the reason; the file at
// Path is then as it was.
void WriteDrawingFile(const std::string& Path, const std::string& Text);

}  // namespace designer
