// Our benchmark scene: the demo's ellipses on a 623 by 366 panel of a shown form, on
// the headless backend, with input injected at the backend's entry as a real mouse's.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "common/Layout.h"
#include "components/kxResizeEllipse.h"
#include "platform/ExtCtrls.h"
#include "platform/Forms.h"
#include "platform/backends/headless/HeadlessBackend.h"

namespace bench {

// The stage every scene of ours is built on, on any backend: Form placed at 100, 50 with
// a client area of 623 by 366, and the panel that fills it. Returns the panel.
platform::TPanel* MakeStage(platform::TForm* Form);
// Creates ellipses on Panel as the demo's button does (owner Form), then places them at
// P; appends them to Out in creation order.
void AddEllipses(platform::TForm* Form, platform::TPanel* Panel, const std::vector<benchscene::TPos>& P,
                 std::vector<components::TkxResizeEllipse*>& Out);

class TScene {
 public:
  // Takes over the application's backend for its lifetime; exceptions that reach the
  // dispatch are recorded, not printed.
  TScene();
  ~TScene();
  TScene(const TScene&) = delete;
  TScene& operator=(const TScene&) = delete;

  // Creates the ellipses as the demo's button does, then places them at P.
  void AddEllipses(const std::vector<benchscene::TPos>& P);
  // One round of dispatch and the paint that follows.
  void Frame() { platform::Application->ProcessMessages(); }

  // Input in panel coordinates (the panel fills the form's client area), each
  // followed by a frame.
  void Press(int32_t X, int32_t Y);
  void Move(int32_t X, int32_t Y);
  void Release(int32_t X, int32_t Y);

  components::TkxResizeEllipse* Topmost() const { return FEllipses.empty() ? nullptr : FEllipses.back(); }
  size_t Count() const { return FEllipses.size(); }
  platform::TPanel* Panel() const { return FPanel; }
  platform::HeadlessBackend& Backend() const { return *FBackend; }
  platform::WindowId Window() const { return FForm->Window(); }
  // The first exception the dispatch caught, or empty.
  const std::string& FirstException() const { return FFirstException; }

 private:
  platform::HeadlessBackend* FBackend = nullptr;
  platform::TForm* FForm = nullptr;
  platform::TPanel* FPanel = nullptr;
  std::vector<components::TkxResizeEllipse*> FEllipses;  // owned by the form
  std::string FFirstException;
};

}  // namespace bench
