#include "platform/FormReader.h"

#include <climits>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <unordered_set>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/Dialogs.h"
#include "platform/ExtCtrls.h"
#include "platform/Forms.h"
#include "platform/StdCtrls.h"

namespace platform {

// Keeps document order, so properties apply in the order they are written.
using Json = nlohmann::ordered_json;

EFormResourceError::EFormResourceError(const std::string& Message, std::string ObjectName,
                                       std::string PropertyName, int Line, int Column)
    : std::runtime_error(Message),
      FObjectName(std::move(ObjectName)),
      FPropertyName(std::move(PropertyName)),
      FLine(Line),
      FColumn(Column) {}

namespace {

// ---------------------------------------------------------------- registries

using TClassMap = std::map<std::string, TComponentFactory, std::less<>>;

// Function-local, so registrations from static initialisers of other units find it built.
TClassMap& Classes() {
  static TClassMap Map = [] {
    TClassMap M;
    M["TPanel"] = [](TComponent* Owner) -> TComponent* { return new TPanel(Owner); };
    M["TButton"] = [](TComponent* Owner) -> TComponent* { return new TButton(Owner); };
    M["TColorDialog"] = [](TComponent* Owner) -> TComponent* { return new TColorDialog(Owner); };
    M["TShape"] = [](TComponent* Owner) -> TComponent* { return new TShape(Owner); };
    M["TScrollBox"] = [](TComponent* Owner) -> TComponent* { return new TScrollBox(Owner); };
    return M;
  }();
  return Map;
}

std::map<std::string, std::string, std::less<>>& Resources() {
  static std::map<std::string, std::string, std::less<>> Map;
  return Map;
}

// ---------------------------------------------------------------- identifiers

struct TIdent {
  const char* Name;
  int32_t Value;
};

constexpr TIdent kColors[] = {
    {"clBlack", clBlack},           {"clMaroon", clMaroon},
    {"clGreen", clGreen},           {"clNavy", clNavy},
    {"clGray", clGray},             {"clSilver", clSilver},
    {"clRed", clRed},               {"clLime", clLime},
    {"clBlue", clBlue},             {"clYellow", clYellow},
    {"clWhite", clWhite},           {"clNone", clNone},
    {"clScrollBar", clScrollBar},   {"clWindow", clWindow},
    {"clWindowText", clWindowText}, {"clHighlight", clHighlight},
    {"clHighlightText", clHighlightText}, {"clBtnFace", clBtnFace},
    {"clBtnShadow", clBtnShadow},   {"clGrayText", clGrayText},
    {"clBtnText", clBtnText},       {"clBtnHighlight", clBtnHighlight},
    {"cl3DDkShadow", cl3DDkShadow}, {"cl3DLight", cl3DLight},
    {"clMenu", clMenu},             {"clMenuText", clMenuText},
};

template <class E>
constexpr TIdent Id(const char* Name, E Value) {
  return TIdent{Name, static_cast<int32_t>(Value)};
}

constexpr TIdent kAligns[] = {Id("alNone", alNone),   Id("alTop", alTop),       Id("alBottom", alBottom),
                              Id("alLeft", alLeft),   Id("alRight", alRight),   Id("alClient", alClient),
                              Id("alCustom", alCustom)};
constexpr TIdent kPositions[] = {
    Id("poDesigned", poDesigned),           Id("poDefault", poDefault),
    Id("poDefaultPosOnly", poDefaultPosOnly), Id("poDefaultSizeOnly", poDefaultSizeOnly),
    Id("poScreenCenter", poScreenCenter),   Id("poDesktopCenter", poDesktopCenter),
    Id("poMainFormCenter", poMainFormCenter), Id("poOwnerFormCenter", poOwnerFormCenter)};
constexpr TIdent kBorderIcons[] = {Id("biSystemMenu", biSystemMenu), Id("biMinimize", biMinimize),
                                   Id("biMaximize", biMaximize), Id("biHelp", biHelp)};
constexpr TIdent kBorderStyles[] = {
    Id("bsNone", TFormBorderStyle::bsNone),       Id("bsSingle", TFormBorderStyle::bsSingle),
    Id("bsSizeable", TFormBorderStyle::bsSizeable), Id("bsDialog", TFormBorderStyle::bsDialog),
    Id("bsToolWindow", TFormBorderStyle::bsToolWindow), Id("bsSizeToolWin", TFormBorderStyle::bsSizeToolWin)};
constexpr TIdent kBevels[] = {Id("bvNone", bvNone), Id("bvLowered", bvLowered), Id("bvRaised", bvRaised),
                              Id("bvSpace", bvSpace)};
constexpr TIdent kAlignments[] = {Id("taLeftJustify", taLeftJustify), Id("taRightJustify", taRightJustify),
                                  Id("taCenter", taCenter)};
constexpr TIdent kShapes[] = {Id("stRectangle", stRectangle), Id("stSquare", stSquare),
                              Id("stRoundRect", stRoundRect), Id("stRoundSquare", stRoundSquare),
                              Id("stEllipse", stEllipse),     Id("stCircle", stCircle)};
constexpr TIdent kFontStyles[] = {Id("fsBold", fsBold), Id("fsItalic", fsItalic), Id("fsUnderline", fsUnderline),
                                  Id("fsStrikeOut", fsStrikeOut)};
constexpr TIdent kCharsets[] = {{"ANSI_CHARSET", ANSI_CHARSET},
                                {"DEFAULT_CHARSET", DEFAULT_CHARSET},
                                {"SHIFTJIS_CHARSET", SHIFTJIS_CHARSET}};

std::optional<int32_t> FindIdent(std::span<const TIdent> Table, const std::string& Name) {
  for (const TIdent& I : Table)
    if (Name == I.Name) return I.Value;
  return std::nullopt;
}

std::string IdentList(std::span<const TIdent> Table) {
  std::string S;
  for (const TIdent& I : Table) {
    if (!S.empty()) S += ", ";
    S += I.Name;
  }
  return S;
}

std::string Quoted(const std::string& S) { return "\"" + S + "\""; }

// ---------------------------------------------------------------- parsing

// Deeper documents are refused before they can exhaust the reader's recursion.
constexpr size_t kMaxNesting = 200;

int ClampToInt(size_t V) { return V > static_cast<size_t>(INT_MAX) ? INT_MAX : static_cast<int>(V); }

// Line and column (1-based, the column in code points) of the byte at Offset.
std::pair<int, int> LineColumn(std::string_view Text, size_t Offset) {
  if (Offset > Text.size()) Offset = Text.size();
  size_t Line = 1;
  size_t Column = 1;
  for (size_t i = 0; i < Offset; ++i) {
    const auto C = static_cast<unsigned char>(Text[i]);
    if (C == '\n') {
      ++Line;
      Column = 1;
    } else if ((C & 0xC0) != 0x80) {
      ++Column;
    }
  }
  return {ClampToInt(Line), ClampToInt(Column)};
}

// nlohmann's text without its "[json.exception...] parse error at ...: " prefix.
std::string ParseErrorReason(const char* What) {
  std::string_view W(What);
  const size_t At = W.find("parse error");
  if (At != std::string_view::npos) {
    const size_t Colon = W.find(": ", At);
    if (Colon != std::string_view::npos) return std::string(W.substr(Colon + 2));
  }
  return std::string(W);
}

// Tracks the container path during parsing, to refuse duplicate keys (which JSON
// parsers would otherwise resolve silently) and too deep nesting.
class TParseWatch {
 public:
  struct Duplicate {
    Json::json_pointer Where;  // the object holding the key twice
    std::string Key;
  };

  bool Event(nlohmann::detail::parse_event_t Kind, const Json& Parsed) {
    using nlohmann::detail::parse_event_t;
    switch (Kind) {
      case parse_event_t::object_start:
      case parse_event_t::array_start:
        if (FStack.size() >= kMaxNesting) throw TooDeep{};
        FStack.push_back(Frame{Kind == parse_event_t::object_start, 0, {}, {}});
        break;
      case parse_event_t::key: {
        Frame& F = FStack.back();
        F.Key = Parsed.get<std::string>();
        if (!F.Keys.insert(F.Key).second && !FDuplicate) FDuplicate = Duplicate{Path(), F.Key};
        break;
      }
      case parse_event_t::object_end:
      case parse_event_t::array_end:
        FStack.pop_back();
        ElementDone();
        break;
      case parse_event_t::value:
        ElementDone();
        break;
    }
    return true;
  }
  const std::optional<Duplicate>& FirstDuplicate() const { return FDuplicate; }

  struct TooDeep {};

 private:
  struct Frame {
    bool Object;
    size_t Index;
    std::string Key;
    std::unordered_set<std::string> Keys;
  };
  void ElementDone() {
    if (!FStack.empty() && !FStack.back().Object) ++FStack.back().Index;
  }
  // The path of the innermost open container.
  Json::json_pointer Path() const {
    Json::json_pointer P;
    for (size_t i = 0; i + 1 < FStack.size(); ++i) {
      if (FStack[i].Object)
        P /= FStack[i].Key;
      else
        P /= FStack[i].Index;
    }
    return P;
  }

  std::vector<Frame> FStack;
  std::optional<Duplicate> FDuplicate;
};

// ---------------------------------------------------------------- the reader

class TReader;

// One property value with the names that locate it, for typed reads and their errors.
class TValue {
 public:
  TValue(const TReader& R, const Json& V, const std::string& Object, std::string Property)
      : FReader(R), FJson(V), FObject(Object), FProperty(std::move(Property)) {}

  [[noreturn]] void Fail(const std::string& What) const;

  int32_t Int32() const {
    int64_t V = 0;
    if (FJson.is_number_unsigned()) {
      const auto U = FJson.get<uint64_t>();
      if (U > static_cast<uint64_t>(INT32_MAX)) OutOfRange();
      V = static_cast<int64_t>(U);
    } else if (FJson.is_number_integer()) {
      V = FJson.get<int64_t>();
    } else {
      WrongType("an integer");
    }
    if (V < INT32_MIN || V > INT32_MAX) OutOfRange();
    return static_cast<int32_t>(V);
  }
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
      if (!Item.is_string()) Fail("set members are identifiers, got " + std::string(Item.type_name()));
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
    if (!FJson.is_number_integer()) WrongType("a colour name or number");
    // 0x00BBGGRR and system colours 0xFF0000nn, written signed or unsigned.
    if (FJson.is_number_unsigned()) {
      const auto U = FJson.get<uint64_t>();
      if (U > UINT32_MAX) OutOfRange();
      return static_cast<TColor>(static_cast<uint32_t>(U));
    }
    const auto V = FJson.get<int64_t>();
    if (V < INT32_MIN || V > static_cast<int64_t>(UINT32_MAX)) OutOfRange();
    return static_cast<TColor>(static_cast<uint32_t>(V));
  }
  TFontCharset Charset() const {
    if (FJson.is_string()) return Ident<TFontCharset>(kCharsets);
    const int32_t V = Int32();
    if (V < 0 || V > 255) OutOfRange();
    return static_cast<TFontCharset>(V);
  }
  // A published method of the form, named by the value.
  TNotifyEvent Method() const;

  const Json& Raw() const { return FJson; }
  const std::string& Object() const { return FObject; }
  const std::string& Property() const { return FProperty; }
  TValue Member(const std::string& Name, const Json& V) const {
    return TValue(FReader, V, FObject, FProperty + "." + Name);
  }

 private:
  [[noreturn]] void WrongType(const std::string& Expected) const {
    Fail("expected " + Expected + ", got " + FJson.type_name() + " " + Shown());
  }
  [[noreturn]] void OutOfRange() const { Fail("value " + Shown() + " is out of range"); }
  std::string Shown() const {
    std::string S = FJson.dump(-1, ' ', false, Json::error_handler_t::replace);
    if (S.size() > 40) S = S.substr(0, 37) + "...";
    return S;
  }

  const TReader& FReader;
  const Json& FJson;
  const std::string& FObject;
  std::string FProperty;
};

using TSetter = std::function<void(TComponent&, const TValue&)>;
struct TProperty {
  bool (*Applies)(TComponent*);
  TSetter Set;
};
using TPropertyMap = std::map<std::string, std::vector<TProperty>, std::less<>>;

void ReadFont(TFont& Font, const TValue& V) {
  if (!V.Raw().is_object()) V.Fail(std::string("expected an object, got ") + V.Raw().type_name());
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

template <class T>
void Add(TPropertyMap& M, const char* Name, void (*Set)(T&, const TValue&)) {
  M[Name].push_back(TProperty{&IsOfClass<T>, [Set](TComponent& C, const TValue& V) { Set(static_cast<T&>(C), V); }});
}

// Every property the reader can set, by name; for one name, the first entry whose class
// fits the object is used.
const TPropertyMap& Properties() {
  static const TPropertyMap Map = [] {
    TPropertyMap M;
    using V = const TValue&;
    // Controls.
    Add<TControl>(M, "Left", [](TControl& C, V v) { C.SetLeft(v.Int32()); });
    Add<TControl>(M, "Top", [](TControl& C, V v) { C.SetTop(v.Int32()); });
    Add<TControl>(M, "Width", [](TControl& C, V v) { C.SetWidth(v.Int32()); });
    Add<TControl>(M, "Height", [](TControl& C, V v) { C.SetHeight(v.Int32()); });
    Add<TControl>(M, "ClientWidth", [](TControl& C, V v) { C.SetClientWidth(v.Int32()); });
    Add<TControl>(M, "ClientHeight", [](TControl& C, V v) { C.SetClientHeight(v.Int32()); });
    Add<TControl>(M, "Caption", [](TControl& C, V v) { C.SetCaption(v.String()); });
    Add<TControl>(M, "Color", [](TControl& C, V v) { C.SetColor(v.Color()); });
    Add<TControl>(M, "ParentColor", [](TControl& C, V v) { C.SetParentColor(v.Bool()); });
    Add<TControl>(M, "Align", [](TControl& C, V v) { C.SetAlign(v.Ident<TAlign>(kAligns)); });
    Add<TControl>(M, "Visible", [](TControl& C, V v) { C.SetVisible(v.Bool()); });
    Add<TControl>(M, "Enabled", [](TControl& C, V v) { C.SetEnabled(v.Bool()); });
    Add<TControl>(M, "Tag", [](TControl& C, V v) { C.SetTag(v.Int32()); });
    Add<TControl>(M, "OnClick", [](TControl& C, V v) { C.SetOnClick(v.Method()); });
    Add<TControl>(M, "OnDblClick", [](TControl& C, V v) { C.SetOnDblClick(v.Method()); });
    // Windowed controls.
    Add<TWinControl>(M, "TabOrder", [](TWinControl& C, V v) { C.SetTabOrder(v.Int32()); });
    Add<TWinControl>(M, "TabStop", [](TWinControl& C, V v) { C.SetTabStop(v.Bool()); });
    Add<TWinControl>(M, "DoubleBuffered", [](TWinControl& C, V v) { C.SetDoubleBuffered(v.Bool()); });
    Add<TWinControl>(M, "ParentFont", [](TWinControl& C, V v) { C.SetParentFont(v.Bool()); });
    Add<TWinControl>(M, "Font", [](TWinControl& C, V v) { ReadFont(C.Font(), v); });
    // Forms.
    Add<TCustomForm>(M, "BorderIcons", [](TCustomForm& F, V v) {
      F.SetBorderIcons(static_cast<TBorderIcons>(v.Set(kBorderIcons)));
    });
    Add<TCustomForm>(M, "BorderStyle", [](TCustomForm& F, V v) {
      F.SetBorderStyle(v.Ident<TFormBorderStyle>(kBorderStyles));
    });
    Add<TCustomForm>(M, "Position", [](TCustomForm& F, V v) { F.SetPosition(v.Ident<TPosition>(kPositions)); });
    Add<TCustomForm>(M, "Scaled", [](TCustomForm& F, V v) { F.SetScaled(v.Bool()); });
    Add<TCustomForm>(M, "OldCreateOrder", [](TCustomForm& F, V v) { F.SetOldCreateOrder(v.Bool()); });
    Add<TCustomForm>(M, "PixelsPerInch", [](TCustomForm& F, V v) { F.SetPixelsPerInch(v.Positive()); });
    Add<TCustomForm>(M, "TextHeight", [](TCustomForm& F, V v) { F.SetTextHeight(v.Int32()); });
    Add<TCustomForm>(M, "OnCreate", [](TCustomForm& F, V v) { F.SetOnCreate(v.Method()); });
    Add<TCustomForm>(M, "OnDestroy", [](TCustomForm& F, V v) { F.SetOnDestroy(v.Method()); });
    Add<TCustomForm>(M, "OnClose", [](TCustomForm& F, V v) { F.SetOnClose(v.Method()); });
    // Panels, buttons, shapes.
    Add<TPanel>(M, "BevelOuter", [](TPanel& P, V v) { P.SetBevelOuter(v.Ident<TBevelCut>(kBevels)); });
    Add<TPanel>(M, "BevelInner", [](TPanel& P, V v) { P.SetBevelInner(v.Ident<TBevelCut>(kBevels)); });
    Add<TPanel>(M, "BevelWidth", [](TPanel& P, V v) { P.SetBevelWidth(v.Positive()); });
    Add<TPanel>(M, "Alignment", [](TPanel& P, V v) { P.SetAlignment(v.Ident<TAlignment>(kAlignments)); });
    Add<TButton>(M, "Default", [](TButton& B, V v) { B.SetDefault(v.Bool()); });
    Add<TShape>(M, "Shape", [](TShape& S, V v) { S.SetShape(v.Ident<TShapeType>(kShapes)); });
    // Non-visual components: Left and Top are the designer's placement of the icon.
    Add<TColorDialog>(M, "Color", [](TColorDialog& D, V v) { D.SetColor(v.Color()); });
    Add<TColorDialog>(M, "Left", [](TColorDialog& D, V v) { D.SetDesignPos(v.Int32(), D.DesignTop()); });
    Add<TColorDialog>(M, "Top", [](TColorDialog& D, V v) { D.SetDesignPos(D.DesignLeft(), v.Int32()); });
    return M;
  }();
  return Map;
}

class TReader {
 public:
  TReader(TCustomForm* Form, std::string Source)
      : FForm(Form),
        FSource(std::move(Source)),
        FFields(Form->PublishedFields()),
        FMethods(Form->PublishedMethods()),
        FBound(FFields.size(), false) {}

  void Read(const Json& Root) {
    const std::string Name = EntryName(Root, "the root object");
    const std::string& Class = EntryString(Root, Name, "class");
    if (Class != FForm->ClassName())
      Fail(Name, "", "the resource describes class " + Class + ", the form is a " + FForm->ClassName());
    NameForm(Name);
    ReadEntryBody(Root, FForm, Name);
    for (size_t i = 0; i < FFields.size(); ++i)
      if (!FBound[i])
        Fail(FFields[i].Name, "",
             std::string("the published field of ") + FForm->ClassName() + " has no object in the resource");
  }

  [[noreturn]] void Fail(const std::string& Object, const std::string& Property, const std::string& What) const {
    std::string Message = FSource + ": " + Object;
    if (!Property.empty()) Message += "." + Property;
    Message += ": " + What;
    throw EFormResourceError(Message, Object, Property);
  }

  TNotifyEvent FindMethod(const TValue& V) const {
    const std::string& Name = V.String();
    for (const TPublishedMethod& M : FMethods)
      if (Name == M.Name) return M.Method;
    V.Fail("no published method " + Quoted(Name) + " in " + FForm->ClassName());
  }

 private:
  // The entry's "name", required, for messages before it is known as Where.
  std::string EntryName(const Json& Entry, const std::string& Where) const {
    if (!Entry.is_object()) Fail(Where, "", std::string("expected an object, got ") + Entry.type_name());
    const auto It = Entry.find("name");
    if (It == Entry.end()) Fail(Where, "", "has no \"name\"");
    if (!It->is_string()) Fail(Where, "", std::string("\"name\" must be a string, got ") + It->type_name());
    return It->get<std::string>();
  }
  const std::string& EntryString(const Json& Entry, const std::string& Object, const char* Key) const {
    const auto It = Entry.find(Key);
    if (It == Entry.end()) Fail(Object, "", std::string("has no \"") + Key + "\"");
    if (!It->is_string()) Fail(Object, "", std::string("\"") + Key + "\" must be a string, got " + It->type_name());
    return It->get_ref<const std::string&>();
  }

  // The form keeps the resource's name unless its owner already holds a component of
  // that name (a second instance of the class): then Name_1, Name_2, ...
  void NameForm(const std::string& Name) {
    std::string Unique = Name;
    if (TComponent* Owner = FForm->Owner()) {
      for (unsigned i = 1;; ++i) {
        TComponent* Other = Owner->FindComponent(Unique);
        if (!Other || Other == FForm) break;
        Unique = Name + "_" + std::to_string(i);
      }
    }
    try {
      FForm->SetName(Unique);
    } catch (const std::exception& E) {
      Fail(Name, "", E.what());
    }
  }

  void ReadEntryBody(const Json& Entry, TComponent* C, const std::string& Name) {
    for (const auto& [Key, Value] : Entry.items())
      if (Key != "name" && Key != "class" && Key != "properties" && Key != "children")
        Fail(Name, "", "unknown key " + Quoted(Key) + "; expected name, class, properties, children");
    if (const auto It = Entry.find("properties"); It != Entry.end()) {
      if (!It->is_object()) Fail(Name, "", std::string("\"properties\" must be an object, got ") + It->type_name());
      for (const auto& [Property, Value] : It->items()) SetProperty(C, Name, Property, Value);
    }
    if (const auto It = Entry.find("children"); It != Entry.end()) {
      if (!It->is_array()) Fail(Name, "", std::string("\"children\" must be an array, got ") + It->type_name());
      size_t Index = 0;
      for (const Json& Child : *It) ReadChild(Child, C, Name, Index++);
    }
  }

  void ReadChild(const Json& Entry, TComponent* Container, const std::string& ContainerName, size_t Index) {
    const std::string Name = EntryName(Entry, "child " + std::to_string(Index) + " of " + ContainerName);
    const std::string& Class = EntryString(Entry, Name, "class");
    const auto Factory = Classes().find(Class);
    if (Factory == Classes().end()) Fail(Name, "", "unknown class " + Class);

    TComponent* C = nullptr;
    try {
      C = Factory->second(FForm);
    } catch (const EFormResourceError&) {
      throw;
    } catch (const std::exception& E) {
      Fail(Name, "", "creating a " + Class + " failed: " + E.what());
    }
    if (!C) Fail(Name, "", "the factory of class " + Class + " made no object");
    try {
      C->SetName(Name);
    } catch (const std::exception& E) {
      Fail(Name, "", E.what());
    }

    if (auto* Control = dynamic_cast<TControl*>(C)) {
      auto* Parent = dynamic_cast<TWinControl*>(Container);
      if (!Parent) Fail(Name, "", ContainerName + " (" + Container->ClassName() + ") cannot hold controls");
      Control->SetParent(Parent);
    }
    BindField(C, Name);
    ReadEntryBody(Entry, C, Name);
  }

  void BindField(TComponent* C, const std::string& Name) {
    for (size_t i = 0; i < FFields.size(); ++i) {
      const TPublishedField& F = FFields[i];
      if (Name != F.Name) continue;
      if (F.Accepts && !F.Accepts(C))
        Fail(Name, "", std::string("a ") + C->ClassName() + " does not fit the published field " + F.Name + " of " +
                           FForm->ClassName());
      *F.Field = C;
      FBound[i] = true;
      return;
    }
  }

  void SetProperty(TComponent* C, const std::string& Object, const std::string& Property, const Json& Value) {
    const TPropertyMap& Map = Properties();
    const auto It = Map.find(Property);
    if (It != Map.end()) {
      for (const TProperty& P : It->second) {
        if (!P.Applies(C)) continue;
        const TValue V(*this, Value, Object, Property);
        try {
          P.Set(*C, V);
        } catch (const EFormResourceError&) {
          throw;
        } catch (const std::exception& E) {
          // The platform refused the value (e.g. an invalid operation).
          Fail(Object, Property, E.what());
        }
        return;
      }
    }
    Fail(Object, Property, std::string("unknown property of class ") + C->ClassName());
  }

  TCustomForm* FForm;
  std::string FSource;
  std::vector<TPublishedField> FFields;
  std::vector<TPublishedMethod> FMethods;
  std::vector<bool> FBound;
};

void TValue::Fail(const std::string& What) const { FReader.Fail(FObject, FProperty, What); }

TNotifyEvent TValue::Method() const { return FReader.FindMethod(*this); }

// The innermost object entry (the root or an element of a "children" array) on the path
// P, with the property path that follows it inside its "properties", if any.
std::pair<std::string, std::string> LocateInDocument(const Json& Root, const Json::json_pointer& P,
                                                     const std::string& Key) {
  std::vector<std::string> Tokens;
  for (Json::json_pointer Q = P; !Q.empty(); Q = Q.parent_pointer()) Tokens.insert(Tokens.begin(), Q.back());
  const Json* Entry = &Root;
  const Json* Node = &Root;
  size_t EntryEnd = 0;  // tokens consumed up to the entry
  for (size_t i = 0; i < Tokens.size(); ++i) {
    if (Node->is_object()) {
      Node = &Node->at(Tokens[i]);
    } else if (Node->is_array()) {
      Node = &Node->at(static_cast<size_t>(std::stoull(Tokens[i])));
    }
    if (i > 0 && Tokens[i - 1] == "children" && Node->is_object()) {
      Entry = Node;
      EntryEnd = i + 1;
    }
  }
  std::string Object = "the root object";
  if (const auto It = Entry->find("name"); It != Entry->end() && It->is_string()) Object = It->get<std::string>();
  std::string Property;
  if (EntryEnd < Tokens.size() && Tokens[EntryEnd] == "properties") {
    for (size_t i = EntryEnd + 1; i < Tokens.size(); ++i) Property += Tokens[i] + ".";
    Property += Key;
  }
  return {Object, Property};
}

Json Parse(std::string_view Text, const std::string& Source) {
  TParseWatch Watch;
  Json Doc;
  try {
    Doc = Json::parse(Text.begin(), Text.end(), [&Watch](int, nlohmann::detail::parse_event_t Kind, Json& Parsed) {
      return Watch.Event(Kind, Parsed);
    });
  } catch (const Json::parse_error& E) {
    const auto [Line, Column] = LineColumn(Text, E.byte > 0 ? E.byte - 1 : 0);
    throw EFormResourceError(Source + ": line " + std::to_string(Line) + ", column " + std::to_string(Column) +
                                 ": " + ParseErrorReason(E.what()),
                             "", "", Line, Column);
  } catch (const TParseWatch::TooDeep&) {
    throw EFormResourceError(Source + ": nested more than " + std::to_string(kMaxNesting) + " levels deep", "", "");
  } catch (const Json::exception& E) {
    // e.g. a number too large for a double; nlohmann's "[json.exception...] " goes
    std::string_view W(E.what());
    if (!W.empty() && W.front() == '[' && W.find("] ") != std::string_view::npos) W.remove_prefix(W.find("] ") + 2);
    throw EFormResourceError(Source + ": " + std::string(W), "", "");
  }
  if (const auto& D = Watch.FirstDuplicate()) {
    const auto [Object, Property] = LocateInDocument(Doc, D->Where, D->Key);
    std::string Message = Source + ": " + Object;
    if (!Property.empty()) Message += "." + Property;
    throw EFormResourceError(Message + ": key " + Quoted(D->Key) + " appears twice", Object, Property);
  }
  return Doc;
}

}  // namespace

// ---------------------------------------------------------------- public entry points

void RegisterClass(const std::string& ClassName, TComponentFactory Factory) {
  if (ClassName.empty()) throw std::invalid_argument("RegisterClass: empty class name");
  if (!Factory) throw std::invalid_argument("RegisterClass: no factory for " + ClassName);
  if (!Classes().emplace(ClassName, std::move(Factory)).second)
    throw std::invalid_argument("RegisterClass: a class named " + ClassName + " is already registered");
}

bool IsClassRegistered(const std::string& ClassName) { return Classes().count(ClassName) != 0; }

void RegisterFormResource(const std::string& FormClassName, std::string_view Text) {
  Resources()[FormClassName] = std::string(Text);
}

const std::string* FindFormResource(const std::string& FormClassName) {
  const auto It = Resources().find(FormClassName);
  return It == Resources().end() ? nullptr : &It->second;
}

void ReadFormResource(TCustomForm* Form, std::string_view Text, const std::string& Source) {
  if (!Form) throw std::invalid_argument("ReadFormResource: no form");
  const std::string Name = Source.empty() ? std::string("form resource of ") + Form->ClassName() : Source;
  const Json Doc = Parse(Text, Name);
  TReader(Form, Name).Read(Doc);
}

void LoadFormResource(TCustomForm* Form) {
  if (!Form) throw std::invalid_argument("LoadFormResource: no form");
  if (const std::string* Text = FindFormResource(Form->ClassName())) {
    ReadFormResource(Form, *Text);
    return;
  }
  if (!Form->PublishedFields().empty())
    throw EFormResourceError(std::string("no form resource for class ") + Form->ClassName() +
                                 ", so its published fields cannot be bound",
                             Form->ClassName(), "");
}

void InstallFormReader() { Application->SetFormResourceLoader(&LoadFormResource); }

}  // namespace platform
