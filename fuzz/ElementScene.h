// A shown headless form with a panel and a scroll box holding drag-resize elements, and
// on demand a second form whose alClient panel holds more, driven through the backend's
// input entry as a real mouse would drive them. After every round of dispatch (Pump)
// the scene checks what must hold for every element and for the pointer, and aborts
// with a message naming the broken rule.
//
// The checks, for every element:
//   - the rubber band and eight handles exist exactly from the first parenting on, owned
//     by the element, in that parent; right after it they follow the element in the
//     list of controls, and while it stays there they lie above it;
//   - at most one grab mode is set; the draw frame is consistent;
//   - WM_DRAGRESIZE_PARENTED reaches the first parent once, naming the element;
//   - with a parent and no operation running, a paint leaves no size below 1, and an
//     element in view is never left empty (out of sight and reach);
//   - after a paint that settled, a selected, visible element still in its first parent
//     has its rubber band on its bounds and, unless MoveOnly or DispOnly, handle i's
//     top-left on grab point i (computed here from the public bounds and GrabHandleSize);
// for the pointer:
//   - while a drag is held (a left press on an element started one, and no button has
//     been released since, nor has the hold been lost), the confinement the backend was
//     asked for is the parent's client area on the screen, wherever the window, the
//     alignment or a handler has moved it;
//   - with no drag held, the pointer is not confined; with no button held at all, the
//     mouse is not captured, nor right after a loss of focus or capture ended a hold;
// for handlers:
//   - every exception a host handler (or a shape's DrawRoutine) throws is reported
//     through Application->OnException exactly once, nothing else is reported, and
//     nothing escapes the message loop or a call the script makes;
// and nothing freed is touched, which AddressSanitizer checks: handlers free their own
// form by delete, Free or Release, hide or close it, or give the capture to the other
// form, in the middle of a press, a drag or a paint.
//
// The mouse is modelled as a window system delivers it: while a button is held the
// events go to the window that captured the mouse, else to the one pressed in; a hidden
// window gets no input (it goes to another program). A hold is lost when its form is
// hidden, closed or destroyed, another window takes the capture, or the backend reports
// a loss of focus or capture; the buttons are still down then, and their release may
// come to a window of ours later, or never (it goes to another program).
//
// They read only what a host program can see: the elements' public properties, the
// parents' lists of controls, ownership, the confinement and capture the backend was
// asked for, the notice the parents receive, the exceptions reported, and the calls
// the public virtuals SetParent, SetBounds, MouseDown and DrawRoutine receive. The grab
// index and the mouse-operation flag are not public, so the grab index goes unchecked
// and "no operation runs" is taken as "no button is held whose hold was not lost".
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "components/kxBaseDragResize.h"
#include "platform/ExtCtrls.h"
#include "platform/Forms.h"
#include "platform/Menus.h"
#include "platform/backends/headless/HeadlessBackend.h"

namespace fuzzing {

enum class TElementKind : uint8_t { Base, Ellipse };
enum class TContainer : uint8_t { Panel, ScrollBox, None, SecondPanel };
// What an element's OnDblClick handler does to its sender.
enum class THandlerKind : uint8_t { None, Nothing, DestroySender, HideSender, Orphan, Raise, Pump };
inline constexpr int kHandlerKinds = 7;

// The host code the scene hangs on an element or one of its handles: the event, and
// what the handler does to the form the sender is on.
enum class THostEvent : uint8_t { MouseDown, MouseMove, MouseUp, DblClick, Click, Draw };
inline constexpr int kHostEvents = 6;
enum class THostAction : uint8_t {
  Nothing, Throw, ThrowOnce, DeleteForm, FreeForm, ReleaseForm, CloseForm, HideForm, InvisibleForm,
  OtherFormTakesCapture
};
inline constexpr int kHostActions = 10;

// What the scene's handlers throw; the serial tells one throw from another.
class THostFailure : public std::runtime_error {
 public:
  explicit THostFailure(int Serial)
      : std::runtime_error("host handler failure #" + std::to_string(Serial)), FSerial(Serial) {}
  int Serial() const { return FSerial; }

 private:
  int FSerial;
};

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
  // What its DrawRoutine does after drawing, when called by a paint.
  THostAction DrawAction = THostAction::Nothing;
};

// Where the pointer is aimed: a point in the client coordinates of one of the forms.
struct TAim {
  int Form = 0;  // 0 the main form, 1 the second form
  platform::TPoint P;
};

class TElementScene {
 public:
  TElementScene();
  ~TElementScene();
  TElementScene(const TElementScene&) = delete;
  TElementScene& operator=(const TElementScene&) = delete;

  // Destroys the forms with everything on them (the pointer must be free afterwards)
  // and builds a fresh main form.
  void Rebuild();

  // --- input at the backend; each is pumped ---
  void Move(TAim A);
  // A press of a button already down, or a release of one not down, is skipped: no
  // real mouse sends them.
  void Press(TAim A, platform::TMouseButton B);
  void Release(TAim A, platform::TMouseButton B);
  // The release of a button whose hold was lost goes to another program: this program
  // never hears of it. Skipped while a window of ours holds the capture.
  void ReleaseElsewhere(platform::TMouseButton B);
  void DoubleClick(TAim A, platform::TMouseButton B);
  void SetModifiers(platform::TShiftState S);
  void Key(int32_t VirtualKey);
  void ResizeWindow(int Form, platform::TSize S);
  void MoveWindow(int Form, platform::TPoint ScreenOrigin);
  // The window manager's close request.
  void CloseWindow(int Form);
  // The window system takes the focus or the mouse from the form's window.
  void LoseFocus(int Form);
  void LoseCapture(int Form);
  // A press and release in the open popup menu's window, if any.
  void ClickPopup(platform::TPoint P);
  TAim PointerPos() const { return TAim{FAim, FPointer}; }
  bool AnyHeld() const { return FHeld != 0; }
  // Buttons down whose hold was not lost: only these can run an operation.
  bool LiveHeld() const { return (FHeld & ~FStale) != 0; }

  // --- forms, by code ---
  void ShowForm(int Form);
  // Hide, or Visible = false.
  void HideForm(int Form, bool ByVisible);
  void CloseForm(int Form);
  // Builds the second form with its elements, or shows it again.
  void OpenSecondForm();
  // 0 delete, 1 Free, 2 Release.
  void FreeSecondForm(int How);
  // The panel of the form takes the mouse capture, keeps it while a button is down
  // when Keep, else gives it back at once.
  void TakeCapture(int Form, bool Keep);

  // --- the scene ---
  // Each container's elements, saved, read into a scratch parent and saved again, give
  // the same text: whatever state a script leaves them in reads back as it was.
  void CheckSaveLoad();
  size_t Count() const { return FRecords.size(); }
  components::TkxBaseDragResize* Element(size_t Index) const { return FRecords[Index]->Element; }
  platform::TForm* Form() const { return FForm; }
  platform::TForm* SecondForm() const { return FForm2; }
  platform::TForm* FormAt(int Index) const { return Index == 1 ? FForm2 : FForm; }
  platform::TPanel* Panel() const { return FPanel; }
  platform::TScrollBox* Box() const { return FBox; }
  platform::TWinControl* ContainerOf(TContainer C) const;
  // A point of the element's parent in its form's client coordinates (unchanged, in
  // the form aimed at now, when it has no parent).
  TAim ToForm(const components::TkxBaseDragResize* E, platform::TPoint P) const;

  // Owner: 0 the form, 1 the panel, 2 the scroll box; on the second panel: 0 the second
  // form, 1 the second panel, 2 the main form.
  components::TkxBaseDragResize* Create(TElementKind Kind, TContainer Parent, int Owner);
  void SetOnDblClick(components::TkxBaseDragResize* E, THandlerKind Kind);
  // Handle -1 is the element itself, 0 to 7 its grab handles (Draw is the element's).
  void SetHostHandler(components::TkxBaseDragResize* E, int Handle, THostEvent Event, THostAction Action);
  void SetPopupMenu(components::TkxBaseDragResize* E, bool On);
  // DrawRoutine called by a host rather than by the paint.
  void DrawDirect(components::TkxBaseDragResize* E, bool WithCanvas, int32_t X, int32_t Y);

  // One round of dispatch and painting, then the checks.
  void Pump();

  // --- for the watched element classes and the handlers ---
  void Track(components::TkxBaseDragResize* E);
  void Untrack(components::TkxBaseDragResize* E);
  void Drawn(components::TkxBaseDragResize* E);
  // After a DrawRoutine a paint called: runs the element's draw action.
  void AfterDraw(components::TkxBaseDragResize* E);
  void ParentSet(components::TkxBaseDragResize* E);
  void BoundsSet(components::TkxBaseDragResize* E);
  // After MouseDown returned on a live element: whether the press started a drag.
  void Pressed(components::TkxBaseDragResize* E, platform::TMouseButton B, platform::TShiftState Shift,
               platform::TWinControl* ParentBefore);
  void Notice(platform::TWinControl* Receiver, const platform::TMessage& M);
  // Runs a handler's action on the form Sender is on.
  void HostAction(platform::TObject* Sender, THostAction Action);
  [[noreturn]] void Throw();

 private:
  void Build();
  void TearDown();
  // Input of Kind at A, delivered to the window a window system would give it to.
  void Deliver(platform::InputKind Kind, TAim A, platform::TMouseButton B, bool Double = false);
  // The hold of the buttons down ends: they stay down, but their press was cut short.
  // WindowLostIt: the window pressed in lost the mouse, and may not keep the capture.
  void LoseHold(bool WindowLostIt);
  // After dispatch: forms a handler destroyed, hid or took the capture to.
  void Observe();
  void ForgetSecondForm();
  TElementRecord* Find(const components::TkxBaseDragResize* E);
  void CheckExceptions();
  void CheckInvariants();
  void CheckElement(const TElementRecord& R);
  void CheckAdornmentsPlaced(const TElementRecord& R);
  void CheckDrag();
  void CheckPointerFree(const char* When);
  // Shown, with its top-left corner inside the client area of each container up to the
  // form: where a paint reaches it and the user looks for it.
  bool InView(const platform::TControl* C) const;
  // Not destroyed, by a handler or otherwise, even if the scene has not noticed yet.
  bool FormAlive(int Form) const;
  platform::WindowId Win() const;
  platform::WindowId WindowOf(int Form) const;
  platform::TCustomForm* FormOfWindow(platform::WindowId W) const;

  platform::HeadlessBackend* FBackend = nullptr;
  platform::TForm* FForm = nullptr;
  platform::TPanel* FPanel = nullptr;
  platform::TScrollBox* FBox = nullptr;
  platform::TPopupMenu* FMenu = nullptr;
  platform::TForm* FForm2 = nullptr;
  platform::TPanel* FPanel2 = nullptr;  // alClient
  // Handlers may destroy either form.
  std::unique_ptr<platform::TWatch> FFormAlive;
  std::unique_ptr<platform::TWatch> FForm2Alive;
  std::vector<std::unique_ptr<TElementRecord>> FRecords;
  // Elements destroyed before their notice arrived; a notice for one of these
  // addresses is theirs, even if a new element now lives there.
  std::vector<uintptr_t> FPendingNotices;
  // Library exceptions reported (none may be), and the serials of the handlers'
  // throws not yet reported.
  std::vector<std::string> FForeign;
  std::vector<int> FUnreported;
  std::vector<int> FReported;
  int FThrows = 0;
  // The mouse.
  int FAim = 0;
  platform::TPoint FPointer;
  uint16_t FHeld = 0;   // bit per mouse button down
  uint16_t FStale = 0;  // of those, the ones whose hold was lost
  platform::WindowId FGrabWindow = platform::kNoWindow;  // gets the mouse while a live button is down
  platform::WindowId FLostWindow = platform::kNoWindow;  // lost a hold in this round
  bool FReleased = false;  // a release is queued for this round
  // The drag held, if any: the element and the parent it started in.
  std::unique_ptr<platform::TWatch> FDragElement;
  std::unique_ptr<platform::TWatch> FDragParent;
  int FSerial = 0;  // names the elements E0, E1, ... in creation order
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
