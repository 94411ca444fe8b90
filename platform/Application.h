// The application object.
//
// The one TApplication, `Application`, holds the window system (SetBackend: SdlBackend
// for real windows, HeadlessBackend for tests and pictures). It creates forms
// (CreateForm; the first becomes the main form) and runs the loop (Run,
// ProcessMessages). An exception thrown by a handler is reported through OnException,
// or once on standard error when none is assigned, and the loop goes on.
#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/Backend.h"
#include "platform/CustomForm.h"
#include "platform/WindowSystem.h"

namespace platform {

using TExceptionEvent = std::function<void(TObject* Sender, const std::exception& E)>;

// Reads a form's resource into it: creates its children, sets their properties and
// binds fields and events. Installed by the form reader (FormReader.h).
using TFormResourceLoader = std::function<void(TCustomForm* Form)>;

class TApplication : public TComponent {
 public:
  explicit TApplication(TComponent* AOwner);
  ~TApplication() override;
  const char* ClassName() const override { return "TApplication"; }

  // The window system in use. Raises EInvalidOperation, naming the missing backend,
  // when none was set.
  Backend& GetBackend() { return WindowSystem().GetBackend(); }
  bool HasBackend() const { return WindowSystem().HasBackend(); }
  // Destroys every form, forgets posted messages and takes NewBackend (or none).
  void SetBackend(std::unique_ptr<Backend> NewBackend);

  void Initialize();
  bool MainFormOnTaskBar() const { return FMainFormOnTaskBar; }
  void SetMainFormOnTaskBar(bool V) { FMainFormOnTaskBar = V; }
  const std::string& Title() const { return FTitle; }
  void SetTitle(const std::string& V) { FTitle = V; }

  // Creates a form of class T owned by the application, reads its resource, stores it
  // in Reference and fires its create event; the first form so created becomes the
  // main form. Raises EInvalidOperation when no backend was set.
  template <class T>
  void CreateForm(T*& Reference) {
    Reference = nullptr;
    WindowSystem().RequireBackend("CreateForm");
    T* Instance = new T(this);
    Reference = Instance;
    try {
      FinishCreateForm(Instance);
    } catch (...) {
      Reference = nullptr;
      delete Instance;
      throw;
    }
  }
  TCustomForm* MainForm() const;

  // Shows the main form and dispatches until it closes, is destroyed or Terminate is
  // called, then destroys the forms the application owns. Raises EInvalidOperation
  // when no backend was set.
  void Run();
  // Dispatches every waiting input event and posted message, paints what is dirty
  // (and what that painting made dirty), and returns.
  void ProcessMessages() { WindowSystem().ProcessMessages(); }
  void Terminate() { WindowSystem().Terminate(); }
  bool Terminated() const { return WindowSystem().Terminated(); }

  // Reports an exception caught at dispatch: through OnException when assigned,
  // otherwise once on standard error.
  void HandleException(TObject* Sender, const std::exception& E);
  void HandleUnknownException(TObject* Sender);
  const TExceptionEvent& OnException() const { return FOnException; }
  void SetOnException(TExceptionEvent E) { FOnException = std::move(E); }

  void SetFormResourceLoader(TFormResourceLoader Loader) { FLoader = std::move(Loader); }

  // Sees every input event before the forms do; returning true consumes it. Used by
  // open popup menus, which close on a press elsewhere or Escape.
  using TInputFilter = TWindowSystem::TInputFilter;
  void SetInputFilter(TInputFilter Filter) { WindowSystem().SetInputFilter(std::move(Filter)); }

  // Posted messages, dispatched in order by the loop and ProcessMessages.
  void PostToQueue(HWND Window, const TMessage& Message) { WindowSystem().Post(Window, Message); }
  size_t PendingPosted() const { return WindowSystem().PendingPosted(); }

 private:
  void FinishCreateForm(TCustomForm* Form);

  TExceptionEvent FOnException;
  TFormResourceLoader FLoader;
  std::string FTitle;
  bool FMainFormOnTaskBar = false;
};

// The one application object.
extern TApplication* Application;

}  // namespace platform
