// The properties of form resources by name: what the form reader sets and the form
// writer writes, and how a higher layer adds those of its own classes, typed as the
// platform's own are (components/kxElementStore.h registers the elements').
//
//   RegisterBooleanProperty<TMyShape>(
//       "Rounded", [](const TMyShape& S) { return S.Rounded(); },
//       [](TMyShape& S, bool V) { S.SetRounded(V); });
//
// A property applies to objects of its class and of the classes derived from it. For
// one name, the first registration whose class fits an object is used, the platform's
// own coming first: a registration never changes how a property the platform knows
// reads or writes, so new properties take new names. The writer writes properties in
// the order they were registered. The user-interface thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "platform/Classes.h"
#include "platform/Types.h"

namespace platform {

// How a value is written in a resource.
enum class TPropertyType : uint8_t {
  Integer,     // a 32-bit integer
  Positive,    // an integer above 0
  Boolean,     // true or false
  String,      // a string of UTF-8
  Colour,      // a colour name ("clRed") or number (0x00BBGGRR, system colours 0xFF0000nn)
  Identifier,  // one of Names
  Set,         // an array of Names, each giving bit (1 << its value); values 0 to 31
};

// A name of an identifier's value or of a set's member.
struct TPropertyName {
  const char* Name;
  int32_t Value;
};

// A value between a property and the format: Integer, Positive, Colour (its 32 bits),
// Identifier (its value) and Set (its bits) as int64_t, Boolean as bool, String as
// std::string.
using TPropertyValue = std::variant<int64_t, bool, std::string>;

struct TPropertyDefinition {
  std::string Name;
  TPropertyType Type = TPropertyType::Integer;
  std::vector<TPropertyName> Names;  // Identifier and Set only
  // Whether the property belongs to an object.
  std::function<bool(const TComponent&)> Applies;
  std::function<TPropertyValue(const TComponent&)> Get;
  // Receives a value of the property's type, checked as the type says. An exception it
  // throws becomes a fault naming the object and the property.
  std::function<void(TComponent&, const TPropertyValue&)> Set;
};

// Throws std::invalid_argument for an empty name, a missing accessor or class test, an
// Identifier or Set without names, or a Set member outside 0 to 31.
void RegisterProperty(TPropertyDefinition Definition);

// --- typed registration for a class T ---

namespace property_detail {
template <class T>
bool Applies(const TComponent& C) {
  return dynamic_cast<const T*>(&C) != nullptr;
}
template <class T, class V, class Out>
TPropertyDefinition Define(const std::string& Name, TPropertyType Type, std::vector<TPropertyName> Names,
                           std::function<V(const T&)> Get, std::function<void(T&, V)> Set) {
  TPropertyDefinition D;
  D.Name = Name;
  D.Type = Type;
  D.Names = std::move(Names);
  D.Applies = &Applies<T>;
  if (Get)
    D.Get = [Get](const TComponent& C) -> TPropertyValue {
      return TPropertyValue(static_cast<Out>(Get(static_cast<const T&>(C))));
    };
  if (Set)
    D.Set = [Set](TComponent& C, const TPropertyValue& Value) {
      Set(static_cast<T&>(C), static_cast<V>(std::get<Out>(Value)));
    };
  return D;
}
}  // namespace property_detail

template <class T>
void RegisterIntegerProperty(const std::string& Name, std::function<int32_t(const T&)> Get,
                             std::function<void(T&, int32_t)> Set) {
  RegisterProperty(property_detail::Define<T, int32_t, int64_t>(Name, TPropertyType::Integer, {}, Get, Set));
}
template <class T>
void RegisterPositiveProperty(const std::string& Name, std::function<int32_t(const T&)> Get,
                              std::function<void(T&, int32_t)> Set) {
  RegisterProperty(property_detail::Define<T, int32_t, int64_t>(Name, TPropertyType::Positive, {}, Get, Set));
}
template <class T>
void RegisterBooleanProperty(const std::string& Name, std::function<bool(const T&)> Get,
                             std::function<void(T&, bool)> Set) {
  RegisterProperty(property_detail::Define<T, bool, bool>(Name, TPropertyType::Boolean, {}, Get, Set));
}
template <class T>
void RegisterStringProperty(const std::string& Name, std::function<std::string(const T&)> Get,
                            std::function<void(T&, std::string)> Set) {
  RegisterProperty(property_detail::Define<T, std::string, std::string>(Name, TPropertyType::String, {}, Get, Set));
}
template <class T>
void RegisterColourProperty(const std::string& Name, std::function<TColor(const T&)> Get,
                            std::function<void(T&, TColor)> Set) {
  RegisterProperty(property_detail::Define<T, TColor, int64_t>(Name, TPropertyType::Colour, {}, Get, Set));
}
// E is the enumeration; Names gives each value its name.
template <class T, class E>
void RegisterIdentifierProperty(const std::string& Name, std::vector<TPropertyName> Names,
                                std::function<E(const T&)> Get, std::function<void(T&, E)> Set) {
  RegisterProperty(
      property_detail::Define<T, E, int64_t>(Name, TPropertyType::Identifier, std::move(Names), Get, Set));
}
template <class T>
void RegisterSetProperty(const std::string& Name, std::vector<TPropertyName> Names,
                         std::function<uint32_t(const T&)> Get, std::function<void(T&, uint32_t)> Set) {
  RegisterProperty(
      property_detail::Define<T, uint32_t, int64_t>(Name, TPropertyType::Set, std::move(Names), Get, Set));
}

}  // namespace platform
