// Objects, ownership, notify events and the layer's error classes.
//
// TComponent is the root of everything a host creates. Ownership decides lifetime: a
// component created with an owner is destroyed by it, so a host gives its controls and
// elements an owner (usually the form) and never deletes them itself. Name is free text
// that FindComponent and the form reader look up. Notify events are
// std::function<void(TObject* Sender)>. The layer's own errors are EInvalidOperation
// (an operation the current state does not allow) and EComponentError (a bad name, a
// component inserted twice).
#pragma once

#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace platform {

class TObject {
 public:
  TObject() = default;
  TObject(const TObject&) = delete;
  TObject& operator=(const TObject&) = delete;
  virtual ~TObject() = default;
  // The class name as the form resource and error messages spell it.
  virtual const char* ClassName() const { return "TObject"; }
};

using TNotifyEvent = std::function<void(TObject* Sender)>;

// Raised for an operation the current state does not allow (e.g. a form's active
// control that cannot take focus).
class EInvalidOperation : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Raised for a bad component name or a component inserted twice.
class EComponentError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

enum class TOperation { opInsert, opRemove };
using enum TOperation;

class TComponent;
// Destroys a component the way its owner would: BeforeDestruction first, then delete.
void Free(TComponent* AComponent);

// Ownership. A component created with an owner is destroyed by it; owned components are
// destroyed last-created first. A component destroyed by anyone else leaves its
// owner's list, and the owner hears of it through Notification.
class TComponent : public TObject {
 public:
  explicit TComponent(TComponent* AOwner);
  ~TComponent() override;
  // Components come from pools, one per size: those of a kind lie side by side and
  // carry no allocator header. The user-interface thread only, like the rest.
  static void* operator new(std::size_t Size);
  static void operator delete(void* P, std::size_t Size) noexcept;
  const char* ClassName() const override { return "TComponent"; }

  TComponent* Owner() const { return FOwner; }
  int ComponentCount() const { return FExtras ? static_cast<int>(FExtras->Components.size()) : 0; }
  TComponent* Components(int Index) const { return FExtras->Components[static_cast<size_t>(Index)]; }
  // The owned component with this name, or null.
  TComponent* FindComponent(const std::string& AName) const;

  const std::string& Name() const;
  void SetName(const std::string& AName);

  // Destroys every owned component, last first, each after its BeforeDestruction.
  void DestroyComponents();
  // Runs while the component is still whole, just before its owner (or Free) destroys
  // it; where a form fires its destroy event. Plain `delete` skips it.
  virtual void BeforeDestruction() {}
  bool Destroying() const { return FDestroying; }

  // Makes room for Count owned components at once (a component that knows it will own
  // several saves the list's regrowth).
  void ReserveComponents(int Count);
  void InsertComponent(TComponent* AComponent);
  void RemoveComponent(TComponent* AComponent);

  // Asks to be told (through Notification with opRemove) when AComponent is destroyed,
  // for references to components one does not own. Both sides hear of each other.
  // Requests count: each RemoveFreeNotification takes back one FreeNotification.
  void FreeNotification(TComponent* AComponent);
  void RemoveFreeNotification(TComponent* AComponent);

 protected:
  // Called on the owner when an owned component is inserted or removed (removal also
  // happens when it is destroyed by someone else).
  virtual void Notification(TComponent* AComponent, TOperation Operation);
  // Marks the start of destruction; derived destructors call it first so that their
  // own teardown can tell. Watches on the component go dead from here on.
  void BeginDestroy();

 private:
  // What most components never need, made on first use so that a component that owns
  // nothing, has no name and watches nothing costs one pointer.
  struct Rare {
    std::vector<TComponent*> FreeNotifies;
    std::string Name;
  };
  struct Extras {
    std::vector<TComponent*> Components;
    std::unique_ptr<Rare> More;  // names and watches: fewer components still need them
  };
  Extras& EnsureExtras();
  Rare& EnsureRare();
  std::vector<TComponent*>* FreeNotifies() const { return FExtras && FExtras->More ? &FExtras->More->FreeNotifies : nullptr; }

  TComponent* FOwner = nullptr;
  std::unique_ptr<Extras> FExtras;
  bool FDestroying = false;
};

// Reports an exception that a handler threw, from inside the catch block that caught
// it: once, through the application's exception handler (standard error until the
// application installs itself with SetExceptionReporter).
void ReportHandlerException(TObject* Sender);
using TExceptionReporter = void (*)(TObject* Sender, const std::exception& E);
void SetExceptionReporter(TExceptionReporter Reporter);

// The dispatch guard: runs Fn, which calls code a host wrote. An exception it throws is
// reported once and goes no further, so that the dispatch can finish its own
// bookkeeping (release the capture, clear its state); returns false then.
template <class F>
bool Guarded(TObject* Sender, F&& Fn) {
  try {
    Fn();
    return true;
  } catch (...) {
    ReportHandlerException(Sender);
    return false;
  }
}

// Sets a variable for the length of a scope and gives it its old value back on the way
// out, exceptions included (a re-entrancy flag, a mode that lasts one call).
template <class T>
class TScopedValue {
 public:
  TScopedValue(T& Ref, T Value) : FRef(Ref), FOld(Ref) { FRef = Value; }
  ~TScopedValue() { FRef = FOld; }
  TScopedValue(const TScopedValue&) = delete;
  TScopedValue& operator=(const TScopedValue&) = delete;

 private:
  T& FRef;
  T FOld;
};

// Runs a clean-up step on the way out of a scope, exceptions included.
template <class F>
class TOnExit {
 public:
  explicit TOnExit(F Fn) : FFn(std::move(Fn)) {}
  ~TOnExit() { FFn(); }
  TOnExit(const TOnExit&) = delete;
  TOnExit& operator=(const TOnExit&) = delete;

 private:
  F FFn;
};

// Tells whether a component survived a call into code that may destroy it. Dispatch
// sets one up before calling a handler and checks Alive() before touching the
// component again. A watch goes dead as soon as the component's destruction begins.
// The user-interface thread only.
class TWatch {
 public:
  explicit TWatch(const TComponent* AComponent);
  ~TWatch();
  TWatch(const TWatch&) = delete;
  TWatch& operator=(const TWatch&) = delete;
  bool Alive() const { return FComponent != nullptr; }
  const TComponent* Get() const { return FComponent; }

 private:
  friend class TComponent;
  const TComponent* FComponent;
  TWatch* FNext;
  TWatch* FPrev;
};

}  // namespace platform
