// Fuzz target for the form reader, reading into the demo's own main window (TForm1 of
// app/): any bytes give a form or an EFormResourceError that says where the fault lies;
// never a crash, undefined behaviour, a leak or another kind of exception. A form that
// reads is also created, shown, painted and clicked, so what the reader built is
// exercised as the demo uses it. A form that reads is also written (FormWriter.h) and
// read again into a fresh TForm1, which must hold the same objects with the same
// properties in the same order; writing that one again gives the same text.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "app/Unit1.h"
#include "platform/FormReader.h"
#include "platform/FormWriter.h"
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

// What a form holds, through the objects' own getters: every property the reader sets,
// the controls in stacking order, the form's other components in order. Bounds are left
// out when asked.
void Describe(std::ostringstream& S, const TControl& C, bool Bounds, int Depth) {
  S << std::string(static_cast<size_t>(Depth), ' ') << C.ClassName() << " '" << C.Name() << "'";
  if (Bounds) S << " " << C.Left() << "," << C.Top() << " " << C.Width() << "x" << C.Height();
  S << " caption=" << C.Caption() << " col=" << C.Color() << " pc=" << C.ParentColor()
    << " align=" << static_cast<int>(C.Align()) << " vis=" << C.Visible() << " en=" << C.Enabled()
    << " tag=" << C.Tag() << " click=" << bool(C.OnClick()) << " dbl=" << bool(C.OnDblClick());
  if (C.HasConstraints())
    S << " limits=" << C.Constraints().MinWidth() << "," << C.Constraints().MinHeight() << ","
      << C.Constraints().MaxWidth() << "," << C.Constraints().MaxHeight();
  if (const auto* W = dynamic_cast<const TWinControl*>(&C)) {
    const TFont& F = W->EffectiveFont();
    S << " tab=" << W->TabOrder() << " ts=" << W->TabStop() << " db=" << W->DoubleBuffered()
      << " pf=" << W->ParentFont() << " font=" << F.Name() << "/" << F.Height() << "/" << F.Color() << "/"
      << int{F.Style()} << "/" << int{F.Charset()};
  }
  if (const auto* F = dynamic_cast<const TCustomForm*>(&C))
    S << " icons=" << int{F->BorderIcons()} << " border=" << static_cast<int>(F->BorderStyle())
      << " pos=" << static_cast<int>(F->Position()) << " scaled=" << F->Scaled() << " oco=" << F->OldCreateOrder()
      << " ppi=" << F->PixelsPerInch() << " th=" << F->TextHeight() << " create=" << bool(F->OnCreate())
      << " destroy=" << bool(F->OnDestroy()) << " close=" << bool(F->OnClose());
  if (const auto* P = dynamic_cast<const TPanel*>(&C))
    S << " bevels=" << static_cast<int>(P->BevelOuter()) << "/" << static_cast<int>(P->BevelInner()) << "/"
      << P->BevelWidth() << " alignment=" << static_cast<int>(P->Alignment());
  if (const auto* B = dynamic_cast<const TButton*>(&C)) S << " default=" << B->Default();
  if (const auto* Sh = dynamic_cast<const TShape*>(&C)) S << " shape=" << static_cast<int>(Sh->Shape());
  S << "\n";
  if (const auto* W = dynamic_cast<const TWinControl*>(&C))
    for (int I = 0; I < W->ControlCount(); ++I) Describe(S, *W->Controls(I), Bounds, Depth + 1);
}

std::string Describe(const TForm1& Form, bool Bounds) {
  std::ostringstream S;
  Describe(S, Form, Bounds, 0);
  for (int I = 0; I < Form.ComponentCount(); ++I)
    if (const auto* D = dynamic_cast<const TColorDialog*>(Form.Components(I)))
      S << "dialog '" << D->Name() << "' " << D->Color() << " " << D->DesignLeft() << "," << D->DesignTop() << "\n";
  return S.str();
}

// Layouts the writer does not promise to bring back where they stand (FormWriter.h): an
// aligned control of no or negative extent across its side, or sizes near the end of
// 32 bits, where alignment clamps.
bool Degenerate(const TControl& C) {
  constexpr int64_t kFar = int64_t{1} << 30;
  for (const int32_t V : {C.Left(), C.Top(), C.Width(), C.Height()})
    if (V <= -kFar || V >= kFar) return true;
  const TAlign A = C.Align();
  if (C.Visible() && (((A == alTop || A == alBottom) && C.Height() <= 0) || ((A == alLeft || A == alRight) && C.Width() <= 0)))
    return true;
  if (const auto* W = dynamic_cast<const TWinControl*>(&C))
    for (int I = 0; I < W->ControlCount(); ++I)
      if (Degenerate(*W->Controls(I))) return true;
  return false;
}

// Writes the form, reads the text into a fresh TForm1 and compares the two.
void RoundTrip(const TForm1& Form) {
  std::string Written;
  try {
    Written = WriteFormResource(const_cast<TForm1*>(&Form));
  } catch (const EFormResourceError& E) {
    // A tree deeper than the reader reads can only be refused.
    if (std::string(E.what()).find("levels deep, more than the reader reads") != std::string::npos) return;
    Fail(std::string("a form read without error could not be written: ") + E.what());
  }
  auto Again = std::make_unique<TForm1>(nullptr);
  try {
    ReadFormResource(Again.get(), Written, kSource);
  } catch (const std::exception& E) {
    Fail(std::string("the written form did not read back: ") + E.what() + "\n" + Written);
  }
  const bool Bounds = !Degenerate(Form);
  const std::string Before = Describe(Form, Bounds), After = Describe(*Again, Bounds);
  if (Before != After) Fail("the written form read back otherwise:\n" + Before + "---\n" + After + "---\n" + Written);
  if (Bounds && WriteFormResource(Again.get()) != Written) Fail("writing the form read back gave another text");
  // Deleted as a form that CreateForm never finished: its events expect bound fields.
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
    RoundTrip(*Form);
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
