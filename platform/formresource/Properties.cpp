// Sections: values as the writer writes them; the font; the table of the platform's
// properties; registration from higher layers (FormProperties.h); setting and writing.
#include "platform/formresource/Properties_p.h"

#include <algorithm>
#include <climits>
#include <map>
#include <memory>
#include <stdexcept>
#include <vector>

#include "platform/Dialogs.h"
#include "platform/ExtCtrls.h"
#include "platform/FormProperties.h"
#include "platform/FormResourceError.h"
#include "platform/Forms.h"
#include "platform/StdCtrls.h"

namespace platform::formresource {

namespace {

// ---------------------------------------------------------------- values written

Json PositiveJson(int64_t V) {
  // Mirrors TValue::Positive, which refuses zero and below: a value written regardless would make
  // a resource that fails when it is read back.
  if (V <= 0) throw TUnwritable{"value " + std::to_string(V) + " cannot be written: it must be positive"};
  return Json(V);
}

// The library checks UTF-8 when it serialises, not when a string becomes a value. The dump is made
// only for that check, so that the fault surfaces here, where WriteProperties can still name the
// property.
Json StringJson(const std::string& S) {
  try {
    (void)Json(S).dump();
  } catch (const nlohmann::json::exception&) {
    throw TUnwritable{"the text is not valid UTF-8"};
  }
  return Json(S);
}

Json IdentJson(std::span<const TIdent> Table, int32_t V) {
  if (const char* Name = IdentName(Table, V)) return Json(Name);
  throw TUnwritable{"value " + std::to_string(V) + " has no name; the names are " + IdentList(Table)};
}

// Bit numbers become names, in the order of the table. With names for 0 and 2, Bits 5 gives both
// names; Bits 13 leaves 8 over and throws. Each table value must lie in 0 to 31, or the shift is
// undefined.
Json SetJson(std::span<const TIdent> Table, uint32_t Bits) {
  Json A = Json::array();
  for (const TIdent& I : Table) {
    const uint32_t Bit = 1u << static_cast<unsigned>(I.Value);
    if ((Bits & Bit) == 0) continue;
    A.push_back(I.Name);
    // A bit is cleared once named, so a second name for the same value adds nothing, and what is
    // left after the loop is exactly the bits without a name.
    Bits &= ~Bit;
  }
  if (Bits != 0) throw TUnwritable{"bits " + std::to_string(Bits) + " are no member of " + IdentList(Table)};
  return A;
}

// A name where the colour has one, else its 32 bits unsigned (0xFF0000nn for system
// colours), as resources write them.
Json ColourJson(TColor C) {
  if (const char* Name = IdentName(kColors, C)) return Json(Name);
  return Json(static_cast<uint32_t>(C));
}

Json CharsetJson(TFontCharset C) {
  if (const char* Name = IdentName(kCharsets, C)) return Json(Name);
  return Json(static_cast<unsigned>(C));
}

std::optional<Json> EventJson(const TNotifyEvent& E) {
  if (const auto* B = E.target<TBoundMethod>()) return Json(B->Name);
  return std::nullopt;
}

// ---------------------------------------------------------------- the font

void ReadFont(TFont& Font, const TValue& V) {
  // Tested before the loop because items() also walks an array, giving the index as the name; the
  // fault would then speak of a member "0".
  if (!V.Raw().is_object()) V.Fail(std::string("expected an object, got ") + TypeName(V.Raw()));
  // Members are applied as they are met: a fault in a later one leaves the earlier ones set, and
  // members not mentioned keep the font's present value.
  for (const auto& [Name, Item] : V.Raw().items()) {
    const TValue M = V.Member(Name, Item);
    if (Name == "Charset")
      Font.SetCharset(M.Charset());
    else if (Name == "Color")
      Font.SetColor(M.Color());
    else if (Name == "Height")
      Font.SetHeight(M.Int32());
    else if (Name == "Size")
      Font.SetSize(M.Int32());
    else if (Name == "Name")
      Font.SetName(M.String());
    else if (Name == "Style")
      Font.SetStyle(static_cast<TFontStyles>(M.Set(kFontStyles)));
    else
      M.Fail("unknown font property");
  }
}

// Size is Height in points: the height says it all.
Json FontJson(const TFont& Font) {
  Json J = Json::object();
  J["Charset"] = CharsetJson(Font.Charset());
  J["Color"] = ColourJson(Font.Color());
  J["Height"] = Font.Height();
  try {
    J["Name"] = StringJson(Font.Name());
    J["Style"] = SetJson(kFontStyles, Font.Style());
  } catch (const TUnwritable& U) {
    // The right side of an assignment is evaluated first, so a StringJson that throws leaves no
    // Name in J; if Name is there, the fault came from Style. WriteProperties then puts the object
    // and the property in front.
    throw TUnwritable{(J.contains("Name") ? "Style: " : "Name: ") + U.What};
  }
  return J;
}

// ---------------------------------------------------------------- size limits

constexpr std::pair<const char*, void (TSizeConstraints::*)(int32_t)> kLimitSetters[] = {
    {"MinWidth", &TSizeConstraints::SetMinWidth}, {"MinHeight", &TSizeConstraints::SetMinHeight},
    {"MaxWidth", &TSizeConstraints::SetMaxWidth}, {"MaxHeight", &TSizeConstraints::SetMaxHeight}};

void ReadConstraints(TSizeConstraints& C, const TValue& V) {
  if (!V.Raw().is_object()) V.Fail(std::string("expected an object, got ") + TypeName(V.Raw()));
  for (const auto& [Name, Item] : V.Raw().items()) {
    const TValue M = V.Member(Name, Item);
    const auto* It = std::find_if(std::begin(kLimitSetters), std::end(kLimitSetters),
                                  [&](const auto& S) { return Name == S.first; });
    if (It == std::end(kLimitSetters)) M.Fail("unknown constraint; expected MinWidth, MinHeight, MaxWidth or MaxHeight");
    const int32_t Limit = M.Int32();
    if (Limit < 0) M.Fail("must not be negative (0 sets no limit), got " + std::to_string(Limit));
    (C.*(It->second))(Limit);
  }
}

Json ConstraintsJson(const TSizeConstraints& C) {
  Json J = Json::object();
  J["MinWidth"] = C.MinWidth();
  J["MinHeight"] = C.MinHeight();
  J["MaxWidth"] = C.MaxWidth();
  J["MaxHeight"] = C.MaxHeight();
  return J;
}

// ---------------------------------------------------------------- the table

struct TTable {
  // A name can have several entries: Left has one for TControl and one for TColorDialog.
  // FindProperty hands out pointers into these vectors, so such a pointer must not be kept across
  // a further Add under the same name.
  std::map<std::string, std::vector<TProperty>, std::less<>> ByName;
  std::vector<std::string> Order;  // each name once, as first registered
};

// Appends, so that entries registered earlier win in FindProperty. One added later for a class
// that an earlier entry already fits is never reached.
void Add(TTable& T, const std::string& Name, TProperty P) {
  auto& Entries = T.ByName[Name];
  // The lookup has just made the vector if the name was new, so empty means a first registration;
  // the test must come before the push_back.
  if (Entries.empty()) T.Order.push_back(Name);
  Entries.push_back(std::move(P));
}

// Wraps typed functions into the untyped TProperty. T is named at each call, because a lambda
// converts to the function pointer only once T is known. A getter may return a plain Json where it
// has a value in every case.
template <class T>
void Add(TTable& M, const char* Name, void (*Set)(T&, const TValue&),
         std::function<std::optional<Json>(const T&)> Get = {}) {
  TProperty P;
  P.Applies = &property_detail::Applies<T>;
  // The cast is unchecked: it is right only for a component for which Applies returned true, which
  // FindProperty tests before it hands out the entry.
  P.Set = [Set](TComponent& C, const TValue& V) { Set(static_cast<T&>(C), V); };
  // Without this test an empty Get would be wrapped in a lambda, P.Get would no longer be null,
  // and WriteProperties would call the empty function.
  if (Get) P.Get = [Get](const TComponent& C) { return Get(static_cast<const T&>(C)); };
  Add(M, Name, std::move(P));
}

// Every property the platform knows, by name; for one name, the first entry whose
// class fits the object is used. The order is the writer's: each property after those
// whose setters change it (Color before ParentColor, Font before ParentFont), bounds
// and visibility before the alignment that places a control by them.
TTable BuiltIn() {
  TTable M;
  using V = const TValue&;
  // Controls. ClientWidth and ClientHeight are the width and height less the borders:
  // written as those.
  // Size limits first, so that the bounds after them are read as limited already. Written
  // only when some limit is set.
  Add<TControl>(M, "Constraints", [](TControl& C, V v) { ReadConstraints(C.Constraints(), v); },
                [](const TControl& C) -> std::optional<Json> {
                  if (!C.HasConstraints()) return std::nullopt;
                  return ConstraintsJson(C.Constraints());
                });
  Add<TControl>(M, "Left", [](TControl& C, V v) { C.SetLeft(v.Int32()); }, [](const TControl& C) { return Json(C.Left()); });
  Add<TControl>(M, "Top", [](TControl& C, V v) { C.SetTop(v.Int32()); }, [](const TControl& C) { return Json(C.Top()); });
  Add<TControl>(M, "Width", [](TControl& C, V v) { C.SetWidth(v.Int32()); },
                [](const TControl& C) { return Json(C.Width()); });
  Add<TControl>(M, "Height", [](TControl& C, V v) { C.SetHeight(v.Int32()); },
                [](const TControl& C) { return Json(C.Height()); });
  Add<TControl>(M, "ClientWidth", [](TControl& C, V v) { C.SetClientWidth(v.Int32()); });
  Add<TControl>(M, "ClientHeight", [](TControl& C, V v) { C.SetClientHeight(v.Int32()); });
  Add<TControl>(M, "Caption", [](TControl& C, V v) { C.SetCaption(v.String()); },
                [](const TControl& C) { return StringJson(C.Caption()); });
  Add<TControl>(M, "Color", [](TControl& C, V v) { C.SetColor(v.Color()); },
                [](const TControl& C) { return ColourJson(C.Color()); });
  Add<TControl>(M, "ParentColor", [](TControl& C, V v) { C.SetParentColor(v.Bool()); },
                [](const TControl& C) { return Json(C.ParentColor()); });
  Add<TControl>(M, "Visible", [](TControl& C, V v) { C.SetVisible(v.Bool()); },
                [](const TControl& C) { return Json(C.Visible()); });
  Add<TControl>(M, "Enabled", [](TControl& C, V v) { C.SetEnabled(v.Bool()); },
                [](const TControl& C) { return Json(C.Enabled()); });
  Add<TControl>(M, "Align", [](TControl& C, V v) { C.SetAlign(v.Ident<TAlign>(kAligns)); },
                [](const TControl& C) { return IdentJson(kAligns, static_cast<int32_t>(C.Align())); });
  Add<TControl>(M, "Tag", [](TControl& C, V v) { C.SetTag(v.Int32()); }, [](const TControl& C) { return Json(C.Tag()); });
  Add<TControl>(M, "OnClick", [](TControl& C, V v) { C.SetOnClick(v.Method()); },
                [](const TControl& C) { return EventJson(C.OnClick()); });
  Add<TControl>(M, "OnDblClick", [](TControl& C, V v) { C.SetOnDblClick(v.Method()); },
                [](const TControl& C) { return EventJson(C.OnDblClick()); });
  // Windowed controls. A font taken from the parent is the parent's to write.
  Add<TWinControl>(M, "TabOrder", [](TWinControl& C, V v) { C.SetTabOrder(v.Int32()); },
                   [](const TWinControl& C) { return Json(C.TabOrder()); });
  Add<TWinControl>(M, "TabStop", [](TWinControl& C, V v) { C.SetTabStop(v.Bool()); },
                   [](const TWinControl& C) { return Json(C.TabStop()); });
  Add<TWinControl>(M, "DoubleBuffered", [](TWinControl& C, V v) { C.SetDoubleBuffered(v.Bool()); },
                   [](const TWinControl& C) { return Json(C.DoubleBuffered()); });
  Add<TWinControl>(M, "Font", [](TWinControl& C, V v) { ReadFont(C.Font(), v); },
                   [](const TWinControl& C) -> std::optional<Json> {
                     // Both tests are needed: a control without a parent can have ParentFont set,
                     // and then there is no parent to write the font, so the effective one is
                     // written here.
                     if (C.ParentFont() && C.Parent()) return std::nullopt;
                     return FontJson(C.EffectiveFont());
                   });
  Add<TWinControl>(M, "ParentFont", [](TWinControl& C, V v) { C.SetParentFont(v.Bool()); },
                   [](const TWinControl& C) { return Json(C.ParentFont()); });
  // Forms.
  Add<TCustomForm>(
      M, "BorderIcons", [](TCustomForm& F, V v) { F.SetBorderIcons(static_cast<TBorderIcons>(v.Set(kBorderIcons))); },
      [](const TCustomForm& F) { return SetJson(kBorderIcons, F.BorderIcons()); });
  Add<TCustomForm>(
      M, "BorderStyle", [](TCustomForm& F, V v) { F.SetBorderStyle(v.Ident<TFormBorderStyle>(kBorderStyles)); },
      [](const TCustomForm& F) { return IdentJson(kBorderStyles, static_cast<int32_t>(F.BorderStyle())); });
  Add<TCustomForm>(M, "Position", [](TCustomForm& F, V v) { F.SetPosition(v.Ident<TPosition>(kPositions)); },
                   [](const TCustomForm& F) { return IdentJson(kPositions, static_cast<int32_t>(F.Position())); });
  Add<TCustomForm>(M, "Scaled", [](TCustomForm& F, V v) { F.SetScaled(v.Bool()); },
                   [](const TCustomForm& F) { return Json(F.Scaled()); });
  Add<TCustomForm>(M, "OldCreateOrder", [](TCustomForm& F, V v) { F.SetOldCreateOrder(v.Bool()); },
                   [](const TCustomForm& F) { return Json(F.OldCreateOrder()); });
  Add<TCustomForm>(M, "PixelsPerInch", [](TCustomForm& F, V v) { F.SetPixelsPerInch(v.Positive()); },
                   [](const TCustomForm& F) { return PositiveJson(F.PixelsPerInch()); });
  Add<TCustomForm>(M, "TextHeight", [](TCustomForm& F, V v) { F.SetTextHeight(v.Int32()); },
                   [](const TCustomForm& F) { return Json(F.TextHeight()); });
  Add<TCustomForm>(M, "OnCreate", [](TCustomForm& F, V v) { F.SetOnCreate(v.Method()); },
                   [](const TCustomForm& F) { return EventJson(F.OnCreate()); });
  Add<TCustomForm>(M, "OnDestroy", [](TCustomForm& F, V v) { F.SetOnDestroy(v.Method()); },
                   [](const TCustomForm& F) { return EventJson(F.OnDestroy()); });
  Add<TCustomForm>(M, "OnClose", [](TCustomForm& F, V v) { F.SetOnClose(v.Method()); },
                   [](const TCustomForm& F) { return EventJson(F.OnClose()); });
  // Panels, buttons, shapes.
  Add<TPanel>(M, "BevelOuter", [](TPanel& P, V v) { P.SetBevelOuter(v.Ident<TBevelCut>(kBevels)); },
              [](const TPanel& P) { return IdentJson(kBevels, static_cast<int32_t>(P.BevelOuter())); });
  Add<TPanel>(M, "BevelInner", [](TPanel& P, V v) { P.SetBevelInner(v.Ident<TBevelCut>(kBevels)); },
              [](const TPanel& P) { return IdentJson(kBevels, static_cast<int32_t>(P.BevelInner())); });
  Add<TPanel>(M, "BevelWidth", [](TPanel& P, V v) { P.SetBevelWidth(v.Positive()); },
              [](const TPanel& P) { return PositiveJson(P.BevelWidth()); });
  Add<TPanel>(M, "Alignment", [](TPanel& P, V v) { P.SetAlignment(v.Ident<TAlignment>(kAlignments)); },
              [](const TPanel& P) { return IdentJson(kAlignments, static_cast<int32_t>(P.Alignment())); });
  Add<TButton>(M, "Default", [](TButton& B, V v) { B.SetDefault(v.Bool()); },
               [](const TButton& B) { return Json(B.Default()); });
  Add<TShape>(M, "Shape", [](TShape& S, V v) { S.SetShape(v.Ident<TShapeType>(kShapes)); },
              [](const TShape& S) { return IdentJson(kShapes, static_cast<int32_t>(S.Shape())); });
  // Non-visual components: Left and Top are the designer's placement of the icon.
  Add<TColorDialog>(M, "Color", [](TColorDialog& D, V v) { D.SetColor(v.Color()); },
                    [](const TColorDialog& D) { return ColourJson(D.Color()); });
  // SetDesignPos takes both coordinates at once, so each setter passes the other one back as it
  // stands: with the icon at 10, 20, Left 50 gives 50, 20.
  Add<TColorDialog>(M, "Left", [](TColorDialog& D, V v) { D.SetDesignPos(v.Int32(), D.DesignTop()); },
                    [](const TColorDialog& D) { return Json(D.DesignLeft()); });
  Add<TColorDialog>(M, "Top", [](TColorDialog& D, V v) { D.SetDesignPos(D.DesignLeft(), v.Int32()); },
                    [](const TColorDialog& D) { return Json(D.DesignTop()); });
  // Color, Left and Top already had their places in Order from TControl, so a TColorDialog is
  // written Left, Top, Color, not in the order of its own three entries.
  return M;
}

// The static is filled on first use, even when that use is a registration, so the platform's
// entries precede every registered one. Nothing here locks the table: registration must not run
// while another thread reads or writes properties.
TTable& Table() {
  static TTable T = BuiltIn();
  return T;
}

// ---------------------------------------------------------------- registration

std::vector<TIdent> IdentsOf(const std::vector<TPropertyName>& Names) {
  std::vector<TIdent> T;
  // The name pointers are taken over, not the text, so the strings of a definition must live as
  // long as the table, as literals do.
  for (const TPropertyName& N : Names) T.push_back(TIdent{N.Name, N.Value});
  return T;
}

int64_t IntegerOf(const TPropertyValue& V) {
  if (const auto* I = std::get_if<int64_t>(&V)) return *I;
  throw TUnwritable{"the property's reader gave a value of another type"};
}

}  // namespace

// ---------------------------------------------------------------- setting and writing

const TProperty* FindProperty(const std::string& Name, const TComponent& C) {
  const TTable& T = Table();
  const auto It = T.ByName.find(Name);
  if (It == T.ByName.end()) return nullptr;
  for (const TProperty& P : It->second)
    if (P.Applies(C)) return &P;
  // A name known only for other classes ends as an unknown one does: SetProperty reports it as
  // unknown for this class, WriteProperties passes over it.
  return nullptr;
}

// Picks the entry by the class of C, which must not be null, and lets its setter read and apply
// the value in one step. The TValue refers to Value and Object without copying them, so a setter
// must not keep it.
void SetProperty(const TValueContext& Context, TComponent* C, const std::string& Object, const std::string& Property,
                 const Json& Value) {
  if (const TProperty* P = FindProperty(Property, *C)) {
    const TValue V(Context, Value, Object, Property);
    try {
      P->Set(*C, V);
    } catch (const EFormResourceError&) {
      // A fault from TValue already carries the object and the property, so it goes on untouched;
      // the handler below would locate it a second time.
      throw;
    } catch (const std::exception& E) {
      // The platform refused the value (e.g. an invalid operation).
      Context.Fail(Object, Property, E.what());
    }
    return;
  }
  Context.Fail(Object, Property, std::string("unknown property of class ") + C->ClassName());
}

Json WriteProperties(const TComponent& C, const std::string& Object, const std::string& Source) {
  Json Out = Json::object();
  // Walks names, not entries, so a name shared by several classes is written at most once, from
  // the entry that fits C.
  for (const std::string& Name : Table().Order) {
    const TProperty* P = FindProperty(Name, C);
    if (!P || !P->Get) continue;
    try {
      if (std::optional<Json> V = P->Get(C)) Out[Name] = std::move(*V);
    } catch (const TUnwritable& U) {
      // TUnwritable carries only the reason; the place is added here, as in "Main:
      // Panel1.BevelWidth: value 0 cannot be written: it must be positive". Other exceptions from
      // a getter pass through as they are.
      throw EFormResourceError(Source + ": " + Object + "." + Name + ": " + U.What, Object, Name);
    }
  }
  return Out;
}

}  // namespace platform::formresource

// ---------------------------------------------------------------- the public entry

namespace platform {

// Turns the definition into the same TProperty that the built-in entries use, so reading and
// writing need not tell them apart. Everything is checked before the table is touched: a refused
// definition leaves it unchanged.
void RegisterProperty(TPropertyDefinition D) {
  using namespace formresource;
  if (D.Name.empty()) throw std::invalid_argument("RegisterProperty: empty property name");
  if (!D.Applies || !D.Get || !D.Set)
    throw std::invalid_argument("RegisterProperty: " + D.Name + " needs a class test, a reader and a setter");
  // Without names an Identifier could be neither read nor written, and a Set could only be empty.
  const bool Named = D.Type == TPropertyType::Identifier || D.Type == TPropertyType::Set;
  if (Named && D.Names.empty()) throw std::invalid_argument("RegisterProperty: " + D.Name + " has no names");
  // For a Set each value is a bit number that TValue::Set and SetJson shift by; outside 0 to 31
  // the shift is undefined. An Identifier may use any value.
  for (const TPropertyName& N : D.Names)
    if (!N.Name || (D.Type == TPropertyType::Set && (N.Value < 0 || N.Value > 31)))
      throw std::invalid_argument("RegisterProperty: a name of " + D.Name + " is missing or its bit is outside 0 to 31");

  const TPropertyType Type = D.Type;
  // Both closures share one list, which lives as long as either of them; Ident, Set, IdentJson and
  // SetJson only look at it through a span.
  const auto Idents = std::make_shared<const std::vector<TIdent>>(IdentsOf(D.Names));
  TProperty P;
  P.Applies = D.Applies;
  // The typed read comes first, so a value of the wrong kind fails in TValue and the definition's
  // setter is not called. Numbers, colours, identifiers and sets all arrive as int64_t.
  P.Set = [Type, Idents, Set = D.Set](TComponent& C, const TValue& V) {
    switch (Type) {
      case TPropertyType::Integer: Set(C, TPropertyValue(int64_t{V.Int32()})); break;
      case TPropertyType::Positive: Set(C, TPropertyValue(int64_t{V.Positive()})); break;
      case TPropertyType::Boolean: Set(C, TPropertyValue(V.Bool())); break;
      case TPropertyType::String: Set(C, TPropertyValue(V.String())); break;
      case TPropertyType::Colour: Set(C, TPropertyValue(int64_t{V.Color()})); break;
      case TPropertyType::Identifier: Set(C, TPropertyValue(int64_t{V.Ident<int32_t>(*Idents)})); break;
      case TPropertyType::Set: Set(C, TPropertyValue(int64_t{V.Set(*Idents)})); break;
    }
  };
  P.Get = [Type, Idents, Get = D.Get](const TComponent& C) -> std::optional<Json> {
    const TPropertyValue V = Get(C);
    switch (Type) {
      case TPropertyType::Boolean:
        if (const auto* B = std::get_if<bool>(&V)) return Json(*B);
        break;
      case TPropertyType::String:
        if (const auto* S = std::get_if<std::string>(&V)) return StringJson(*S);
        break;
      default: {
        const int64_t I = IntegerOf(V);
        const bool Colour = Type == TPropertyType::Colour;
        // A set is a bit mask and starts at 0. A colour may come signed or unsigned: -16777201 and
        // 4278190095 both pass and both end as 0xFF00000F. 3000000000 passes for a colour or a
        // set, but not for an integer.
        const int64_t Lo = Type == TPropertyType::Set ? 0 : INT32_MIN;
        const int64_t Hi = Colour || Type == TPropertyType::Set ? int64_t{UINT32_MAX} : int64_t{INT32_MAX};
        // Must come before the casts below, which would wrap: 4294967297 would be looked up as
        // identifier 1.
        if (I < Lo || I > Hi) throw TUnwritable{"value " + std::to_string(I) + " is out of range"};
        if (Type == TPropertyType::Integer) return Json(I);
        if (Type == TPropertyType::Positive) return PositiveJson(I);
        if (Colour) return ColourJson(static_cast<TColor>(static_cast<uint32_t>(I)));
        if (Type == TPropertyType::Identifier) return IdentJson(*Idents, static_cast<int32_t>(I));
        return SetJson(*Idents, static_cast<uint32_t>(I));
      }
    }
    throw TUnwritable{"the property's reader gave a value of another type"};
  };
  // For a name already in the table the entry goes behind the ones there, and the name keeps its
  // place in the writer's order.
  Add(Table(), D.Name, std::move(P));
}

}  // namespace platform
