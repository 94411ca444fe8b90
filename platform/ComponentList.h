// Lists of components in the form resource's format: the documents a higher layer keeps
// (the elements an editor saves, components/kxElementStore.h), read and written with
// the properties of FormProperties.h and the form reader's conventions:
//
//   {
//     "format": "DragResize elements",  // the list's Format: anything else is foreign
//     "version": 1,                     // from 1 to the list's Version
//     "elements": [                     // the list's Key: the components, in order
//       {"name": "Ellipse1", "class": "TkxResizeEllipse", "properties": {"Left": 10}}
//     ]
//   }
//
// An entry's "name" may be left out or empty (the component has none); names in one
// list differ. "properties" apply in document order, as in a form resource; events have
// no methods to name here and are neither read nor written.
//
// Faults are EFormResourceErrors as the reader's are: one of the text by line and
// column ("<source>: line 3, column 14: syntax error ..."), any other naming the entry
// (by its name, or by its place, "element 2") and the property:
// "<source>: Ellipse1.GrabHandleSize: expected an integer, got string \"8\"".
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Classes.h"
#include "platform/FormResourceError.h"

namespace platform {

struct TComponentListFormat {
  std::string Format;   // "DragResize elements"
  int32_t Version = 1;  // the newest version read and the one written
  std::string Key;      // "elements"
  std::string Noun;     // an entry without a name is named "<Noun> <index>"
};

// Frees a component as its owner would (Free).
struct TFreeComponent {
  void operator()(TComponent* C) const { Free(C); }
};
using TComponentPtr = std::unique_ptr<TComponent, TFreeComponent>;

// Makes an object of a class, with no owner, or returns null for a class it does not
// make.
using TListFactory = std::function<TComponent*(const std::string& ClassName)>;

// The components of Text, made by Factory and set up in document order, owned by no one
// and parented nowhere. On a fault nothing made is kept. Source names the text in
// messages.
std::vector<TComponentPtr> ReadComponentList(std::string_view Text, const std::string& Source,
                                             const TComponentListFormat& Format, const TListFactory& Factory);

// The list's text (JSON, two spaces an indent, ending in a newline), each component with
// every property it has (FormProperties.h). A value the format cannot hold is an
// EFormResourceError naming the component and the property; Source names the list in it.
std::string WriteComponentList(const std::vector<const TComponent*>& Components, const TComponentListFormat& Format,
                               const std::string& Source);

}  // namespace platform
