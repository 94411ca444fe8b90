// Fuzz target for the form reader, reading into the demo's own main window (TForm1 of
// app/): any bytes give a form or an EFormResourceError that says where the fault lies;
// never a crash, undefined behaviour, a leak or another kind of exception. A form that
// reads is also created, shown, painted and clicked, so what the reader built is
// exercised as the demo uses it.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/Unit1.h"
#include "platform/FormReader.h"
#include "platform/Forms.h"
#include "platform/backends/headless/HeadlessBackend.h"

namespace {

using namespace platform;

[[noreturn]] void Fail(const std::string& What) {
  std::fprintf(stderr, "fuzz_form_reader: %s\n", What.c_str());
  std::fflush(stderr);
  std::abort();
}

constexpr TSize kScreen{1920, 1080};
// Forms larger than this are read but not shown: the layer allows windows up to
// TCustomForm::kMaxWindowExtent, and painting that many pixels under the sanitizers
// only slows the search down.
constexpr int32_t kMaxShownExtent = 2048;

const std::string kSource = "fuzz input";

HeadlessBackend* Headless = nullptr;
std::vector<std::string> Reported;

// Whether Line and Column (1-based, the column in code points) lie in Text, or just past
// the end of a line.
bool InText(std::string_view Text, int Line, int Column) {
  int L = 1;
  int C = 1;
  for (const char Byte : Text) {
    if (L == Line && C == Column) return true;
    if (Byte == '\n') {
      ++L;
      C = 1;
    } else if ((static_cast<unsigned char>(Byte) & 0xC0) != 0x80) {
      ++C;
    }
  }
  return L == Line && C == Column;
}

// Every fault says where it lies, first thing after the source:
//   "<source>: Object: reason" or "<source>: Object.Property: reason", with the object's
//     name (or where it stands, "child 0 of Panel1") and no line or column; or
//   "<source>: line L, column C: reason", with no object or property, only for a fault
//     of the text found before the reader built anything (a syntax error, nesting too
//     deep), and L and C in the text.
void CheckError(const EFormResourceError& E, const TForm1& Form, std::string_view Text) {
  const std::string What = E.what();
  const std::string Source = kSource + ": ";
  if (What.compare(0, Source.size(), Source) != 0) Fail("the message does not name the resource: " + What);
  std::string Where;
  if (!E.ObjectName().empty()) {
    if (E.Line() != 0 || E.Column() != 0) Fail("an error naming an object gives a line and column too: " + What);
    Where = E.ObjectName();
    if (!E.PropertyName().empty()) Where += "." + E.PropertyName();
  } else {
    if (!E.PropertyName().empty()) Fail("an error names a property but no object: " + What);
    if (E.Line() < 1 || E.Column() < 1) Fail("an error names neither an object nor a line and column: " + What);
    if (!InText(Text, E.Line(), E.Column())) Fail("the line and column lie outside the text: " + What);
    if (Form.ComponentCount() != 0 || !Form.Name().empty())
      Fail("an error without an object after the reader built objects: " + What);
    Where = "line " + std::to_string(E.Line()) + ", column " + std::to_string(E.Column());
  }
  Where += ": ";
  if (What.compare(Source.size(), Where.size(), Where) != 0)
    Fail("the message does not begin with where the fault lies (" + Where + "): " + What);
  if (What.size() == Source.size() + Where.size()) Fail("a message without a reason: " + What);
}

void CheckBound(const TForm1& Form) {
  const TComponent* Fields[] = {Form.Panel1, Form.Button1, Form.ColorDialog1, Form.Panel2};
  for (const TComponent* C : Fields) {
    if (!C) Fail("a form read without error has an unbound published field");
    if (C->Owner() != &Form) Fail("a bound object is not owned by the form");
  }
}

// Finishes the form as CreateForm does, shows it, paints it and clicks the button, as
// the demo's start-up and a user do.
void Exercise(TForm1& Form) {
  Form.AfterConstruction();
  CheckBound(Form);
  if (Form.Width() > kMaxShownExtent || Form.Height() > kMaxShownExtent) return;
  Form.Show();
  Application->ProcessMessages();
  TButton* Button = Form.Button1;
  if (!Form.Window()) return;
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
  auto Form = std::make_unique<TForm1>(nullptr);
  bool Read = false;
  try {
    ReadFormResource(Form.get(), Text, kSource);
    Read = true;
  } catch (const EFormResourceError& E) {
    CheckError(E, *Form, Text);
  } catch (const std::exception& E) {
    Fail(std::string("the reader let another exception through: ") + E.what());
  } catch (...) {
    Fail("the reader let a non-standard exception through");
  }
  if (Read) {
    try {
      Exercise(*Form);
    } catch (const std::exception& E) {
      Fail(std::string("a form read without error failed in use: ") + E.what());
    }
    // Freed as its owner frees it, so a destroy event bound by the resource runs too.
    Free(Form.release());
  } else {
    // Deleted as CreateForm deletes a form whose resource failed: the form's events
    // expect its fields, which only a whole read binds.
    Form.reset();
  }
  Application->ProcessMessages();
  if (!Reported.empty()) Fail("an exception reached the message loop: " + Reported.front());
  return 0;
}
