// Test fixture: a fresh headless backend and a shown form, with input injected at the
// backend's entry and delivered through the application, as a real mouse's would be.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/Forms.h"
#include "platform/backends/headless/HeadlessBackend.h"

namespace testing_support {

using namespace platform;

// A colour (0x00BBGGRR, system colours resolved) as the backend reports pixels,
// 0x00RRGGBB.
inline uint32_t Rgb(TColor C) {
  C = ColorToRGB(C);
  return (uint32_t{GetRValue(C)} << 16) | (uint32_t{GetGValue(C)} << 8) | GetBValue(C);
}

// The pixels in which two windows' images differ; -1 when their sizes do.
inline int64_t DifferingPixels(const HeadlessBackend& HB, WindowId A, WindowId B) {
  const TRect RA = HB.ClientScreenRect(A), RB = HB.ClientScreenRect(B);
  if (RA.Width() != RB.Width() || RA.Height() != RB.Height()) return -1;
  int64_t N = 0;
  for (int32_t Y = 0; Y < RA.Height(); ++Y)
    for (int32_t X = 0; X < RA.Width(); ++X) N += HB.Pixel(A, X, Y) != HB.Pixel(B, X, Y);
  return N;
}

class HeadlessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto B = std::make_unique<HeadlessBackend>(TSize{1920, 1080});
    Backend_ = B.get();
    Application->SetBackend(std::move(B));
    Application->SetOnException([this](TObject*, const std::exception& E) { Exceptions.push_back(E.what()); });
  }
  void TearDown() override {
    delete Form;
    Form = nullptr;
    Application->SetOnException({});
    Application->SetBackend(nullptr);
  }

  // A shown form whose client area is W by H at (X, Y) on the screen.
  TForm* MakeForm(int32_t W = 640, int32_t H = 480, int32_t X = 100, int32_t Y = 50) {
    Form = new TForm(nullptr);
    Form->SetPosition(poDesigned);
    Form->SetLeft(X);
    Form->SetTop(Y);
    Form->SetClientWidth(W);
    Form->SetClientHeight(H);
    Form->Show();
    Application->ProcessMessages();
    return Form;
  }

  HeadlessBackend& HB() { return *Backend_; }
  WindowId Win() const { return Form->Window(); }

  // Input in the form's client coordinates, each followed by a round of dispatch.
  void Move(int32_t X, int32_t Y) { HB().MouseMove(Win(), {X, Y}); Application->ProcessMessages(); }
  void Press(int32_t X, int32_t Y, TMouseButton B = mbLeft) {
    HB().MouseMove(Win(), {X, Y});
    HB().MouseDown(Win(), {X, Y}, B);
    Application->ProcessMessages();
  }
  void Release(int32_t X, int32_t Y, TMouseButton B = mbLeft) {
    HB().MouseMove(Win(), {X, Y});
    HB().MouseUp(Win(), {X, Y}, B);
    Application->ProcessMessages();
  }
  void Drag(TPoint From, TPoint To, int Steps = 4) {
    Press(From.X, From.Y);
    for (int i = 1; i <= Steps; ++i)
      Move(From.X + (To.X - From.X) * i / Steps, From.Y + (To.Y - From.Y) * i / Steps);
    Release(To.X, To.Y);
  }
  // A key pressed and released with the modifiers S held, then a round of dispatch.
  void Key(int32_t K, TShiftState S = {}) {
    HB().SetModifiers(S);
    HB().KeyDown(Win(), K);
    HB().KeyUp(Win(), K);
    HB().SetModifiers({});
    Application->ProcessMessages();
  }
  void Paint() { Application->ProcessMessages(); }
  uint32_t PixelAt(int32_t X, int32_t Y) const { return Backend_->Pixel(Form->Window(), X, Y); }

  TForm* Form = nullptr;
  HeadlessBackend* Backend_ = nullptr;
  std::vector<std::string> Exceptions;
};

}  // namespace testing_support
