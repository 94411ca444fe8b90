// The property table of form resources: every property by name, with the typed read of
// its value (TValue) and the value the writer writes. The reader reaches it through a
// small context (TValueContext) for its faults and its published methods.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <utility>

#include "platform/Classes.h"
#include "platform/FormResourceError.h"
#include "platform/Graphics.h"
#include "platform/Types.h"
#include "platform/formresource/Document_p.h"
#include "platform/formresource/Identifiers_p.h"

namespace platform::formresource {

class TValue;

// What a typed value asks of the one reading it.
class TValueContext {
 public:
  // The fault of the property Property of Object (Property empty: of the object).
  virtual EFormResourceError Fault(const std::string& Object, const std::string& Property,
                                   const std::string& What) const = 0;
  [[noreturn]] void Fail(const std::string& Object, const std::string& Property, const std::string& What) const {
    throw Fault(Object, Property, What);
  }
  // The published method named by V; fails through V when there is none.
  virtual TNotifyEvent FindMethod(const TValue& V) const = 0;

 protected:
  ~TValueContext() = default;
};

// One property value with the names that locate it, for typed reads and their errors.
class TValue {
 public:
  TValue(const TValueContext& Context, const Json& V, const std::string& Object, std::string Property)
      : FContext(Context), FJson(V), FObject(Object), FProperty(std::move(Property)) {}

  [[noreturn]] void Fail(const std::string& What) const { FContext.Fail(FObject, FProperty, What); }

  int32_t Int32() const { return static_cast<int32_t>(Integer(INT32_MIN, INT32_MAX, "an integer")); }
  int32_t Positive() const {
    const int32_t V = Int32();
    if (V <= 0) Fail("must be positive, got " + std::to_string(V));
    return V;
  }
  bool Bool() const {
    if (!FJson.is_boolean()) WrongType("true or false");
    return FJson.get<bool>();
  }
  const std::string& String() const {
    if (!FJson.is_string()) WrongType("a string");
    return FJson.get_ref<const std::string&>();
  }
  template <class E>
  E Ident(std::span<const TIdent> Table) const {
    if (!FJson.is_string()) WrongType("one of " + IdentList(Table));
    const auto V = FindIdent(Table, String());
    if (!V) Fail("unknown value " + Quoted(String()) + "; expected one of " + IdentList(Table));
    return static_cast<E>(*V);
  }
  // A set: an array of identifiers, each giving bit (1 << value).
  uint32_t Set(std::span<const TIdent> Table) const {
    if (!FJson.is_array()) WrongType("an array of " + IdentList(Table));
    uint32_t Bits = 0;
    for (const Json& Item : FJson) {
      if (!Item.is_string()) Fail(std::string("set members are identifiers, got ") + TypeName(Item));
      const auto V = FindIdent(Table, Item.get_ref<const std::string&>());
      if (!V)
        Fail("unknown set member " + Quoted(Item.get<std::string>()) + "; expected " + IdentList(Table));
      Bits |= 1u << static_cast<unsigned>(*V);
    }
    return Bits;
  }
  TColor Color() const {
    if (FJson.is_string()) {
      const auto V = FindIdent(kColors, String());
      if (!V) Fail("unknown colour " + Quoted(String()));
      return *V;
    }
    // 0x00BBGGRR and system colours 0xFF0000nn, written signed or unsigned.
    const int64_t V = Integer(INT32_MIN, UINT32_MAX, "a colour name or number");
    return static_cast<TColor>(static_cast<uint32_t>(V));
  }
  TFontCharset Charset() const {
    if (FJson.is_string()) return Ident<TFontCharset>(kCharsets);
    return static_cast<TFontCharset>(Integer(0, 255, "an integer"));
  }
  // A published method of the form, named by the value.
  TNotifyEvent Method() const { return FContext.FindMethod(*this); }

  const Json& Raw() const { return FJson; }
  const std::string& Object() const { return FObject; }
  const std::string& Property() const { return FProperty; }
  TValue Member(const std::string& Name, const Json& V) const {
    return TValue(FContext, V, FObject, FProperty + "." + Name);
  }

 private:
  // A number in [Lo, Hi] written as an integer. Outside the range a number is out of
  // range however it is written (2147483648, 1e10, 1e400); inside it, one with a
  // fraction or an exponent is of the wrong type, as anything else is.
  int64_t Integer(int64_t Lo, int64_t Hi, const char* Expected) const {
    if (IsHugeNumber(FJson)) OutOfRange();
    if (FJson.is_number_float()) {
      const double D = FJson.get<double>();
      if (D < static_cast<double>(Lo) || D > static_cast<double>(Hi)) OutOfRange();
      WrongType(Expected);
    }
    if (!FJson.is_number_integer()) WrongType(Expected);
    if (FJson.is_number_unsigned() && FJson.get<uint64_t>() > static_cast<uint64_t>(Hi)) OutOfRange();
    const auto V = FJson.get<int64_t>();
    if (V < Lo || V > Hi) OutOfRange();
    return V;
  }
  [[noreturn]] void WrongType(const std::string& Expected) const {
    Fail("expected " + Expected + ", got " + TypeName(FJson) + " " + Shown(FJson));
  }
  [[noreturn]] void OutOfRange() const { Fail("value " + Shown(FJson) + " is out of range"); }

  const TValueContext& FContext;
  const Json& FJson;
  const std::string& FObject;
  std::string FProperty;
};

// An event as the reader binds it: the published method with its name, so that the
// writer can name it again. Events set in code carry no name and are not written.
struct TBoundMethod {
  std::string Name;
  TNotifyEvent Method;
  void operator()(TObject* Sender) const { Method(Sender); }
};

// A value the format cannot hold, thrown by a property's writer; the message tells why.
struct TUnwritable {
  std::string What;
};

struct TProperty {
  std::function<bool(const TComponent&)> Applies;
  std::function<void(TComponent&, const TValue&)> Set;
  // The value to write, or nothing to leave the property out; null for a property
  // derived from others (ClientWidth), which is never written.
  std::function<std::optional<Json>(const TComponent&)> Get;
};

// The property Name of C (the first registered whose class fits), or null.
const TProperty* FindProperty(const std::string& Name, const TComponent& C);

// Sets the property Property of C (messages name it Object) from Value. Every fault is
// thrown through Context, naming the object and the property.
void SetProperty(const TValueContext& Context, TComponent* C, const std::string& Object, const std::string& Property,
                 const Json& Value);

// The written properties of C, in the order they were registered. A value that cannot
// be written is an EFormResourceError "<Source>: <Object>.<property>: ...".
Json WriteProperties(const TComponent& C, const std::string& Object, const std::string& Source);

}  // namespace platform::formresource
