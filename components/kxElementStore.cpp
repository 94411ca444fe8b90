/*
 * Turns the elements of one parent into text and back, in one list format used both ways. Saving
 * walks the parent's graphic controls, keeps the elements the filter lets through and passes them
 * to the list writer. Loading has the reader build ownerless elements through the class table,
 * checks their names against the owner, and then hands them over. The class table lives as long as
 * the process, and both directions register the element properties before they read or write.
 */
#include "components/kxElementStore.h"

#include <map>
#include <stdexcept>
#include <utility>
#include <vector>

#include "components/kxResizeEllipse.h"
#include "components/kxResizeRectangle.h"
#include "platform/ComponentList.h"
#include "platform/FormProperties.h"

namespace components {

using namespace platform;

namespace {

// Writer and reader are given this same constant, so the format name, version and list key cannot
// drift apart.
const TComponentListFormat kFormat{"DragResize elements", 1, "elements", "element"};

using TElementClasses = std::map<std::string, TElementFactory, std::less<>>;

// Built on the first call, so a registration made from another file's static initialiser still
// finds the table, with the built-in classes already in it. Their names are thus taken before a
// host adds its own.
TElementClasses& ElementClasses() {
  static TElementClasses Map = [] {
    TElementClasses M;
    M["TkxBaseDragResize"] = [](TComponent* Owner) { return new TkxBaseDragResize(Owner); };
    M["TkxResizeEllipse"] = [](TComponent* Owner) -> TkxBaseDragResize* { return new TkxResizeEllipse(Owner); };
    M["TkxResizeRectangle"] = [](TComponent* Owner) -> TkxBaseDragResize* { return new TkxResizeRectangle(Owner); };
    return M;
  }();
  return Map;
}

using E = TkxBaseDragResize;

// The member pointers are captured by value because the registered functions outlive this call. A
// loaded value goes through the same setter a host would call.
void Boolean(const char* Name, bool (E::*Get)() const, void (E::*Set)(bool)) {
  RegisterBooleanProperty<E>(Name, [Get](const E& X) { return (X.*Get)(); }, [Set](E& X, bool V) { (X.*Set)(V); });
}
void Integer(const char* Name, int32_t (E::*Get)() const, void (E::*Set)(int32_t)) {
  RegisterIntegerProperty<E>(Name, [Get](const E& X) { return (X.*Get)(); },
                             [Set](E& X, int32_t V) { (X.*Set)(V); });
}

std::string NameOf(const TComponent* C, const char* Otherwise) {
  return C->Name().empty() ? Otherwise : C->Name();
}

}  // namespace

void RegisterElementClass(const std::string& ClassName, TElementFactory Factory) {
  if (ClassName.empty()) throw std::invalid_argument("RegisterElementClass: empty class name");
  if (!Factory) throw std::invalid_argument("RegisterElementClass: no factory for " + ClassName);
  // emplace leaves an existing entry alone and reports false, so registering a name twice throws
  // and the first factory stays in use.
  if (!ElementClasses().emplace(ClassName, std::move(Factory)).second)
    throw std::invalid_argument("RegisterElementClass: a class named " + ClassName + " is already registered");
}

bool IsElementClassRegistered(const std::string& ClassName) { return ElementClasses().count(ClassName) != 0; }

void RegisterElementProperties() {
  // The initialiser runs once and later calls skip it. Should a registration throw, the static
  // stays uninitialised and the next call starts again from the first property.
  static const bool Registered = [] {
    // In this order: the mirroring last, after every setter that may repaint.
    Integer("GrabHandleSize", &E::GrabHandleSize, &E::SetGrabHandleSize);
    RegisterColourProperty<E>(
        "GrabBrushColor", [](const E& X) { return X.GrabBrushColor(); },
        [](E& X, TColor V) { X.SetGrabBrushColor(V); });
    Boolean("GrabCornerOnly", &E::GrabCornerOnly, &E::SetGrabCornerOnly);
    Boolean("GrabHorzOnly", &E::GrabHorzOnly, &E::SetGrabHorzOnly);
    Boolean("GrabVertOnly", &E::GrabVertOnly, &E::SetGrabVertOnly);
    Boolean("MoveOnly", &E::MoveOnly, &E::SetMoveOnly);
    Boolean("DispOnly", &E::DispOnly, &E::SetDispOnly);
    Boolean("InverseDisp", &E::InverseDisp, &E::SetInverseDisp);
    Boolean("Mousethrough", &E::Mousethrough, &E::SetMousethrough);
    Boolean("AntiAliasing", &E::AntiAliasing, &E::SetAntiAliasing);
    Boolean("CancelOnEscape", &E::CancelOnEscape, &E::SetCancelOnEscape);
    Boolean("KeyboardEnabled", &E::KeyboardEnabled, &E::SetKeyboardEnabled);
    Integer("NudgeStep", &E::NudgeStep, &E::SetNudgeStep);
    Integer("NudgeStepLarge", &E::NudgeStepLarge, &E::SetNudgeStepLarge);
    Boolean("KeepAspect", &E::KeepAspect, &E::SetKeepAspect);
    Boolean("ShiftKeepsAspect", &E::ShiftKeepsAspect, &E::SetShiftKeepsAspect);
    Boolean("AltResizesFromCentre", &E::AltResizesFromCentre, &E::SetAltResizesFromCentre);
    Boolean("SnapToSiblings", &E::SnapToSiblings, &E::SetSnapToSiblings);
    Integer("SnapThreshold", &E::SnapThreshold, &E::SetSnapThreshold);
    RegisterColourProperty<E>(
        "SnapGuideColor", [](const E& X) { return X.SnapGuideColor(); },
        [](E& X, TColor V) { X.SetSnapGuideColor(V); });
    Boolean("DrawSnapGuides", &E::DrawSnapGuides, &E::SetDrawSnapGuides);
    // The rectangle's own.
    using R = TkxResizeRectangle;
    RegisterColourProperty<R>(
        "PenColor", [](const R& X) { return X.PenColor(); }, [](R& X, TColor V) { X.SetPenColor(V); });
    RegisterIntegerProperty<R>(
        "PenWidth", [](const R& X) { return X.PenWidth(); }, [](R& X, int32_t V) { X.SetPenWidth(V); });
    RegisterColourProperty<R>(
        "BrushColor", [](const R& X) { return X.BrushColor(); }, [](R& X, TColor V) { X.SetBrushColor(V); });
    RegisterBooleanProperty<R>(
        "Filled", [](const R& X) { return X.Filled(); }, [](R& X, bool V) { X.SetFilled(V); });
    RegisterBooleanProperty<R>(
        "Rounded", [](const R& X) { return X.Rounded(); }, [](R& X, bool V) { X.SetRounded(V); });
    RegisterIntegerProperty<R>(
        "CornerSize", [](const R& X) { return X.CornerSize(); }, [](R& X, int32_t V) { X.SetCornerSize(V); });
    // SetInverse takes both flags, so each of these two properties passes on the other flag's
    // present value. Without that, setting InverseVert would overwrite the InverseHolz loaded just
    // before it.
    RegisterBooleanProperty<E>(
        "InverseHolz", [](const E& X) { return X.InverseHolz(); },
        [](E& X, bool V) { X.SetInverse(V, X.InverseVert()); });
    RegisterBooleanProperty<E>(
        "InverseVert", [](const E& X) { return X.InverseVert(); },
        [](E& X, bool V) { X.SetInverse(X.InverseHolz(), V); });
    return true;
  }();
  (void)Registered;
}

std::string SaveElements(TWinControl* Parent) { return SaveElements(Parent, {}); }

std::string SaveElements(TWinControl* Parent, const TElementFilter& Include) {
  if (!Parent) throw std::invalid_argument("SaveElements: no parent");
  RegisterElementProperties();
  std::vector<const TComponent*> Elements;
  for (TControl* C : Parent->GraphicControls()) {
    const auto* Element = dynamic_cast<const TkxBaseDragResize*>(C);
    // The filter is asked before the class check, so an element it leaves out cannot fail the save
    // through an unregistered class. An empty filter lets every element through.
    if (!Element || (Include && !Include(Element))) continue;
    if (!IsElementClassRegistered(Element->ClassName()))
      throw std::invalid_argument("SaveElements: " + NameOf(Element, "an element") + " is a " +
                                  Element->ClassName() + ", a class not registered with RegisterElementClass");
    Elements.push_back(Element);
  }
  return WriteComponentList(Elements, kFormat, "elements of " + NameOf(Parent, Parent->ClassName()));
}

void LoadElements(TWinControl* Parent, TComponent* Owner, std::string_view Text, const std::string& Source) {
  if (!Parent) throw std::invalid_argument("LoadElements: no parent");
  if (!Owner) throw std::invalid_argument("LoadElements: no owner");
  RegisterElementProperties();
  const std::string Name = Source.empty() ? "saved elements" : Source;
  // The factory gets a null owner, which leaves Made as the holder of each new element until the
  // handover. An unregistered class gives null, not an exception, and the reader deals with it.
  std::vector<TComponentPtr> Made = ReadComponentList(Text, Name, kFormat, [](const std::string& Class) {
    const auto It = ElementClasses().find(Class);
    return It == ElementClasses().end() ? nullptr : static_cast<TComponent*>(It->second(nullptr));
  });
  // The whole list is checked before the first handover: if the third name were found taken inside
  // the loop below, two elements would already have joined. Unnamed elements cannot clash and are
  // skipped.
  for (const TComponentPtr& C : Made)
    if (!C->Name().empty() && Owner->FindComponent(C->Name()))
      throw EFormResourceError(Name + ": " + C->Name() + ": " + NameOf(Owner, Owner->ClassName()) +
                                   " already owns a component named " + C->Name(),
                               C->Name(), "");
  // Everything read: now, and only now, the elements join the owner and the parent.
  Owner->ReserveComponents(Owner->ComponentCount() + static_cast<int>(Made.size()));
  // The downcast holds because each component in Made came from a TElementFactory, which returns a
  // TkxBaseDragResize. release() gives up the smart pointer's claim just before InsertComponent
  // passes the element to Owner, so the two never both own it.
  for (TComponentPtr& C : Made) {
    auto* Element = static_cast<TkxBaseDragResize*>(C.release());
    Owner->InsertComponent(Element);
    Element->SetParent(Parent);
  }
}

}  // namespace components
