// Saving and loading the elements of one parent, for an editor: the drawing as a text
// to keep in a file, and back.
//
//   const std::string Text = components::SaveElements(Panel2);
//   ...
//   components::LoadElements(Panel2, Form1, Text, "drawing.json");
//
// The text is a list of the form resource's format (platform/ComponentList.h):
//
//   {
//     "format": "DragResize elements",
//     "version": 1,
//     "elements": [
//       {"name": "Ellipse1", "class": "TkxResizeEllipse", "properties": {
//          "Left": 40, "Top": 30, "Width": 120, "Height": 80, "Caption": "",
//          "Color": "clWindow", "ParentColor": false, "Visible": true, "Enabled": true,
//          "Align": "alNone", "Tag": 0, "GrabHandleSize": 8, "GrabBrushColor": "clWhite",
//          "GrabCornerOnly": false, "GrabHorzOnly": false, "GrabVertOnly": false,
//          "MoveOnly": false, "DispOnly": false, "InverseDisp": true,
//          "Mousethrough": false, "AntiAliasing": true, "CancelOnEscape": false,
//          "KeyboardEnabled": false, "NudgeStep": 1, "NudgeStepLarge": 10,
//          "InverseHolz": true, "InverseVert": false}}
//     ]
//   }
//
// Saved for each element of the parent, bottom of the stack first: its class, its name
// when it has one, its bounds, its mirroring (InverseHolz, InverseVert: turned inside
// out so far), every property of the element and of its shape (the platform's control
// properties and those registered for the element classes, FormProperties.h), each
// written. Not saved: Selected (a loaded element comes unselected; the selection is
// the editor's, not the drawing's), events and the popup menu (set in code), the cursor
// (DispOnly chooses it), a drag under way. Other controls of the parent and the
// adornments are not elements and are left out.
//
// Loading makes every element first, owned by no one and parented nowhere, and sets it
// up; only when the whole text has read are they handed to Owner and parented on
// Parent, in the saved order, on top of what Parent holds (each element gets its
// adornments at that first parenting, as always). A fault leaves Parent and Owner as
// they were and is an EFormResourceError as the form reader's are: of the text, by line
// and column ("drawing.json: line 4, column 9: syntax error ..."), otherwise naming the
// element (by name, or "element 2") and the property ("drawing.json: Ellipse1.NudgeStep:
// expected an integer, got string \"1\""); a foreign file is named so ("drawing.json:
// the root object: has no \"format\": not a list of DragResize elements").
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "components/kxBaseDragResize.h"
#include "platform/Classes.h"
#include "platform/Controls.h"

namespace components {

// Makes an element of a registered class, owned by Owner (null when loading).
using TElementFactory = std::function<TkxBaseDragResize*(platform::TComponent* Owner)>;

// Registers a shape class for the "class" of saved elements. TkxBaseDragResize,
// TkxResizeEllipse and TkxResizeRectangle are registered from the start. A host registers its own shapes here
// and their own properties with FormProperties.h. Throws std::invalid_argument for an
// empty name or factory, or a name already taken.
void RegisterElementClass(const std::string& ClassName, TElementFactory Factory);
bool IsElementClassRegistered(const std::string& ClassName);

// Registers the element's properties (TkxBaseDragResize's: GrabHandleSize to
// NudgeStepLarge, InverseHolz, InverseVert) with the form resource's property table;
// once, however often it is called. SaveElements and LoadElements call it; a host that
// puts elements in form resources (RegisterClass) calls it before reading them.
void RegisterElementProperties();

// The elements of Parent as text. Throws std::invalid_argument for an element whose
// class is not registered (it could not be loaded), and EFormResourceError for a value
// the format cannot hold.
std::string SaveElements(platform::TWinControl* Parent);
// Only the elements Include answers true for (all of them without one): an editor
// leaves out, say, what its undo stack keeps hidden for an undo (TkxUndoStack::Kept).
using TElementFilter = std::function<bool(const TkxBaseDragResize* Element)>;
std::string SaveElements(platform::TWinControl* Parent, const TElementFilter& Include);

// Adds the elements of Text to Parent, owned by Owner; nothing at all on a fault.
// Source names the text in messages (default: "saved elements"). A name already owned
// by Owner is a fault too.
void LoadElements(platform::TWinControl* Parent, platform::TComponent* Owner, std::string_view Text,
                  const std::string& Source = {});

}  // namespace components
