// The error of the form resource format, shared by the form reader, the form writer and
// the lists of components a higher layer keeps in the same format (ComponentList.h).
// FormReader.h includes it; a host never needs to name this header itself.
#pragma once

#include <stdexcept>
#include <string>

namespace platform {

class EFormResourceError : public std::runtime_error {
 public:
  // Message is the full text; the other values are the parts it was made of (empty or 0
  // when they do not apply).
  EFormResourceError(const std::string& Message, std::string ObjectName, std::string PropertyName,
                     int Line = 0, int Column = 0);
  const std::string& ObjectName() const { return FObjectName; }
  // For a font's members, "Font.Height".
  const std::string& PropertyName() const { return FPropertyName; }
  // 1-based; 0 when the error names an object instead.
  int Line() const { return FLine; }
  // 1-based, in characters (UTF-8 code points) from the start of the line.
  int Column() const { return FColumn; }

 private:
  std::string FObjectName;
  std::string FPropertyName;
  int FLine;
  int FColumn;
};

}  // namespace platform
