/*
 * Turns a JSON text into a vector of set-up components, and components back into such a text. On
 * reading, Parse handles the syntax and gets a callback that names the entry a path lies in; Read
 * then checks the root object, and ReadEntry has the factory make each component, names it and
 * applies its properties. The reader passes itself to SetProperty as the value context, so it also
 * supplies the wording of faults and the answer to event values. Writing is a single loop that
 * shares only the format description and the place labels with reading.
 */
#include "platform/ComponentList.h"

#include <set>
#include <stdexcept>
#include <utility>

#include "platform/formresource/Document_p.h"
#include "platform/formresource/Properties_p.h"

namespace platform {

namespace {

using namespace formresource;

std::string EntryWhere(const TComponentListFormat& Format, size_t Index) {
  return Format.Noun + " " + std::to_string(Index);
}

class TListReader final : public TValueContext {
 public:
  TListReader(const TComponentListFormat& Format, std::string Source, const TListFactory& Factory)
      : FFormat(Format), FSource(std::move(Source)), FFactory(Factory) {}

  // Returns the error and leaves throwing to the caller. An empty Property drops the dot as well,
  // so a fault of the whole entry reads "list.json: Ellipse1: ..." and one of a value "list.json:
  // Ellipse1.Left: ...".
  EFormResourceError Fault(const std::string& Object, const std::string& Property,
                           const std::string& What) const override {
    std::string Message = FSource + ": " + Object;
    if (!Property.empty()) Message += "." + Property;
    return EFormResourceError(Message + ": " + What, Object, Property);
  }
  // There is no event to return, so this relies on V.Fail throwing.
  TNotifyEvent FindMethod(const TValue& V) const override {
    V.Fail("events are not read from a list of " + FFormat.Noun + "s; a program sets them");
  }

  // The entry, or the root, innermost on the path Where, and the property path to Key.
  std::pair<std::string, std::string> Locate(const Json& Root, const TPath& Where, const std::string& Key) const {
    // A path leads into an entry only if it starts with the list's key and an index. The size is
    // tested first because the later tests read Where[0] and Where[1].
    if (Root.is_object() && Where.size() >= 2 && !Where[0].IsIndex && Where[0].Key == FFormat.Key &&
        Where[1].IsIndex) {
      const Json& Entry = Root.at(FFormat.Key).at(Where[1].Index);
      const std::string Object = EntryLabel(Entry, EntryWhere(FFormat, Where[1].Index));
      // A fault in the entry but outside its properties names the entry alone; Key is dropped.
      if (Where.size() < 3 || Where[2].IsIndex || Where[2].Key != "properties") return {Object, ""};
      std::string Property;
      // Steps after "properties" are joined with dots: elements, 2, properties, Font with the Key
      // Size gives "Font.Size".
      for (size_t j = 3; j < Where.size(); ++j)
        Property += (Where[j].IsIndex ? std::to_string(Where[j].Index) : Where[j].Key) + ".";
      return {Object, Property + Key};
    }
    return {"the root object", ""};
  }

  // Checks the whole root before the first component is made, so a foreign or too new list never
  // reaches the factory.
  std::vector<TComponentPtr> Read(const Json& Root) const {
    const std::string Label = "the root object";
    if (!Root.is_object()) Fail(Label, "", std::string("expected an object, got ") + TypeName(Root));
    // Unknown keys come first: a misspelt "verson" is reported as unknown and not as a missing
    // version.
    for (const auto& [Key, Value] : Root.items())
      if (Key != "format" && Key != "version" && Key != FFormat.Key)
        Fail(Label, "", "unknown key " + Quoted(Key) + "; expected format, version, " + FFormat.Key);
    const std::string Foreign = "not a list of " + FFormat.Format;
    const auto Format = Root.find("format");
    if (Format == Root.end()) Fail(Label, "", "has no \"format\": " + Foreign);
    if (!Format->is_string() || Format->get_ref<const std::string&>() != FFormat.Format)
      Fail(Label, "", "\"format\" is " + Shown(*Format) + ": " + Foreign);
    const auto Version = Root.find("version");
    if (Version == Root.end()) Fail(Label, "", "has no \"version\"");
    if (!Version->is_number_integer())
      Fail(Label, "", std::string("\"version\" must be an integer, got ") + TypeName(*Version) + " " + Shown(*Version));
    // Compared in 64 bits, so that a huge number is not cut down to a valid one: 4294967297 would
    // be 1 in 32 bits. With a newest version of 1, both 0 and 2 are refused.
    if (Version->get<int64_t>() < 1 || (Version->is_number_unsigned() && Version->get<uint64_t>() > INT32_MAX) ||
        Version->get<int64_t>() > FFormat.Version)
      Fail(Label, "", "version " + Shown(*Version) + " is not one this program reads (1 to " +
                          std::to_string(FFormat.Version) + ")");
    const auto List = Root.find(FFormat.Key);
    if (List == Root.end()) Fail(Label, "", "has no " + Quoted(FFormat.Key));
    if (!List->is_array())
      Fail(Label, "", Quoted(FFormat.Key) + " must be an array, got " + TypeName(*List));

    // Out owns what has been made so far; when a later entry throws, unwinding frees the earlier
    // components through TFreeComponent.
    std::vector<TComponentPtr> Out;
    std::set<std::string, std::less<>> Names;
    size_t Index = 0;
    for (const Json& Entry : *List) Out.push_back(ReadEntry(Entry, Index++, Names));
    return Out;
  }

 private:
  TComponentPtr ReadEntry(const Json& Entry, size_t Index, std::set<std::string, std::less<>>& Names) const {
    const std::string Where = EntryWhere(FFormat, Index);
    if (!Entry.is_object()) Fail(Where, "", std::string("expected an object, got ") + TypeName(Entry));
    const std::string Label = EntryLabel(Entry, Where);
    for (const auto& [Key, Value] : Entry.items())
      if (Key != "name" && Key != "class" && Key != "properties")
        Fail(Label, "", "unknown key " + Quoted(Key) + "; expected name, class, properties");
    std::string Name;
    if (const auto It = Entry.find("name"); It != Entry.end()) {
      // A name that is no string cannot label the entry, so this fault goes by the entry's place.
      if (!It->is_string()) Fail(Where, "", std::string("\"name\" must be a string, got ") + TypeName(*It));
      Name = It->get<std::string>();
    }
    const auto ClassIt = Entry.find("class");
    if (ClassIt == Entry.end()) Fail(Label, "", "has no \"class\"");
    if (!ClassIt->is_string())
      Fail(Label, "", std::string("\"class\" must be a string, got ") + TypeName(*ClassIt));
    const std::string& Class = ClassIt->get_ref<const std::string&>();

    TComponentPtr C;
    try {
      // C owns the object at once, so each later fault in this function frees it. What the factory
      // throws is reworded to name the entry.
      C.reset(FFactory(Class));
    } catch (const std::exception& E) {
      Fail(Label, "", "creating a " + Class + " failed: " + E.what());
    }
    if (!C) Fail(Label, "", "unknown class " + Class);
    try {
      C->SetName(Name);
    } catch (const std::exception& E) {
      Fail(Label, "", E.what());
    }
    // Names spans the whole list, and insert tells whether the name was new. Entries without a
    // name are exempt and may repeat.
    if (!Name.empty() && !Names.insert(Name).second)
      Fail(Label, "", "an earlier " + FFormat.Noun + " is named " + Name + " too");
    if (const auto It = Entry.find("properties"); It != Entry.end()) {
      if (!It->is_object()) Fail(Label, "", std::string("\"properties\" must be an object, got ") + TypeName(*It));
      for (const auto& [Property, Value] : It->items()) SetProperty(*this, C.get(), Label, Property, Value);
    }
    return C;
  }

  // Held by reference: a reader must not outlive the format and the factory given to
  // ReadComponentList.
  const TComponentListFormat& FFormat;
  std::string FSource;
  const TListFactory& FFactory;
};

}  // namespace

std::vector<TComponentPtr> ReadComponentList(std::string_view Text, const std::string& Source,
                                             const TComponentListFormat& Format, const TListFactory& Factory) {
  // An empty factory is the caller's mistake and not the text's, so it is refused before parsing
  // and not reported as a fault of an entry.
  if (!Factory) throw std::invalid_argument("ReadComponentList: no factory");
  const TListReader Reader(Format, Source, Factory);
  const Json Doc = Parse(Text, Source, [&Reader](const Json& Root, const TPath& Where, const std::string& Key) {
    return Reader.Locate(Root, Where, Key);
  });
  return Reader.Read(Doc);
}

std::string WriteComponentList(const std::vector<const TComponent*>& Components, const TComponentListFormat& Format,
                               const std::string& Source) {
  Json Root = Json::object();
  Root["format"] = Format.Format;
  Root["version"] = Format.Version;
  Json List = Json::array();
  for (const TComponent* C : Components) {
    if (!C) throw std::invalid_argument("WriteComponentList: a null component");
    // The entry is appended at the end of the loop, so List.size() is its own index: a nameless
    // third component is "element 2", the same place the reader would name.
    const std::string Label = C->Name().empty() ? EntryWhere(Format, List.size()) : C->Name();
    Json E = Json::object();
    if (!C->Name().empty()) E["name"] = C->Name();
    E["class"] = C->ClassName();
    E["properties"] = WriteProperties(*C, Label, Source);
    List.push_back(std::move(E));
  }
  Root[Format.Key] = std::move(List);
  return Root.dump(2, ' ', false) + "\n";
}

}  // namespace platform
