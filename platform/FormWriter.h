// The form writer: a form and the objects on it as a form resource, the text the form
// reader (FormReader.h) reads back into a fresh instance of the form's class to the same
// objects, properties and stacking order.
//
// What is written:
// - the form: its "name", its "class" (ClassName), its "properties", and as its
//   "children" the controls on it in stacking order (as Controls(i) runs: windowless
//   ones bottom first, then windowed ones), each with its own children; after them
//   the form's other components (a TColorDialog) in the order the form owns them.
// - every property the reader knows, with the value the object has: all of them, not
//   only those that differ from a new object's, so that a resource never depends on a
//   class's defaults. In the order of FormProperties.h, in which reading restores
//   them. Colours, enumerations and sets by their identifiers (a colour without a name
//   as its number), the font as an object.
// - not written: what other properties say (ClientWidth and ClientHeight are Width and
//   Height, Font.Size is Font.Height), the font of a control that takes its parent's,
//   events not bound by the reader (set in code; those the reader bound are written
//   by their method's name), and objects of classes the reader cannot create (not
//   registered with RegisterClass, such as the drag-resize elements, which
//   components/kxElementStore.h saves) with all they hold. Read back, every object is
//   owned by the form, as the reader makes it.
// - aligned controls are written where the reader's alignment puts them back: exact
//   whenever every aligned control is at least a pixel across its side; in degenerate
//   layouts (aligned controls of no or negative height or width) the controls are
//   written where they stand and may read back elsewhere.
//
// A value the format cannot hold (text that is not UTF-8, 0 in a property that takes
// positive values, an enumeration value without a name), or a form nested deeper than
// the reader reads, is an EFormResourceError naming the object and the property:
// "form resource of TForm1: Panel1.BevelWidth: value 0 cannot be written: it must be
// positive".
#pragma once

#include <string>

namespace platform {

class TCustomForm;

// The form's resource text: JSON, two spaces an indent, ending in a newline.
std::string WriteFormResource(TCustomForm* Form);

}  // namespace platform
