/*
 * Ties the forms' lifetime to the window system: forms sit in this component's owned list, while
 * the window system holds the backend and the main window. Forms are therefore destroyed before
 * the backend is replaced or dropped.
 */
#include "platform/Application.h"

#include <cstdio>

namespace platform {

namespace {
TApplication* MakeApplication() {
  static TApplication App(nullptr);
  return &App;
}
}  // namespace

TApplication* Application = MakeApplication();

TApplication::TApplication(TComponent* AOwner) : TComponent(AOwner) {
  SetExceptionReporter([](TObject* Sender, const std::exception& E) {
    // Null while the static object is still being constructed, since the pointer is assigned only
    // afterwards.
    if (Application) Application->HandleException(Sender, E);
  });
}

TApplication::~TApplication() {
  // The base destructor would do this too, but only after the backend and this class's members are
  // gone.
  DestroyComponents();
  WindowSystem().SetBackend(nullptr);
}

void TApplication::SetBackend(std::unique_ptr<Backend> NewBackend) {
  DestroyComponents();
  WindowSystem().SetBackend(std::move(NewBackend));
}

void TApplication::Initialize() {}

TCustomForm* TApplication::MainForm() const {
  // Forms are the only top-level windows there are.
  return static_cast<TCustomForm*>(WindowSystem().MainWindow());
}

void TApplication::FinishCreateForm(TCustomForm* Form) {
  if (FLoader) FLoader(Form);
  Form->AfterConstruction();
  // Comes last, so a form whose loading throws is not made main here.
  if (!WindowSystem().MainWindow()) WindowSystem().SetMainWindow(Form);
}

void TApplication::Run() {
  WindowSystem().RequireBackend("Run");
  TCustomForm* Main = MainForm();
  if (!Main) return;
  // If showing throws, the exception is reported and the loop still starts.
  Guarded(Main, [Main] { Main->Show(); });
  WindowSystem().RunLoop();
  // The windows go after the loop, never inside a handler.
  DestroyComponents();
  WindowSystem().SetMainWindow(nullptr);
}

void TApplication::HandleException(TObject* Sender, const std::exception& E) {
  if (FOnException) {
    FOnException(Sender, E);
    return;
  }
  std::fprintf(stderr, "Exception: %s\n", E.what());
}

void TApplication::HandleUnknownException(TObject* Sender) {
  const std::runtime_error E("an exception of unknown type");
  HandleException(Sender, E);
}

}  // namespace platform
