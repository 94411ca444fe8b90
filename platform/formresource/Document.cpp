// Sections: values as messages show them; the builder that turns the parser's events
// into the document; locating a place of the document; parsing the text (numbers too
// large for a double, faults located by line and column).
#include "platform/formresource/Document_p.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <map>
#include <optional>
#include <unordered_set>

#include "platform/FormResourceError.h"

namespace platform::formresource {

// ---------------------------------------------------------------- values in messages

std::string HugeNumberText(const Json& J) { return std::string(J.get_binary().begin(), J.get_binary().end()); }

const char* TypeName(const Json& J) { return IsHugeNumber(J) ? "number" : J.type_name(); }

namespace {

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

}  // namespace

std::string Shown(const Json& J) {
  constexpr size_t kLimit = 40;
  std::string S;
  Render(J, kLimit, S);
  if (S.size() > kLimit) S = S.substr(0, kLimit - 3) + "...";
  return S;
}

std::string Quoted(const std::string& S) { return "\"" + S + "\""; }

std::string EntryLabel(const Json& Entry, const std::string& Where) {
  if (!Entry.is_object()) return Where;
  const auto It = Entry.find("name");
  if (It == Entry.end() || !It->is_string() || It->get_ref<const std::string&>().empty()) return Where;
  return It->get<std::string>();
}
std::string ChildWhere(size_t Index, const std::string& ContainerLabel) {
  return "child " + std::to_string(Index) + " of " + ContainerLabel;
}

namespace {

// ---------------------------------------------------------------- the builder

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

}  // namespace

// ---------------------------------------------------------------- locating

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

// ---------------------------------------------------------------- parsing the text

namespace {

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

}  // namespace

Json Parse(std::string_view Text, const std::string& Source, const TLocator& Locate) {
  // Once a huge number turns up: the text with each one found so far overwritten by a
  // 0 and spaces, so that the parse goes on past it and every offset stays the same.
  std::string Patched;
  std::map<size_t, std::string> Huge;
  for (;;) {
    const std::string_view In = Huge.empty() ? Text : std::string_view(Patched);
    TDocumentBuilder Builder(Huge);
    if (Json::sax_parse(In.begin(), In.end(), &Builder)) {
      if (const auto& D = Builder.FirstDuplicate()) {
        const auto [Object, Property] = Locate(Builder.Document(), D->Where, D->Key);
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

}  // namespace platform::formresource
