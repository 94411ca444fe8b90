// Sections: registries (classes, resources); identifiers (the names of enumerations,
// sets and colours); the document (values as messages show them, and the builder that
// turns the parser's events into the document); the reader (typed values, the property
// table, objects and fields); parsing the text (numbers too large for a double, faults
// located by line and column); public entry points.
#include "platform/FormReader.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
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

// ---------------------------------------------------------------- the document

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

// nlohmann's text without its "[json.exception...] " prefix and, for a syntax error, its
// "parse error at ...: " (the message gives the position its own way).
std::string ParserReason(std::string_view W) {
  if (!W.empty() && W.front() == '[' && W.find("] ") != std::string_view::npos) W.remove_prefix(W.find("] ") + 2);
  if (W.substr(0, 11) == "parse error" && W.find(": ") != std::string_view::npos) W.remove_prefix(W.find(": ") + 2);
  return std::string(W);
}

// A number too large for a double has no JSON value, and nlohmann stops at it. The
// document keeps it as a binary value holding its text, which JSON text cannot
// otherwise produce; the reader then refuses it where it reads it, as it refuses any
// other number out of range.
bool IsHugeNumber(const Json& J) { return J.is_binary(); }
std::string HugeNumberText(const Json& J) { return std::string(J.get_binary().begin(), J.get_binary().end()); }

// The type messages name: a huge number is a number.
const char* TypeName(const Json& J) { return IsHugeNumber(J) ? "number" : J.type_name(); }

// Compact JSON text of J, rendered only until it is longer than Limit.
void Render(const Json& J, size_t Limit, std::string& Out) {
  if (IsHugeNumber(J)) {
    Out += HugeNumberText(J);
  } else if (J.is_structured()) {
    Out += J.is_object() ? '{' : '[';
    bool First = true;
    for (const auto& [Key, Item] : J.items()) {
      if (Out.size() > Limit) return;
      if (!First) Out += ',';
      First = false;
      if (J.is_object()) Out += Json(Key).dump(-1, ' ', false, Json::error_handler_t::replace) + ':';
      Render(Item, Limit, Out);
    }
    Out += J.is_object() ? '}' : ']';
  } else {
    Out += J.dump(-1, ' ', false, Json::error_handler_t::replace);
  }
}

// A value as messages show it: compact JSON, cut to 40 characters.
std::string Shown(const Json& J) {
  constexpr size_t kLimit = 40;
  std::string S;
  Render(J, kLimit, S);
  if (S.size() > kLimit) S = S.substr(0, kLimit - 3) + "...";
  return S;
}

// How messages name an entry (the root or an element of a "children" array): by its
// "name", or, when it has none, by where it is ("the root object", "child 0 of Panel1").
std::string EntryLabel(const Json& Entry, const std::string& Where) {
  if (!Entry.is_object()) return Where;
  const auto It = Entry.find("name");
  if (It == Entry.end() || !It->is_string() || It->get_ref<const std::string&>().empty()) return Where;
  return It->get<std::string>();
}
std::string ChildWhere(size_t Index, const std::string& ContainerLabel) {
  return "child " + std::to_string(Index) + " of " + ContainerLabel;
}

// One step of a path from the root: a key, or an array index.
struct TStep {
  bool IsIndex;
  std::string Key;
  size_t Index;
};
using TPath = std::vector<TStep>;

// Builds the document from the parser's events and refuses what nlohmann would let
// through: a key twice in one object (otherwise resolved silently) and nesting deep
// enough to exhaust the reader's recursion. The numbers listed in Huge, by their index
// among the document's numbers, are kept as huge numbers.
class TDocumentBuilder final : public nlohmann::json_sax<Json> {
 public:
  struct TDuplicate {
    TPath Where;  // the object holding the key twice
    std::string Key;
  };
  struct TError {
    size_t Position;  // bytes read when the parser stopped
    std::string Token;
    int Id;
    std::string What;
  };

  explicit TDocumentBuilder(const std::map<size_t, std::string>& Huge) : FHuge(Huge) {}

  bool null() override { return Put(nullptr); }
  bool boolean(bool V) override { return Put(V); }
  bool number_integer(number_integer_t V) override { return Number(V); }
  bool number_unsigned(number_unsigned_t V) override { return Number(V); }
  bool number_float(number_float_t V, const string_t&) override { return Number(V); }
  bool string(string_t& V) override { return Put(std::move(V)); }
  bool binary(binary_t& V) override { return Put(Json::binary(std::move(V))); }
  bool start_object(std::size_t) override { return Open(Json::object()); }
  bool start_array(std::size_t) override { return Open(Json::array()); }
  bool key(string_t& K) override {
    TFrame& F = FStack.back();
    if (!F.Keys.insert(K).second && !FDuplicate) FDuplicate = TDuplicate{Path(), K};
    F.Key = std::move(K);
    return true;
  }
  bool end_object() override { return Close(); }
  bool end_array() override { return Close(); }
  bool parse_error(std::size_t Position, const std::string& Token, const Json::exception& E) override {
    FError = TError{Position, Token, E.id, E.what()};
    return false;
  }

  Json& Document() { return FRoot; }
  // Numbers seen so far: the index of the next one.
  size_t Numbers() const { return FNumbers; }
  // Objects and arrays opened so far, counting one refused as too deep.
  size_t Containers() const { return FContainers; }
  bool TooDeep() const { return FTooDeep; }
  const std::optional<TError>& Error() const { return FError; }
  const std::optional<TDuplicate>& FirstDuplicate() const { return FDuplicate; }

 private:
  struct TFrame {
    Json* Node;  // stays put: only its last element grows while it is open
    std::string Key;
    std::unordered_set<std::string> Keys;
  };

  // Places V in the innermost open container, or as the document, and says where.
  Json* Place(Json V) {
    if (FStack.empty()) {
      FRoot = std::move(V);
      return &FRoot;
    }
    TFrame& F = FStack.back();
    if (F.Node->is_array()) {
      F.Node->push_back(std::move(V));
      return &F.Node->back();
    }
    Json& Slot = (*F.Node)[F.Key];
    Slot = std::move(V);
    return &Slot;
  }
  bool Put(Json V) {
    Place(std::move(V));
    return true;
  }
  template <class N>
  bool Number(N V) {
    const auto It = FHuge.find(FNumbers++);
    if (It == FHuge.end()) return Put(V);
    return Put(Json::binary(std::vector<std::uint8_t>(It->second.begin(), It->second.end())));
  }
  bool Open(Json Container) {
    ++FContainers;
    if (FStack.size() >= kMaxNesting) {
      FTooDeep = true;
      return false;
    }
    FStack.push_back(TFrame{Place(std::move(Container)), {}, {}});
    return true;
  }
  bool Close() {
    FStack.pop_back();
    return true;
  }
  // The path of the innermost open container.
  TPath Path() const {
    TPath P;
    for (size_t i = 0; i + 1 < FStack.size(); ++i) {
      const Json& N = *FStack[i].Node;
      P.push_back(N.is_array() ? TStep{true, {}, N.size() - 1} : TStep{false, FStack[i].Key, 0});
    }
    return P;
  }

  const std::map<size_t, std::string>& FHuge;
  Json FRoot;
  std::vector<TFrame> FStack;
  size_t FNumbers = 0;
  size_t FContainers = 0;
  bool FTooDeep = false;
  std::optional<TError> FError;
  std::optional<TDuplicate> FDuplicate;
};

// ---------------------------------------------------------------- the reader

class TReader;

// One property value with the names that locate it, for typed reads and their errors.
class TValue {
 public:
  TValue(const TReader& R, const Json& V, const std::string& Object, std::string Property)
      : FReader(R), FJson(V), FObject(Object), FProperty(std::move(Property)) {}

  [[noreturn]] void Fail(const std::string& What) const;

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
  TNotifyEvent Method() const;

  const Json& Raw() const { return FJson; }
  const std::string& Object() const { return FObject; }
  const std::string& Property() const { return FProperty; }
  TValue Member(const std::string& Name, const Json& V) const {
    return TValue(FReader, V, FObject, FProperty + "." + Name);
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
  if (!V.Raw().is_object()) V.Fail(std::string("expected an object, got ") + TypeName(V.Raw()));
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
    const std::string Label = EntryLabel(Root, "the root object");
    const std::string& Class = EntryString(Root, Label, "class");
    if (Class != FForm->ClassName())
      Fail(Label, "", "the resource describes class " + Class + ", the form is a " + FForm->ClassName());
    NameForm(Name, Label);
    ReadEntryBody(Root, FForm, Label);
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
  // The entry's "name", required (it may be empty), for messages before it is known as
  // Where.
  std::string EntryName(const Json& Entry, const std::string& Where) const {
    if (!Entry.is_object()) Fail(Where, "", std::string("expected an object, got ") + TypeName(Entry));
    const auto It = Entry.find("name");
    if (It == Entry.end()) Fail(Where, "", "has no \"name\"");
    if (!It->is_string()) Fail(Where, "", std::string("\"name\" must be a string, got ") + TypeName(*It));
    return It->get<std::string>();
  }
  const std::string& EntryString(const Json& Entry, const std::string& Object, const char* Key) const {
    const auto It = Entry.find(Key);
    if (It == Entry.end()) Fail(Object, "", std::string("has no \"") + Key + "\"");
    if (!It->is_string()) Fail(Object, "", std::string("\"") + Key + "\" must be a string, got " + TypeName(*It));
    return It->get_ref<const std::string&>();
  }

  // The form keeps the resource's name unless its owner already holds a component of
  // that name (a second instance of the class): then Name_1, Name_2, ...
  void NameForm(const std::string& Name, const std::string& Label) {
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
      Fail(Label, "", E.what());
    }
  }

  // Label: how messages name the entry (EntryLabel).
  void ReadEntryBody(const Json& Entry, TComponent* C, const std::string& Label) {
    for (const auto& [Key, Value] : Entry.items())
      if (Key != "name" && Key != "class" && Key != "properties" && Key != "children")
        Fail(Label, "", "unknown key " + Quoted(Key) + "; expected name, class, properties, children");
    if (const auto It = Entry.find("properties"); It != Entry.end()) {
      if (!It->is_object()) Fail(Label, "", std::string("\"properties\" must be an object, got ") + TypeName(*It));
      for (const auto& [Property, Value] : It->items()) SetProperty(C, Label, Property, Value);
    }
    if (const auto It = Entry.find("children"); It != Entry.end()) {
      if (!It->is_array()) Fail(Label, "", std::string("\"children\" must be an array, got ") + TypeName(*It));
      size_t Index = 0;
      for (const Json& Child : *It) ReadChild(Child, C, Label, Index++);
    }
  }

  void ReadChild(const Json& Entry, TComponent* Container, const std::string& ContainerLabel, size_t Index) {
    const std::string Where = ChildWhere(Index, ContainerLabel);
    const std::string Name = EntryName(Entry, Where);
    const std::string Label = EntryLabel(Entry, Where);
    const std::string& Class = EntryString(Entry, Label, "class");
    const auto Factory = Classes().find(Class);
    if (Factory == Classes().end()) Fail(Label, "", "unknown class " + Class);

    TComponent* C = nullptr;
    try {
      C = Factory->second(FForm);
    } catch (const EFormResourceError&) {
      throw;
    } catch (const std::exception& E) {
      Fail(Label, "", "creating a " + Class + " failed: " + E.what());
    }
    if (!C) Fail(Label, "", "the factory of class " + Class + " made no object");
    try {
      C->SetName(Name);
    } catch (const std::exception& E) {
      Fail(Label, "", E.what());
    }

    if (auto* Control = dynamic_cast<TControl*>(C)) {
      auto* Parent = dynamic_cast<TWinControl*>(Container);
      if (!Parent) Fail(Label, "", ContainerLabel + " (" + Container->ClassName() + ") cannot hold controls");
      try {
        Control->SetParent(Parent);
      } catch (const std::exception& E) {
        Fail(Label, "", E.what());
      }
    }
    BindField(C, Name, Label);
    ReadEntryBody(Entry, C, Label);
  }

  void BindField(TComponent* C, const std::string& Name, const std::string& Label) {
    for (size_t i = 0; i < FFields.size(); ++i) {
      const TPublishedField& F = FFields[i];
      if (Name != F.Name) continue;
      if (F.Accepts && !F.Accepts(C))
        Fail(Label, "", std::string("a ") + C->ClassName() + " does not fit the published field " + F.Name + " of " +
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

// ---------------------------------------------------------------- parsing the text

// The entry (the root or an element of a "children" array) innermost on the path Where,
// named as the reader names it, with the property path to Key when Where lies inside
// its "properties".
std::pair<std::string, std::string> LocateInDocument(const Json& Root, const TPath& Where, const std::string& Key) {
  const Json* Entry = &Root;
  std::string Object = EntryLabel(Root, "the root object");
  size_t i = 0;
  while (Entry->is_object() && i + 1 < Where.size() && !Where[i].IsIndex && Where[i].Key == "children" &&
         Where[i + 1].IsIndex) {
    Entry = &Entry->at("children").at(Where[i + 1].Index);
    Object = EntryLabel(*Entry, ChildWhere(Where[i + 1].Index, Object));
    i += 2;
  }
  std::string Property;
  if (Entry->is_object() && i < Where.size() && !Where[i].IsIndex && Where[i].Key == "properties") {
    for (size_t j = i + 1; j < Where.size(); ++j)
      Property += (Where[j].IsIndex ? std::to_string(Where[j].Index) : Where[j].Key) + ".";
    Property += Key;
  }
  return {Object, Property};
}

// nlohmann's id of a number too large for a double (out_of_range.406).
constexpr int kNumberOverflow = 406;
// Huge numbers read where they stand, at most; each one found costs a parse up to it,
// so past these a hostile text gets a fault at the next one instead of quadratic time.
constexpr size_t kMaxHugeNumbers = 64;

// The offset of the Count-th '[' or '{' (from 1) outside strings, in a text that is
// valid JSON up to there.
size_t OpeningBracket(std::string_view Text, size_t Count) {
  bool InString = false;
  for (size_t i = 0; i < Text.size(); ++i) {
    const char C = Text[i];
    if (InString) {
      if (C == '\\')
        ++i;
      else if (C == '"')
        InString = false;
    } else if (C == '"') {
      InString = true;
    } else if ((C == '[' || C == '{') && --Count == 0) {
      return i;
    }
  }
  return Text.size();
}

// Raw as nlohmann quotes it: control characters as <U+00XX>.
std::string ParserQuote(std::string_view Raw) {
  std::string S;
  for (const char C : Raw) {
    if (static_cast<unsigned char>(C) <= 0x1F) {
      char Escape[9];
      std::snprintf(Escape, sizeof Escape, "<U+%.4X>", static_cast<unsigned>(static_cast<unsigned char>(C)));
      S += Escape;
    } else {
      S += C;
    }
  }
  return S;
}

// nlohmann's message quotes what it read since the last string or number began ("last
// read: '...'"), which in a patched text may hold a patch: the same stretch of the
// original text is quoted instead.
std::string Unpatched(const std::string& What, const std::string& Token, size_t Position, std::string_view Patched,
                      std::string_view Text) {
  const std::string Quote = "last read: '" + Token + "'";
  const size_t At = What.find(Quote);
  if (At == std::string::npos) return What;
  // The quote ends at the last byte read; Position counts reads past the end as well.
  const size_t End = std::min(Position, Patched.size());
  size_t Start = End;
  for (size_t Length = 0; Start > 0 && Length < Token.size();) Length += ParserQuote(Patched.substr(--Start, 1)).size();
  if (ParserQuote(Patched.substr(Start, End - Start)) != Token) return What;
  return What.substr(0, At) + "last read: '" + ParserQuote(Text.substr(Start, End - Start)) + "'" +
         What.substr(At + Quote.size());
}

// A fault of the text itself, found before any object is known: named by line and
// column.
[[noreturn]] void FailAt(std::string_view Text, size_t Offset, const std::string& Source, const std::string& What) {
  const auto [Line, Column] = LineColumn(Text, Offset);
  throw EFormResourceError(Source + ": line " + std::to_string(Line) + ", column " + std::to_string(Column) + ": " +
                               What,
                           "", "", Line, Column);
}

Json Parse(std::string_view Text, const std::string& Source) {
  // Once a huge number turns up: the text with each one found so far overwritten by a
  // 0 and spaces, so that the parse goes on past it and every offset stays the same.
  std::string Patched;
  std::map<size_t, std::string> Huge;
  for (;;) {
    const std::string_view In = Huge.empty() ? Text : std::string_view(Patched);
    TDocumentBuilder Builder(Huge);
    if (Json::sax_parse(In.begin(), In.end(), &Builder)) {
      if (const auto& D = Builder.FirstDuplicate()) {
        const auto [Object, Property] = LocateInDocument(Builder.Document(), D->Where, D->Key);
        std::string Message = Source + ": " + Object;
        if (!Property.empty()) Message += "." + Property;
        throw EFormResourceError(Message + ": key " + Quoted(D->Key) + " appears twice", Object, Property);
      }
      return std::move(Builder.Document());
    }
    // A patch keeps every offset and every bracket and quote, so positions are the
    // original text's.
    if (Builder.TooDeep())
      FailAt(Text, OpeningBracket(In, Builder.Containers()), Source,
             "nested more than " + std::to_string(kMaxNesting) + " levels deep");
    if (!Builder.Error()) FailAt(Text, 0, Source, "the parser stopped without a reason");
    const TDocumentBuilder::TError& E = *Builder.Error();
    // The position is just past the number, whose text is the token.
    const size_t Length = E.Token.size();
    if (E.Id == kNumberOverflow && Huge.size() < kMaxHugeNumbers && Length > 0 && E.Position >= Length &&
        In.substr(E.Position - Length, Length) == E.Token) {
      if (Huge.empty()) Patched = std::string(Text);
      Patched.replace(E.Position - Length, Length, "0" + std::string(Length - 1, ' '));
      Huge.emplace(Builder.Numbers(), E.Token);
      continue;
    }
    const std::string What = Huge.empty() ? E.What : Unpatched(E.What, E.Token, E.Position, In, Text);
    FailAt(Text, E.Position > 0 ? E.Position - 1 : 0, Source, ParserReason(What));
  }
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
