/*
 * Scans a name table from its start in either direction, so the first match wins; a miss gives
 * nullopt or null, and an empty table lists as an empty string.
 */
#include "platform/formresource/Identifiers_p.h"

namespace platform::formresource {

std::optional<int32_t> FindIdent(std::span<const TIdent> Table, const std::string& Name) {
  for (const TIdent& I : Table)
    if (Name == I.Name) return I.Value;
  return std::nullopt;
}

const char* IdentName(std::span<const TIdent> Table, int32_t Value) {
  for (const TIdent& I : Table)
    if (I.Value == Value) return I.Name;
  return nullptr;
}

std::string IdentList(std::span<const TIdent> Table) {
  std::string S;
  for (const TIdent& I : Table) {
    if (!S.empty()) S += ", ";
    S += I.Name;
  }
  return S;
}

}  // namespace platform::formresource
