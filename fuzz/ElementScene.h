// A shown headless form with a panel and a scroll box holding drag-resize elements,
// driven through the backend's input entry as a real mouse would drive it. After every
// round of dispatch (Pump) the scene checks what must hold for every element and for the
// pointer, and aborts with a message naming the broken rule.
//
// The checks, for every element:
//   - the rubber band and eight handles exist exactly from the first parenting on, owned
//     by the element, in that parent; right after it they follow the element in the
//     list of controls, and while it stays there they lie above it;
//   - at most one grab mode is set; the draw frame is consistent;
//   - WM_DRAGRESIZE_PARENTED reaches the first parent once, naming the element;
//   - with a parent and no operation running, a paint leaves no size below 1, and an
//     element in view is never left empty (out of sight and reach);
// and for the pointer: with no button held and no operation running it is neither
// confined nor captured. No exception may reach the message loop.
//
// They read only what a host program can see: the elements' public properties, the
// parents' lists of controls, ownership, the confinement the backend was asked for, the
// notice the parents receive, and the calls the public virtuals SetParent, SetBounds and
// DrawRoutine receive. The grab index and the mouse-operation flag are not public, so
// the grab index goes unchecked and "no operation runs" is taken as "no mouse button is
// held": every operation ends with a release.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "components/kxBaseDragResize.h"
#include "platform/ExtCtrls.h"
#include "platform/Forms.h"
#include "platform/Menus.h"
#include "platform/backends/headless/HeadlessBackend.h"

namespace fuzzing {

enum class TElementKind : uint8_t { Base, Ellipse };
enum class TContainer : uint8_t { Panel, ScrollBox, None };
// What an element's OnDblClick handler does to its sender.
enum class THandlerKind : uint8_t { None, Nothing, DestroySender, HideSender, Orphan, Raise, Pump };
inline constexpr int kHandlerKinds = 7;

class TElementScene;

// What the scene knows of one live element.
struct TElementRecord {
  components::TkxBaseDragResize* Element = nullptr;
  platform::TWinControl* FirstParent = nullptr;  // null until the first parenting
  bool LeftFirstParent = false;  // the adornments no longer share its parent
  int Paints = 0;                // DrawRoutine calls from its paint in this round
  int Notices = 0;               // WM_DRAGRESIZE_PARENTED received for it
  // Still the empty size a host gave it while it had no parent, untouched since; it
  // keeps that until its first paint, which an empty area never gets.
  bool EmptyWhileOrphan = false;
};

class TElementScene {
 public:
  TElementScene();
  ~TElementScene();
  TElementScene(const TElementScene&) = delete;
  TElementScene& operator=(const TElementScene&) = delete;

  // Destroys the form with everything on it (the pointer must be free afterwards) and
  // builds a fresh one.
  void Rebuild();

  // --- input at the backend, in the form's client coordinates; each is pumped ---
  void Move(platform::TPoint P);
  // A press of a button already held, or a release of one not held, is skipped: no
  // real mouse sends them.
  void Press(platform::TPoint P, platform::TMouseButton B);
  void Release(platform::TPoint P, platform::TMouseButton B);
  void DoubleClick(platform::TPoint P, platform::TMouseButton B);
  void SetModifiers(platform::TShiftState S);
  void Key(int32_t VirtualKey);
  void ResizeWindow(platform::TSize S);
  void CloseWindow();
  void ShowForm();
  // A press and release in the open popup menu's window, if any.
  void ClickPopup(platform::TPoint P);
  platform::TPoint PointerPos() const { return FPointer; }
  bool AnyHeld() const { return FHeld != 0; }

  // --- the scene ---
  size_t Count() const { return FRecords.size(); }
  components::TkxBaseDragResize* Element(size_t Index) const { return FRecords[Index]->Element; }
  platform::TForm* Form() const { return FForm; }
  platform::TPanel* Panel() const { return FPanel; }
  platform::TScrollBox* Box() const { return FBox; }
  platform::TWinControl* ContainerOf(TContainer C) const;
  // A point of the element's parent in the form's client coordinates (unchanged when it
  // has no parent).
  platform::TPoint ToForm(const components::TkxBaseDragResize* E, platform::TPoint P) const;

  // Owner: 0 the form, 1 the panel, 2 the scroll box.
  components::TkxBaseDragResize* Create(TElementKind Kind, TContainer Parent, int Owner);
  void SetOnDblClick(components::TkxBaseDragResize* E, THandlerKind Kind);
  void SetPopupMenu(components::TkxBaseDragResize* E, bool On);
  // DrawRoutine called by a host rather than by the paint.
  void DrawDirect(components::TkxBaseDragResize* E, bool WithCanvas, int32_t X, int32_t Y);

  // One round of dispatch and painting, then the checks.
  void Pump();

  // --- for the watched element classes ---
  void Track(components::TkxBaseDragResize* E);
  void Untrack(components::TkxBaseDragResize* E);
  void Drawn(components::TkxBaseDragResize* E);
  void ParentSet(components::TkxBaseDragResize* E);
  void BoundsSet(components::TkxBaseDragResize* E);
  void Notice(platform::TWinControl* Receiver, const platform::TMessage& M);

 private:
  void Build();
  void TearDown();
  TElementRecord* Find(const components::TkxBaseDragResize* E);
  void CheckInvariants();
  void CheckElement(const TElementRecord& R);
  void CheckAdjacent(const TElementRecord& R);
  void CheckPointerFree(const char* When);
  // Shown, with its top-left corner inside the client area of each container up to the
  // form: where a paint reaches it and the user looks for it.
  bool InView(const platform::TControl* C) const;
  platform::WindowId Win() const;

  platform::HeadlessBackend* FBackend = nullptr;
  platform::TForm* FForm = nullptr;
  platform::TPanel* FPanel = nullptr;
  platform::TScrollBox* FBox = nullptr;
  platform::TPopupMenu* FMenu = nullptr;
  std::vector<std::unique_ptr<TElementRecord>> FRecords;
  // Elements destroyed before their notice arrived; a notice for one of these
  // addresses is theirs, even if a new element now lives there.
  std::vector<uintptr_t> FPendingNotices;
  std::vector<std::string> FExceptions;
  platform::TPoint FPointer;
  uint16_t FHeld = 0;  // bit per mouse button held
  int FSerial = 0;     // names the elements E0, E1, ... in creation order
  bool FDirectDraw = false;
  bool FWasConfined = false;  // for the trace
  platform::WindowId FWasCaptured = platform::kNoWindow;
};

// Aborts the run: Rule names what broke.
[[noreturn]] void Violation(const std::string& Rule);

// With FUZZ_ELEMENTS_TRACE set, prints one line of what the script does, to read a
// crashing input by.
void Trace(const char* Format, ...) __attribute__((format(printf, 1, 2)));

// "TkxResizeEllipse #3 (10, 20, 100, 100)": the class, the index in the scene and the bounds.
std::string Describe(const components::TkxBaseDragResize* E);

}  // namespace fuzzing
