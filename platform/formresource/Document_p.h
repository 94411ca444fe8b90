// The document of a form resource: the JSON text parsed with its faults located by line
// and column (numbers too large for a double kept, a key twice refused, nesting
// bounded), how messages show values and name entries, and where a place in the
// document lies as messages name it.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace platform::formresource {

// Keeps document order, so properties apply in the order they are written.
using Json = nlohmann::ordered_json;

// Deeper documents are refused before they can exhaust the reader's recursion.
inline constexpr size_t kMaxNesting = 200;

// A number too large for a double has no JSON value, and nlohmann stops at it. The
// document keeps it as a binary value holding its text, which JSON text cannot
// otherwise produce; the reader then refuses it where it reads it, as it refuses any
// other number out of range.
inline bool IsHugeNumber(const Json& J) { return J.is_binary(); }
std::string HugeNumberText(const Json& J);

// The type messages name: a huge number is a number.
const char* TypeName(const Json& J);
// A value as messages show it: compact JSON, cut to 40 characters.
std::string Shown(const Json& J);
std::string Quoted(const std::string& S);

// How messages name an entry (the root or an element of a "children" array): by its
// "name", or, when it has none, by where it is ("the root object", "child 0 of Panel1").
std::string EntryLabel(const Json& Entry, const std::string& Where);
std::string ChildWhere(size_t Index, const std::string& ContainerLabel);

// One step of a path from the root: a key, or an array index.
struct TStep {
  bool IsIndex;
  std::string Key;
  size_t Index;
};
using TPath = std::vector<TStep>;

// The object and the property path a message names for Key of the object at Where.
using TLocator = std::function<std::pair<std::string, std::string>(const Json& Root, const TPath& Where,
                                                                    const std::string& Key)>;

// The form resource's locator: the entry (the root or an element of a "children"
// array) innermost on the path Where, named as the reader names it, with the property
// path to Key when Where lies inside its "properties".
std::pair<std::string, std::string> LocateInDocument(const Json& Root, const TPath& Where, const std::string& Key);

// The document of Text. A fault of the text (syntax, nesting, a key twice) is an
// EFormResourceError: by line and column, or, for a key twice, naming the object and
// property as Locate finds them. Source names the text in messages.
Json Parse(std::string_view Text, const std::string& Source, const TLocator& Locate = &LocateInDocument);

}  // namespace platform::formresource
