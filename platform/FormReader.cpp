// The form reader: the reader of a document (objects, fields, events) and the public
// entry points. The document, the identifiers, the property table and the registries are
// in platform/formresource/.
#include "platform/FormReader.h"

#include <string>
#include <utility>
#include <vector>

#include "platform/Forms.h"
#include "platform/formresource/Document_p.h"
#include "platform/formresource/Properties_p.h"
#include "platform/formresource/Registry_p.h"

namespace platform {

namespace {

using formresource::ChildWhere;
using formresource::EntryLabel;
using formresource::Json;
using formresource::Quoted;
using formresource::TBoundMethod;
using formresource::TValue;
using formresource::TValueContext;
using formresource::TypeName;

// ---------------------------------------------------------------- the reader

class TReader final : public TValueContext {
 public:
  // Both published lists are fetched once here and kept for the whole read. FBound takes its size
  // from FFields, which works because FFields is declared before it; members are initialised in
  // declaration order.
  TReader(TCustomForm* Form, std::string Source)
      : FForm(Form),
        FSource(std::move(Source)),
        FFields(Form->PublishedFields()),
        FMethods(Form->PublishedMethods()),
        FBound(FFields.size(), false) {}

  // The class must equal ClassName() exactly, so a derived form with its own class name does not
  // accept its base's resource. The form is named first, then the tree is read depth first.
  // Nothing done before a fault is undone here.
  void Read(const Json& Root) {
    const std::string Name = EntryName(Root, "the root object");
    const std::string Label = EntryLabel(Root, "the root object");
    const std::string& Class = EntryString(Root, Label, "class");
    if (Class != FForm->ClassName())
      Fail(Label, "", "the resource describes class " + Class + ", the form is a " + FForm->ClassName());
    NameForm(Name, Label);
    ReadEntryBody(Root, FForm, Label);
    // This has to wait for the whole tree, because an object at any depth may fill a field.
    for (size_t i = 0; i < FFields.size(); ++i)
      if (!FBound[i])
        Fail(FFields[i].Name, "",
             std::string("the published field of ") + FForm->ClassName() + " has no object in the resource");
  }

  EFormResourceError Fault(const std::string& Object, const std::string& Property,
                           const std::string& What) const override {
    // With source "main", object "Panel1" and property "Width", the message starts "main:
    // Panel1.Width: ". Without a property the dot is left out too.
    std::string Message = FSource + ": " + Object;
    if (!Property.empty()) Message += "." + Property;
    Message += ": " + What;
    return EFormResourceError(Message, Object, Property);
  }

  // Bound with its name, so that the writer can name it again.
  TNotifyEvent FindMethod(const TValue& V) const override {
    const std::string& Name = V.String();
    // The match is exact, including case, and the first method of that name wins.
    for (const TPublishedMethod& M : FMethods)
      if (Name == M.Name) return TBoundMethod{Name, M.Method};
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
  // The result refers into the document, so it is valid only as long as the Json is;
  // ReadFormResource keeps the document alive for the whole read.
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
      // If the owner holds Form1 and Form1_1, the loop tries Form1, then Form1_1, and settles on
      // Form1_2. The suffix is added to Name rather than to the last attempt, which would give
      // Form1_1_2.
      for (unsigned i = 1;; ++i) {
        TComponent* Other = Owner->FindComponent(Unique);
        // Finding the form itself counts as free, so a form that already bears the name keeps it.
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
    // Keys are checked before any property is set, so a misspelt key stops the entry before it
    // changes the object. "properties" and "children" may both be missing.
    for (const auto& [Key, Value] : Entry.items())
      if (Key != "name" && Key != "class" && Key != "properties" && Key != "children")
        Fail(Label, "", "unknown key " + Quoted(Key) + "; expected name, class, properties, children");
    if (const auto It = Entry.find("properties"); It != Entry.end()) {
      if (!It->is_object()) Fail(Label, "", std::string("\"properties\" must be an object, got ") + TypeName(*It));
      // An object's own properties are set before its children are created, so children join a
      // container that is already configured.
      for (const auto& [Property, Value] : It->items()) SetProperty(C, Label, Property, Value);
    }
    if (const auto It = Entry.find("children"); It != Entry.end()) {
      if (!It->is_array()) Fail(Label, "", std::string("\"children\" must be an array, got ") + TypeName(*It));
      size_t Index = 0;
      for (const Json& Child : *It) ReadChild(Child, C, Label, Index++);
    }
  }

  // The order is create, name, parent, bind, then read the body, which calls back here for nested
  // children. The class is looked up first, so an unknown one creates nothing.
  void ReadChild(const Json& Entry, TComponent* Container, const std::string& ContainerLabel, size_t Index) {
    const std::string Where = ChildWhere(Index, ContainerLabel);
    const std::string Name = EntryName(Entry, Where);
    const std::string Label = EntryLabel(Entry, Where);
    const std::string& Class = EntryString(Entry, Label, "class");
    const auto Factory = formresource::Classes().find(Class);
    if (Factory == formresource::Classes().end()) Fail(Label, "", "unknown class " + Class);

    TComponent* C = nullptr;
    try {
      // The factory receives the form at every depth, not the container; the container matters
      // only as the parent below.
      C = Factory->second(FForm);
    } catch (const EFormResourceError&) {
      // A resource fault passes through unchanged, keeping its own object and property instead of
      // being reported as a failed creation of this entry.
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

    // Only controls get a parent. Another component, such as a TColorDialog, may be listed under
    // any entry, but a control listed under that dialog is a fault because the dialog is no
    // TWinControl.
    if (auto* Control = dynamic_cast<TControl*>(C)) {
      auto* Parent = dynamic_cast<TWinControl*>(Container);
      if (!Parent) Fail(Label, "", ContainerLabel + " (" + Container->ClassName() + ") cannot hold controls");
      try {
        Control->SetParent(Parent);
      } catch (const std::exception& E) {
        Fail(Label, "", E.what());
      }
    }
    // Binding comes before the body, so the form's field already points to the object while its
    // properties and children are read.
    BindField(C, Name, Label);
    ReadEntryBody(Entry, C, Label);
  }

  // An object whose name matches no published field is simply left unbound. The class test runs
  // before the pointer is stored, so a field never receives an object its test refused.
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
    // The reader passes itself as the context, which supplies Fault for messages and FindMethod
    // for event names.
    formresource::SetProperty(*this, C, Object, Property, Value);
  }

  TCustomForm* FForm;
  std::string FSource;
  std::vector<TPublishedField> FFields;
  std::vector<TPublishedMethod> FMethods;
  // Runs parallel to FFields: entry i tells whether field i has received its object.
  std::vector<bool> FBound;
};

}  // namespace

// ---------------------------------------------------------------- public entry points

void RegisterClass(const std::string& ClassName, TComponentFactory Factory) {
  if (ClassName.empty()) throw std::invalid_argument("RegisterClass: empty class name");
  if (!Factory) throw std::invalid_argument("RegisterClass: no factory for " + ClassName);
  // emplace leaves an existing entry alone, so a duplicate name throws and the first factory stays
  // in force.
  if (!formresource::Classes().emplace(ClassName, std::move(Factory)).second)
    throw std::invalid_argument("RegisterClass: a class named " + ClassName + " is already registered");
}

bool IsClassRegistered(const std::string& ClassName) { return formresource::Classes().count(ClassName) != 0; }

void RegisterFormResource(const std::string& FormClassName, std::string_view Text) {
  // Unlike RegisterClass, a second registration replaces the earlier text. The text is copied, so
  // the caller's buffer may go away afterwards.
  formresource::Resources()[FormClassName] = std::string(Text);
}

// Null means nothing was registered; a registered empty text still gives a pointer. It points to
// the registry's own string, so registering the class again changes what it shows.
const std::string* FindFormResource(const std::string& FormClassName) {
  const auto It = formresource::Resources().find(FormClassName);
  return It == formresource::Resources().end() ? nullptr : &It->second;
}

void ReadFormResource(TCustomForm* Form, std::string_view Text, const std::string& Source) {
  if (!Form) throw std::invalid_argument("ReadFormResource: no form");
  const std::string Name = Source.empty() ? std::string("form resource of ") + Form->ClassName() : Source;
  // The whole text is parsed before the reader touches the form.
  const Json Doc = formresource::Parse(Text, Name);
  TReader(Form, Name).Read(Doc);
}

void LoadFormResource(TCustomForm* Form) {
  if (!Form) throw std::invalid_argument("LoadFormResource: no form");
  if (const std::string* Text = FindFormResource(Form->ClassName())) {
    ReadFormResource(Form, *Text);
    return;
  }
  // A form without a resource is accepted as it stands if it publishes no fields, as a plain TForm
  // does. With fields it is refused, since their pointers would stay unset.
  if (!Form->PublishedFields().empty())
    throw EFormResourceError(std::string("no form resource for class ") + Form->ClassName() +
                                 ", so its published fields cannot be bound",
                             Form->ClassName(), "");
}

// Application is dereferenced here, so it must exist before this call.
void InstallFormReader() { Application->SetFormResourceLoader(&LoadFormResource); }

}  // namespace platform
