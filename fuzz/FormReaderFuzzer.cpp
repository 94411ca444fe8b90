// Fuzz target for the form reader: any bytes give a form or an EFormResourceError that
// says where the fault lies; never a crash, undefined behaviour, a leak or another kind
// of exception. A form that reads is also created, shown, painted and clicked, so what
// the reader built is exercised as a program would use it.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Dialogs.h"
#include "platform/ExtCtrls.h"
#include "platform/FormReader.h"
#include "platform/Forms.h"
#include "platform/StdCtrls.h"
#include "platform/backends/headless/HeadlessBackend.h"

namespace {

using namespace platform;

[[noreturn]] void Fail(const std::string& What) {
  std::fprintf(stderr, "fuzz_form_reader: %s\n", What.c_str());
  std::fflush(stderr);
  std::abort();
}

// Shaped like the demo's main window, so the demo's own resource is a valid input: four
// published fields of fixed classes and two published methods.
class TFuzzForm1 : public TForm {
 public:
  explicit TFuzzForm1(TComponent* AOwner) : TForm(AOwner) {}
  const char* ClassName() const override { return "TForm1"; }

  std::vector<TPublishedField> PublishedFields() override {
    return {{"Panel1", &Panel1, &IsOfClass<TPanel>},
            {"Button1", &Button1, &IsOfClass<TButton>},
            {"ColorDialog1", &ColorDialog1, &IsOfClass<TColorDialog>},
            {"Panel2", &Panel2, &IsOfClass<TPanel>}};
  }
  std::vector<TPublishedMethod> PublishedMethods() override {
    return {{"FormCreate", [this](TObject*) { ++Created; }}, {"Button1Click", [this](TObject*) { ++Clicks; }}};
  }

  TComponent* Panel1 = nullptr;
  TComponent* Button1 = nullptr;
  TComponent* ColorDialog1 = nullptr;
  TComponent* Panel2 = nullptr;
  int Created = 0;
  int Clicks = 0;
};

constexpr TSize kScreen{1920, 1080};
// Forms larger than this are read but not shown: the layer allows windows up to
// TCustomForm::kMaxWindowExtent, and painting that many pixels under the sanitizers
// only slows the search down.
constexpr int32_t kMaxShownExtent = 2048;

const std::string kSource = "fuzz input";

HeadlessBackend* Headless = nullptr;
std::vector<std::string> Reported;

void CheckError(const EFormResourceError& E) {
  const std::string_view What = E.what();
  if (What.empty()) Fail("an EFormResourceError without a message");
  if (What.substr(0, kSource.size()) != kSource)
    Fail("the message does not name the resource: " + std::string(What));
  if (E.Line() < 0 || E.Column() < 0) Fail("a negative line or column: " + std::string(What));
  if ((E.Line() == 0) != (E.Column() == 0)) Fail("a line without a column, or the reverse: " + std::string(What));
}

void CheckBound(const TFuzzForm1& Form) {
  const TComponent* Fields[] = {Form.Panel1, Form.Button1, Form.ColorDialog1, Form.Panel2};
  for (const TComponent* C : Fields) {
    if (!C) Fail("a form read without error has an unbound published field");
    if (C->Owner() != &Form) Fail("a bound object is not owned by the form");
  }
}

// Shows the form, paints it and clicks the button, as the demo's start-up and a user do.
void Exercise(TFuzzForm1& Form) {
  Form.AfterConstruction();
  if (Form.Width() > kMaxShownExtent || Form.Height() > kMaxShownExtent) return;
  Form.Show();
  Application->ProcessMessages();
  auto* Button = dynamic_cast<TControl*>(Form.Button1);
  if (!Button || !Form.Window()) return;
  const TPoint Centre = Button->ClientToParent(TPoint{Button->Width() / 2, Button->Height() / 2}, &Form);
  Headless->MouseMove(Form.Window(), Centre);
  Headless->MouseDown(Form.Window(), Centre, mbLeft);
  Headless->MouseUp(Form.Window(), Centre, mbLeft);
  Application->ProcessMessages();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  auto B = std::make_unique<HeadlessBackend>(kScreen);
  Headless = B.get();
  Application->SetBackend(std::move(B));
  Application->SetOnException([](TObject*, const std::exception& E) { Reported.emplace_back(E.what()); });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  const std::string_view Text(reinterpret_cast<const char*>(Data), Size);
  // Freed as an owner frees it, so a destroy event bound by the resource runs too.
  struct TFree {
    void operator()(TComponent* C) const { Free(C); }
  };
  std::unique_ptr<TFuzzForm1, TFree> Form(new TFuzzForm1(nullptr));
  bool Read = false;
  try {
    ReadFormResource(Form.get(), Text, kSource);
    Read = true;
  } catch (const EFormResourceError& E) {
    CheckError(E);
  } catch (const std::exception& E) {
    Fail(std::string("the reader let another exception through: ") + E.what());
  } catch (...) {
    Fail("the reader let a non-standard exception through");
  }
  if (Read) {
    CheckBound(*Form);
    try {
      Exercise(*Form);
    } catch (const std::exception& E) {
      Fail(std::string("a form read without error failed in use: ") + E.what());
    }
  }
  Form.reset();
  Application->ProcessMessages();
  if (!Reported.empty()) Fail("an exception reached the message loop: " + Reported.front());
  return 0;
}
