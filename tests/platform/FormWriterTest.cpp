// The form writer: every property the reader knows comes back from the written text,
// aligned controls come back in their places, and values the format cannot hold are
// refused with the object and the property named.
#include "platform/FormWriter.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/Dialogs.h"
#include "platform/ExtCtrls.h"
#include "platform/FormReader.h"
#include "platform/StdCtrls.h"
#include "support/Headless.h"

namespace {

using namespace platform;
using namespace testing_support;

// Publishes methods that log their calls, so that events can be told apart.
class TWrittenForm : public TForm {
 public:
  using TForm::TForm;
  // Resource writes this same name as the class of the form, and the expected error messages begin
  // with it, so the three must change together.
  const char* ClassName() const override { return "TWrittenForm"; }
  // An event property in the text holds a method name, so the rows can use just the three names
  // listed here. Each handler captures this form, which means two forms read from the same text
  // log into their own Calls.
  std::vector<TPublishedMethod> PublishedMethods() override {
    auto LogAs = [this](const char* What) {
      return [this, What](TObject* Sender) {
        // The cast also yields null for a null Sender, and both that and a Sender that is no
        // component are logged as "?". A click on panel P is logged as "Clicked:P".
        auto* C = dynamic_cast<TComponent*>(Sender);
        Calls.push_back(std::string(What) + ":" + (C ? C->Name() : "?"));
      };
    };
    return {{"Clicked", LogAs("Clicked")}, {"Created", LogAs("Created")}, {"Gone", LogAs("Gone")}};
  }
  std::vector<std::string> Calls;
};

// What a form holds, read through the objects' own getters (not the writer's table).
class TState {
 public:
  explicit TState(TWrittenForm& F) : FForm(F) {}
  // The text builds up in S, which is not cleared, so a TState serves for one call: a second would
  // return the first text followed by another copy.
  std::string Of() {
    // The control walk starts at the form and follows Controls. A dialog is a component without a
    // place in that tree, so it is looked up in the component list afterwards.
    Control(FForm, 0);
    for (int I = 0; I < FForm.ComponentCount(); ++I)
      if (auto* D = dynamic_cast<TColorDialog*>(FForm.Components(I)))
        S << "dialog '" << D->Name() << "' col=" << D->Color() << " at " << D->DesignLeft() << "," << D->DesignTop()
          << "\n";
    return S.str();
  }

 private:
  // A std::function cannot be asked which method it holds, so the handler is called and the entry
  // it logs tells which one it is: OnClick bound to Clicked on P prints " click=Clicked:P". An
  // unset event prints nothing, which keeps it apart from a set one. Each call adds to the form's
  // Calls.
  void Event(const char* Name, const TNotifyEvent& E, TObject* Sender) {
    if (!E) return;
    // The size is compared so that a handler which logs nothing shows as "?" and not as the last
    // entry of an earlier event.
    const size_t Before = FForm.Calls.size();
    E(Sender);
    S << " " << Name << "=" << (FForm.Calls.size() > Before ? FForm.Calls.back() : "?");
  }
  // Prints one line for each control, parent before children, indented by two spaces for each
  // level. Since siblings are visited in Controls order, a change of stacking order or of parent
  // alters the text just as a changed property does.
  void Control(TControl& C, int Depth) {
    S << std::string(static_cast<size_t>(Depth) * 2, ' ') << C.ClassName() << " '" << C.Name() << "' "
      << C.Left() << "," << C.Top() << " " << C.Width() << "x" << C.Height() << " caption=" << C.Caption()
      << " col=" << C.Color() << " pc=" << C.ParentColor() << " align=" << static_cast<int>(C.Align())
      << " vis=" << C.Visible() << " en=" << C.Enabled() << " tag=" << C.Tag();
    if (C.HasConstraints())
      S << " limits=" << C.Constraints().MinWidth() << "," << C.Constraints().MinHeight() << ","
        << C.Constraints().MaxWidth() << "," << C.Constraints().MaxHeight();
    Event("click", C.OnClick(), &C);
    Event("dbl", C.OnDblClick(), &C);
    if (auto* W = dynamic_cast<TWinControl*>(&C)) {
      // The font in effect is printed next to ParentFont, so a child that loses its own font and a
      // child that merely changes the flag both show up. The int{} around style and character set
      // makes the stream print numbers even where the type is a character-sized integer.
      const TFont& F = W->EffectiveFont();
      S << " tab=" << W->TabOrder() << " ts=" << W->TabStop() << " db=" << W->DoubleBuffered()
        << " pf=" << W->ParentFont() << " font=" << F.Name() << "/" << F.Height() << "/" << F.Color() << "/"
        << int{F.Style()} << "/" << int{F.Charset()};
    }
    if (auto* F = dynamic_cast<TCustomForm*>(&C)) {
      S << " icons=" << int{F->BorderIcons()} << " border=" << static_cast<int>(F->BorderStyle())
        << " pos=" << static_cast<int>(F->Position()) << " scaled=" << F->Scaled() << " oco=" << F->OldCreateOrder()
        << " ppi=" << F->PixelsPerInch() << " th=" << F->TextHeight();
      Event("create", F->OnCreate(), F);
      Event("destroy", F->OnDestroy(), F);
      Event("close", F->OnClose(), F);
    }
    if (auto* P = dynamic_cast<TPanel*>(&C))
      S << " bevels=" << static_cast<int>(P->BevelOuter()) << static_cast<int>(P->BevelInner()) << " bw="
        << P->BevelWidth() << " alignment=" << static_cast<int>(P->Alignment());
    if (auto* B = dynamic_cast<TButton*>(&C)) S << " default=" << B->Default();
    if (auto* Sh = dynamic_cast<TShape*>(&C)) S << " shape=" << static_cast<int>(Sh->Shape());
    S << "\n";
    // The line of the parent has been ended by now, so the children follow as lines of their own.
    // Windowless controls have no children and end the recursion.
    if (auto* W = dynamic_cast<TWinControl*>(&C))
      for (int I = 0; I < W->ControlCount(); ++I) Control(*W->Controls(I), Depth + 1);
  }

  TWrittenForm& FForm;
  std::ostringstream S;
};

// Both arguments are pasted in unchanged: comma-separated members and comma-separated objects,
// without the outer brackets and without a trailing comma. Left empty they give an empty object
// and an empty array. The form is named F here, and the expected error messages rely on that.
std::string Resource(const std::string& Properties, const std::string& Children = "") {
  return R"({"name": "F", "class": "TWrittenForm", "properties": {)" + Properties + R"(}, "children": [)" +
         Children + "]}";
}

class FormWriterTest : public HeadlessTest {
 protected:
  // The vector owns the form and the caller gets a plain pointer. That pointer stays good when the
  // vector grows, because only the unique_ptr moves and not the form.
  TWrittenForm* NewForm() {
    Forms.push_back(std::make_unique<TWrittenForm>(nullptr));
    return Forms.back().get();
  }
  TWrittenForm* Read(const std::string& Text) {
    TWrittenForm* F = NewForm();
    ReadFormResource(F, Text);
    return F;
  }
  // Written, then read into a fresh form: the states of both.
  std::pair<std::string, std::string> RoundTrip(TWrittenForm* A, std::string* Written = nullptr) {
    // The text is taken before either state, since reading a state calls the event handlers. The
    // braces below evaluate from left to right, so A is described before B.
    const std::string Text = WriteFormResource(A);
    if (Written) *Written = Text;
    TWrittenForm* B = Read(Text);
    return {TState(*A).Of(), TState(*B).Of()};
  }
  void TearDown() override {
    // The forms must go before the base class tears down its environment. Left to the destructor
    // of the fixture, they would outlive it.
    Forms.clear();
    HeadlessTest::TearDown();
  }
  std::vector<std::unique_ptr<TWrittenForm>> Forms;
};

// Every property the reader knows, each at a value a new object does not have.
TEST_F(FormWriterTest, EveryPropertyComesBack) {
  // The baseline is a form read with no properties. A form property that the reader ignored would
  // leave the state equal to it, and comparing only the two round-trip states would not notice.
  const std::string Default = TState(*Read(Resource(""))).Of();
  struct Row {
    const char* Property;
    std::string Text;
  };
  // Puts the properties on a single panel P inside a form that has none of its own. It is used for
  // what a form does not have, such as bevels, and for what depends on a parent, such as
  // ParentColor and ParentFont.
  const auto Panel = [](const std::string& Properties) {
    return Resource("", R"({"name": "P", "class": "TPanel", "properties": {)" + Properties + "}}");
  };
  // Some values are picked for their edges. 4278190089 is 0xFF000009, above the largest signed
  // 32-bit number, so it must survive as an unsigned or wider value. In the Constraints row Width
  // 20 is below MinWidth 30 and Height 120 above MaxHeight 90, so limits and size disagree in the
  // text. The "then" rows give a value and afterwards the flag that takes the value from the
  // parent, so the order of the two counts.
  const Row Rows[] = {
      {"Left", Resource(R"("Left": 469)")},
      {"Top", Resource(R"("Top": -190)")},
      {"Width", Resource(R"("Width": 1234)")},
      {"Height", Resource(R"("Height": 77)")},
      {"ClientWidth", Resource(R"("ClientWidth": 623)")},
      {"ClientHeight", Resource(R"("ClientHeight": 411)")},
      {"Caption", Resource(R"("Caption": "生成 \"quoted\" \\ \n")")},
      {"Color (name)", Resource(R"("Color": "clRed")")},
      {"Color (number)", Resource(R"("Color": 1193046)")},
      {"Color (system, no name)", Resource(R"("Color": 4278190089)")},
      {"ParentColor", Panel(R"("ParentColor": false)")},
      {"Color then ParentColor", Panel(R"("Color": "clRed", "ParentColor": true)")},
      {"Align", Panel(R"("Align": "alRight", "Width": 50)")},
      {"Visible", Panel(R"("Visible": false)")},
      {"Enabled", Panel(R"("Enabled": false)")},
      {"Tag", Panel(R"("Tag": -7)")},
      {"Constraints", Panel(R"("Constraints": {"MinWidth": 30, "MaxHeight": 90}, "Width": 20, "Height": 120)")},
      {"OnClick", Panel(R"("OnClick": "Clicked")")},
      {"OnDblClick", Panel(R"("OnDblClick": "Gone")")},
      {"TabOrder", Panel(R"("TabOrder": 3)")},
      {"TabStop", Panel(R"("TabStop": true)")},
      {"DoubleBuffered", Panel(R"("DoubleBuffered": true)")},
      {"ParentFont", Panel(R"("ParentFont": false)")},
      {"Font of the form", Resource(R"("Font": {"Charset": "SHIFTJIS_CHARSET", "Color": "clRed", "Height": -16,
                                       "Name": "ＭＳ Ｐゴシック", "Style": ["fsBold", "fsStrikeOut"]})")},
      {"Font.Size", Resource(R"("Font": {"Size": 20})")},
      {"Font.Charset (number)", Resource(R"("Font": {"Charset": 77})")},
      {"Font of a child", Panel(R"("Font": {"Height": 30, "Style": ["fsItalic"]})")},
      {"Font then ParentFont", Panel(R"("Font": {"Height": 30}, "ParentFont": true)")},
      {"BorderIcons", Resource(R"("BorderIcons": ["biHelp"])")},
      {"BorderIcons (none)", Resource(R"("BorderIcons": [])")},
      {"BorderStyle", Resource(R"("BorderStyle": "bsToolWindow")")},
      {"Position", Resource(R"("Position": "poMainFormCenter")")},
      {"Scaled", Resource(R"("Scaled": true)")},
      {"OldCreateOrder", Resource(R"("OldCreateOrder": true)")},
      {"PixelsPerInch", Resource(R"("PixelsPerInch": 120)")},
      {"TextHeight", Resource(R"("TextHeight": 12)")},
      {"OnCreate", Resource(R"("OnCreate": "Created")")},
      {"OnDestroy", Resource(R"("OnDestroy": "Gone")")},
      {"OnClose", Resource(R"("OnClose": "Clicked")")},
      {"BevelOuter", Panel(R"("BevelOuter": "bvLowered")")},
      {"BevelInner", Panel(R"("BevelInner": "bvSpace")")},
      {"BevelWidth", Panel(R"("BevelWidth": 4)")},
      {"Alignment", Panel(R"("Alignment": "taRightJustify")")},
      {"Default", Resource("", R"({"name": "B", "class": "TButton", "properties": {"Default": true}})")},
      {"Shape", Resource("", R"({"name": "S", "class": "TShape", "properties": {"Shape": "stCircle"}})")},
      {"TColorDialog.Color", Resource("", R"({"name": "D", "class": "TColorDialog", "properties": {"Color": 255}})")},
      {"TColorDialog.Left, Top",
       Resource("", R"({"name": "D", "class": "TColorDialog", "properties": {"Left": 56, "Top": 96}})")},
  };
  // Each row uses fresh forms, so nothing set by one row can reach the next. A failure prints the
  // row's name and the written text.
  for (const Row& R : Rows) {
    SCOPED_TRACE(R.Property);
    TWrittenForm* A = Read(R.Text);
    std::string Written;
    const auto [Before, After] = RoundTrip(A, &Written);
    EXPECT_NE(Before, Default) << "the row sets nothing a new form does not have";
    EXPECT_EQ(After, Before) << Written;
  }
}

TEST_F(FormWriterTest, ObjectsComeBackInStackingOrderWithTheirNames) {
  // The dialog comes first in this text and the nameless shape last, the reverse of where the
  // writer is expected to put them. The two objects with empty names show that an object needs no
  // name to be written and read back.
  TWrittenForm* A = Read(Resource(R"("ClientWidth": 300, "ClientHeight": 200)",
                                  R"({"name": "D", "class": "TColorDialog"},
                                     {"name": "P1", "class": "TPanel", "children": [
                                       {"name": "", "class": "TButton"}, {"name": "S", "class": "TShape"}]},
                                     {"name": "P2", "class": "TPanel"}, {"name": "", "class": "TShape"})"));
  // Restacked in code: the writer writes what is, not what was read.
  static_cast<TControl*>(A->FindComponent("P1"))->BringToFront();
  // P1 was read before P2, and bringing it to the front puts it after P2 in Controls order, so the
  // written text must have P2 first.
  std::string Written;
  const auto [Before, After] = RoundTrip(A, &Written);
  EXPECT_EQ(After, Before) << Written;
  // Windowless children first, then windowed ones, as Controls(i) runs; then the dialog.
  const size_t Shape = Written.find("\"TShape\""), P2 = Written.find("\"P2\""), P1 = Written.find("\"P1\""),
               D = Written.find("\"D\"");
  // find returns the first match, which is the nameless shape directly on the form. The shape S
  // inside P1 is written later, along with its panel.
  EXPECT_LT(Shape, P2);
  EXPECT_LT(P2, P1);
  EXPECT_LT(P1, D);
}

// The reader aligns each control as it reads it, by its position among the siblings
// read before it; the writer places each where that sorts it into its final place.
TEST_F(FormWriterTest, AlignedControlsComeBackInTheirPlaces) {
  struct Row {
    const char* Case;
    std::string Children;
  };
  // Bounds is placed ahead of Align and followed by a comma, so it must hold at least one
  // property. An empty string would leave a leading comma and break the JSON.
  const auto P = [](const char* Name, const char* Align, const std::string& Bounds) {
    return std::string(R"({"name": ")") + Name + R"(", "class": "TPanel", "properties": {)" + Bounds +
           R"(, "Align": ")" + Align + R"("}})";
  };
  // The same with a windowless class. Controls lists windowless children first, so mixing the two
  // kinds makes the stacking order differ from the order along the edge.
  const auto S = [](const char* Name, const char* Align, const std::string& Bounds) {
    return std::string(R"({"name": ")") + Name + R"(", "class": "TShape", "properties": {)" + Bounds +
           R"(, "Align": ")" + Align + R"("}})";
  };
  // The starting position decides the place along the edge. In "top, one between" A is aligned to
  // 0 and fills 0 to 10, B asks for 40 and moves up to 10, and C asks for 9, which sorts after A
  // at 0 and before B at 10. The result is A at 0, C at 10 and B at 17, while the stacking order
  // is still A, B, C. The writer must bring back both orders from one text.
  const Row Rows[] = {
      {"top, in stacking order", P("A", "alTop", R"("Height": 10)") + "," + P("B", "alTop", R"("Height": 20)")},
      {"top, the later one nearer the edge",
       P("A", "alTop", R"("Height": 10)") + "," + P("B", "alTop", R"("Top": -5, "Height": 20)")},
      {"top, three reversed", P("A", "alTop", R"("Height": 10)") + "," + P("B", "alTop", R"("Top": -5, "Height": 1)") +
                                  "," + P("C", "alTop", R"("Top": -9, "Height": 30)")},
      {"top, one between", P("A", "alTop", R"("Height": 10)") + "," + P("B", "alTop", R"("Top": 40, "Height": 5)") +
                               "," + P("C", "alTop", R"("Top": 9, "Height": 7)")},
      {"bottom", P("A", "alBottom", R"("Height": 10)") + "," + P("B", "alBottom", R"("Top": 500, "Height": 20)")},
      {"left", P("A", "alLeft", R"("Width": 10)") + "," + P("B", "alLeft", R"("Left": -1, "Width": 20)") + "," +
                   P("C", "alLeft", R"("Left": 15, "Width": 1)")},
      {"right", P("A", "alRight", R"("Width": 10)") + "," + P("B", "alRight", R"("Left": 900, "Width": 20)")},
      {"every side and the client",
       P("C", "alClient", R"("Width": 1)") + "," + P("R", "alRight", R"("Width": 30)") + "," +
           P("T", "alTop", R"("Height": 12)") + "," + P("B", "alBottom", R"("Height": 14)") + "," +
           P("L", "alLeft", R"("Left": -3, "Width": 16)") + "," + P("T2", "alTop", R"("Top": -1, "Height": 2)")},
      {"windowless among windowed",
       P("A", "alTop", R"("Height": 10)") + "," + S("S", "alTop", R"("Top": -4, "Height": 6)") + "," +
           P("B", "alTop", R"("Top": -2, "Height": 3)")},
      {"nested, in a panel that a later sibling narrows",
       R"({"name": "Outer", "class": "TPanel", "properties": {"Align": "alClient"}, "children": [)" +
           P("X", "alRight", R"("Width": 10)") + "," + P("Y", "alRight", R"("Left": 9999, "Width": 5)") + "]}," +
           P("Side", "alLeft", R"("Width": 40)")},
      {"hidden aligned control", P("A", "alTop", R"("Height": 10)") + "," +
                                     R"({"name": "H", "class": "TPanel", "properties": {"Top": -3, "Height": 4,
                                         "Visible": false, "Align": "alTop"}})"},
  };
  for (const Row& R : Rows) {
    SCOPED_TRACE(R.Case);
    // The fixed client size gives the alignment known room. In the nested row Outer first fills
    // all 300 pixels and shrinks to 260 once Side takes 40 on the left, so X and Y move after they
    // have been read.
    TWrittenForm* A = Read(Resource(R"("ClientWidth": 300, "ClientHeight": 200)", R.Children));
    std::string Written;
    const auto [Before, After] = RoundTrip(A, &Written);
    EXPECT_EQ(After, Before) << Written;
  }
}

TEST_F(FormWriterTest, WhatTheReaderCannotMakeIsLeftOut) {
  // A class local to this test, so the reader has no way to create it by name. It derives from
  // TShape, which the writer does handle, so the decision has to rest on the class name.
  struct TUnregistered : TShape {
    using TShape::TShape;
    const char* ClassName() const override { return "TUnregisteredShape"; }
  };
  TWrittenForm* A = Read(Resource("", R"({"name": "P", "class": "TPanel"})"));
  auto* Panel = static_cast<TPanel*>(A->FindComponent("P"));
  (new TUnregistered(A))->SetParent(Panel);
  // An event set in code has no method name to write.
  Panel->SetOnClick([](TObject*) {});
  // Neither the unknown class nor the unnamed handler is an error: the write succeeds and just
  // leaves them out, unlike the values in the next test, which make it throw.
  const std::string Text = WriteFormResource(A);
  EXPECT_EQ(Text.find("TUnregisteredShape"), std::string::npos) << Text;
  EXPECT_EQ(Text.find("OnClick"), std::string::npos) << Text;
  // Reading the text back shows that the omission leaves a valid resource, with the panel present
  // and its list of children empty.
  TWrittenForm* B = Read(Text);
  EXPECT_EQ(static_cast<TPanel*>(B->FindComponent("P"))->ControlCount(), 0);
}

TEST_F(FormWriterTest, ValuesTheFormatCannotHoldNameTheObjectAndProperty) {
  struct Row {
    const char* Case;
    // Changes the form after it has been read, because these values are set in code and not taken
    // from a resource.
    std::function<void(TWrittenForm&, TPanel&)> Set;
    // What ObjectName() must return. For an object without a name this is its place under the
    // parent, as in "child 0 of F".
    const char* Object;
    const char* Property;
    std::string Message;
  };
  // "\xff" can never occur in UTF-8, and "a\xc3" ends in a lead byte whose continuation byte is
  // absent. Border icons 0x21 are bits 32 and 1, and just 32 is reported, since 1 has a name. A
  // fault inside the font names Font as the property, with Name appearing only in the message.
  const Row Rows[] = {
      {"not positive", [](TWrittenForm&, TPanel& P) { P.SetBevelWidth(0); }, "P", "BevelWidth",
       "P.BevelWidth: value 0 cannot be written: it must be positive"},
      {"form not positive", [](TWrittenForm& F, TPanel&) { F.SetPixelsPerInch(-96); }, "F", "PixelsPerInch",
       "F.PixelsPerInch: value -96 cannot be written: it must be positive"},
      {"not UTF-8", [](TWrittenForm&, TPanel& P) { P.SetCaption("\xff"); }, "P", "Caption",
       "P.Caption: the text is not valid UTF-8"},
      {"font name not UTF-8", [](TWrittenForm& F, TPanel&) { F.Font().SetName("a\xc3"); }, "F", "Font",
       "F.Font: Name: the text is not valid UTF-8"},
      {"no name", [](TWrittenForm&, TPanel& P) { P.SetBevelOuter(static_cast<TBevelCut>(9)); }, "P", "BevelOuter",
       "P.BevelOuter: value 9 has no name; the names are bvNone, bvLowered, bvRaised, bvSpace"},
      {"set bit without a name", [](TWrittenForm& F, TPanel&) { F.SetBorderIcons(0x21); }, "F", "BorderIcons",
       "F.BorderIcons: bits 32 are no member of biSystemMenu, biMinimize, biMaximize, biHelp"},
      {"nameless", [](TWrittenForm&, TPanel& P) { P.SetName(""), P.SetBevelWidth(-1); }, "child 0 of F",
       "BevelWidth", "child 0 of F.BevelWidth: value -1 cannot be written: it must be positive"},
  };
  for (const Row& R : Rows) {
    SCOPED_TRACE(R.Case);
    TWrittenForm* F = Read(Resource("", R"({"name": "P", "class": "TPanel"})"));
    // The panel is fetched by index as the only child, and before Set runs, because one of the
    // rows takes its name away.
    R.Set(*F, *static_cast<TPanel*>(F->Controls(0)));
    try {
      WriteFormResource(F);
      // ADD_FAILURE records the failure and lets the loop go on to the next row, where FAIL would
      // leave the whole test.
      ADD_FAILURE() << "no error";
    } catch (const EFormResourceError& E) {
      EXPECT_EQ(std::string(E.what()), "form resource of TWrittenForm: " + R.Message);
      EXPECT_EQ(E.ObjectName(), R.Object);
      EXPECT_EQ(E.PropertyName(), R.Property);
    }
  }
}

TEST_F(FormWriterTest, AFormTooDeepToReadBackIsRefused) {
  TWrittenForm* F = Read(Resource(""));
  TWinControl* Parent = F;
  // 120 panels are enough for a limit of 200, because each level of children adds an array and an
  // object to the text: 120 times 2 is 240. The form owns every panel, while each one is the
  // parent of the next.
  for (int I = 0; I < 120; ++I) {
    auto* P = new TPanel(F);
    P->SetParent(Parent);
    Parent = P;
  }
  try {
    WriteFormResource(F);
    FAIL() << "no error";
  } catch (const EFormResourceError& E) {
    EXPECT_EQ(std::string(E.what()),
              "form resource of TWrittenForm: F: nested more than 200 levels deep, more than the reader reads");
  }
}

}  // namespace
