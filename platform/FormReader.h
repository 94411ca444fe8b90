// The form reader: builds a form from its form resource, a JSON document of the
// platform's own format.
//
// A resource describes one object and, nested, the objects it holds:
//
//   {
//     "name": "Form1",            // the component's Name; binds a published field
//     "class": "TForm1",          // for the root: the form's own class; else registered
//     "properties": { ... },      // applied in document order, by name, typed
//     "children": [ { ... } ]     // created owned by the form, parented here if controls
//   }
//
// Property values: integers, booleans, strings, identifiers as strings ("clBtnFace",
// "alTop", "poMainFormCenter"), sets as arrays of identifiers (["biSystemMenu"]), a font
// as an object (Charset, Color, Height, Name, Size, Style), and events (OnCreate, OnClick,
// ...) as the name of a published method of the form. Colours are identifiers or
// integers (0x00BBGGRR, or a system colour 0xFF0000nn).
//
// Every fault of the resource is an EFormResourceError. One in an object names the
// object (by its name, or as "child 2 of Panel1" when it has none) and, when it lies
// in a property, the property: "<source>: Panel1.Left: value 1e400 is out of range".
// One in the text itself, found before any object is built (such as a syntax error or
// nesting too deep), gives the line and column instead: "<source>: line 3, column 14:
// ...". After a failed read the form may hold part of its children; it owns them, so
// destroying the form frees everything.
#pragma once

#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/Classes.h"
#include "platform/FormResourceError.h"

namespace platform {

class TCustomForm;

// For TPublishedField::Accepts: whether C is a T.
template <class T>
bool IsOfClass(TComponent* C) {
  return dynamic_cast<T*>(C) != nullptr;
}

// Makes a component of a registered class, owned by Owner.
using TComponentFactory = std::function<TComponent*(TComponent* Owner)>;

// Registers a class for the "class" value of resources. The platform's standard classes
// (TPanel, TButton, TColorDialog, TShape, TScrollBox) are registered from the start.
// Throws std::invalid_argument for an empty name or factory, or a name already taken.
void RegisterClass(const std::string& ClassName, TComponentFactory Factory);
bool IsClassRegistered(const std::string& ClassName);

// Registers the resource text of a form class under the class's name. A later
// registration for the same class replaces the earlier one. Safe to call during static
// initialisation.
void RegisterFormResource(const std::string& FormClassName, std::string_view Text);
// The registered resource text of a form class, or null.
const std::string* FindFormResource(const std::string& FormClassName);

// Reads Text into Form: names the form, sets its properties, creates its children and
// binds published fields and events; afterwards every published field is bound. The
// root's class must be Form->ClassName(). Callable on any form (fuzzers, tests); Source
// names the text in messages (default: "form resource of <class>").
void ReadFormResource(TCustomForm* Form, std::string_view Text, const std::string& Source = {});

// The loader CreateForm uses: reads the resource registered for Form's class. A class
// without a resource is left as constructed unless it publishes fields, which then
// cannot be bound (an error).
void LoadFormResource(TCustomForm* Form);

// Installs LoadFormResource on Application. Call before the first CreateForm.
void InstallFormReader();

}  // namespace platform
