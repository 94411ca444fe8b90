// The form reader: building forms from resources, binding fields and events, and the
// errors that name what is wrong in a resource.
#include "platform/FormReader.h"

#include <gtest/gtest.h>

#include <cctype>
#include <memory>
#include <string>
#include <vector>

#include "platform/Dialogs.h"
#include "platform/ExtCtrls.h"
#include "platform/StdCtrls.h"
#include "support/Headless.h"

namespace {

using namespace platform;
using namespace testing_support;

// A form with no published fields and two published methods that log their calls.
class TPlainForm : public TForm {
 public:
  using TForm::TForm;
  // The reader holds a resource's root "class" against this string and puts it in its error
  // messages, so each form class below that has a resource of its own overrides it.
  const char* ClassName() const override { return "TPlainForm"; }
  // The names are what an event property's string is looked up by, as in "OnClick": "Clicked". The
  // handlers capture this form, so they must not be called after it is gone.
  std::vector<TPublishedMethod> PublishedMethods() override {
    auto LogAs = [this](const char* What) {
      // What is captured as a bare pointer, which holds because the callers pass string literals.
      // The sender is cast because the name belongs to TComponent; a click on Go logs
      // "Clicked:Go", and a sender that is no component logs "?".
      return [this, What](TObject* Sender) {
        auto* C = dynamic_cast<TComponent*>(Sender);
        Calls.push_back(std::string(What) + ":" + (C ? C->Name() : "?"));
      };
    };
    return {{"Clicked", LogAs("Clicked")}, {"Created", LogAs("Created")}};
  }
  std::vector<std::string> Calls;
};

// A form publishing a panel and a button field.
class TFieldForm : public TPlainForm {
 public:
  using TPlainForm::TPlainForm;
  const char* ClassName() const override { return "TFieldForm"; }
  // Each row gives the name to look for, the address of the pointer to fill and a test of the
  // object's class. The pointers are plain TComponent*, so the class test is what keeps a wrong
  // object out of them.
  std::vector<TPublishedField> PublishedFields() override {
    return {{"Strip", &Strip, &IsOfClass<TPanel>}, {"Go", &Go, &IsOfClass<TButton>}};
  }
  TComponent* Strip = nullptr;
  TComponent* Go = nullptr;
};

// Go sits inside Strip, while Dialog is a component without a window directly under the form.
// LoadedResource swaps the first "TFieldForm" and the first "alTop" in this text, so both must
// stay in it.
const char* const kFieldFormResource = R"({
  "name": "Main", "class": "TFieldForm",
  "properties": {"ClientWidth": 300, "ClientHeight": 200, "Caption": "Main", "OnCreate": "Created"},
  "children": [
    {"name": "Strip", "class": "TPanel", "properties": {"Height": 40, "Align": "alTop"},
     "children": [{"name": "Go", "class": "TButton",
                   "properties": {"Left": 8, "Top": 7, "Caption": "生成", "OnClick": "Clicked"}}]},
    {"name": "Dialog", "class": "TColorDialog", "properties": {"Left": 56, "Top": 96}}
  ]
})";

// A TPlainForm resource with the given form properties and children (JSON text).
std::string PlainText(const std::string& Properties, const std::string& Children = "") {
  // Everything up to the first property is on one line and 52 characters long. Rows that expect a
  // column count on that, so a change to this prefix shifts their numbers.
  return R"({"name": "F", "class": "TPlainForm", "properties": {)" + Properties + R"(}, "children": [)" + Children +
         "]}";
}

// N copies of Item, separated by commas.
std::string Repeated(const std::string& Item, int N) {
  // The first copy is there before the loop, so N must be at least 1; a count of 0 would still
  // give one. Three copies of 1e400 come out as 1e400,1e400,1e400.
  std::string S = Item;
  for (int i = 1; i < N; ++i) S += "," + Item;
  return S;
}

class FormReaderTest : public HeadlessTest {
 protected:
  template <class T = TPlainForm>
  T* NewForm() {
    // The form has no owner, so the fixture owns it through Forms. The raw pointer handed back is
    // good until TearDown and must not be deleted by the test.
    auto F = std::make_unique<T>(nullptr);
    T* P = F.get();
    Forms.push_back(std::move(F));
    return P;
  }
  void TearDown() override {
    // The forms go before the base class takes down the environment they were created in; left to
    // the fixture's destructor, they would outlive it.
    Forms.clear();
    HeadlessTest::TearDown();
  }
  std::vector<std::unique_ptr<TForm>> Forms;
};

TEST_F(FormReaderTest, BuildsChildrenBindsFieldsAndEvents) {
  auto* F = NewForm<TFieldForm>();
  ReadFormResource(F, kFieldFormResource);

  EXPECT_EQ(F->Name(), "Main");
  EXPECT_EQ(F->Caption(), "Main");
  EXPECT_EQ(F->ClientWidth(), 300);
  // The published pointers have been filled by the reader; the casts check that the objects really
  // are of the classes named in the resource.
  auto* Strip = dynamic_cast<TPanel*>(F->Strip);
  auto* Go = dynamic_cast<TButton*>(F->Go);
  ASSERT_NE(Strip, nullptr);
  ASSERT_NE(Go, nullptr);
  // Dialog has no published field, and an object without one is no error: it is simply reached by
  // name.
  auto* Dialog = dynamic_cast<TColorDialog*>(F->FindComponent("Dialog"));
  ASSERT_NE(Dialog, nullptr);

  // Every object is owned by the form; controls sit on their enclosing object.
  EXPECT_EQ(F->ComponentCount(), 3);
  // Go's owner is the form although its parent is Strip: ownership decides lifetime and name
  // lookup, parentage decides where a control sits.
  for (TComponent* C : {F->Strip, F->Go, static_cast<TComponent*>(Dialog)}) EXPECT_EQ(C->Owner(), F);
  EXPECT_EQ(Strip->Parent(), F);
  EXPECT_EQ(Go->Parent(), Strip);
  EXPECT_EQ(Go->Caption(), "生成");
  // Parented before its properties, so the alignment already used the form's width.
  EXPECT_EQ(Strip->BoundsRect(), Rect(0, 0, 300, 40));
  // A dialog has no place on screen, so its "Left" and "Top" are kept as design coordinates rather
  // than applied as bounds.
  EXPECT_EQ(Dialog->DesignLeft(), 56);
  EXPECT_EQ(Dialog->DesignTop(), 96);

  // Reading only attaches the handlers. The log checked below has exactly the two calls made here,
  // so ReadFormResource itself did not fire OnCreate.
  ASSERT_TRUE(Go->OnClick());
  Go->OnClick()(Go);
  ASSERT_TRUE(F->OnCreate());
  F->OnCreate()(F);
  EXPECT_EQ(F->Calls, (std::vector<std::string>{"Clicked:Go", "Created:Main"}));
}

TEST_F(FormReaderTest, FormPropertiesOfEveryKindAreApplied) {
  auto* F = NewForm();
  ReadFormResource(F, PlainText(R"("Left": 469, "Top": 190, "BorderIcons": ["biSystemMenu", "biHelp"],
      "Color": "clBtnFace", "DoubleBuffered": true, "OldCreateOrder": true, "Position": "poMainFormCenter",
      "Scaled": true, "PixelsPerInch": 120, "TextHeight": 12, "BorderStyle": "bsSingle",
      "Font": {"Charset": "SHIFTJIS_CHARSET", "Color": 255, "Height": -12, "Name": "ＭＳ Ｐゴシック",
               "Style": ["fsBold", "fsItalic"]})"));
  EXPECT_EQ(F->Left(), 469);
  EXPECT_EQ(F->Top(), 190);
  // The array becomes a bit set with just the listed members, so any icon that was on by default
  // and is not named has to be off.
  EXPECT_EQ(F->BorderIcons(), BorderIconBit(biSystemMenu) | BorderIconBit(biHelp));
  EXPECT_EQ(F->Color(), clBtnFace);
  EXPECT_TRUE(F->DoubleBuffered());
  EXPECT_TRUE(F->OldCreateOrder());
  EXPECT_EQ(F->Position(), poMainFormCenter);
  EXPECT_TRUE(F->Scaled());  // read only: the form scales when it is created or shown
  EXPECT_EQ(F->PixelsPerInch(), 120);
  EXPECT_EQ(F->TextHeight(), 12);
  EXPECT_EQ(F->BorderStyle(), TFormBorderStyle::bsSingle);
  const TFont& Font = F->Font();
  EXPECT_EQ(Font.Charset(), SHIFTJIS_CHARSET);
  // The number 255 is 0x0000FF, and red is the lowest byte of a colour, so it equals clRed.
  EXPECT_EQ(Font.Color(), clRed);
  EXPECT_EQ(Font.Height(), -12);
  EXPECT_EQ(Font.Name(), "ＭＳ Ｐゴシック");
  EXPECT_EQ(Font.Style(), FontStyleBit(fsBold) | FontStyleBit(fsItalic));
}

TEST_F(FormReaderTest, ColoursAreNamesOrNumbersSignedOrUnsigned) {
  struct Row {
    const char* Value;
    TColor Expected;
  };
  // 4278190095 less 2 to the power 32 is -16777201, so both spellings hold the same 32 bits and
  // must give the same colour. 16711680 is 0xFF0000, which is blue because blue is the third byte
  // from the bottom.
  const Row Rows[] = {
      {R"("clBtnFace")", clBtnFace},
      {"4278190095", clBtnFace},  // 0xFF00000F written unsigned
      {"-16777201", clBtnFace},   // the same, signed
      {"16711680", clBlue},
      {"0", clBlack},
  };
  for (const Row& R : Rows) {
    auto* F = NewForm();
    // The value goes into the JSON as it stands, so a colour name has to bring its own quotes, as
    // the first row does.
    ReadFormResource(F, PlainText(std::string(R"("Color": )") + R.Value));
    EXPECT_EQ(F->Color(), R.Expected) << R.Value;
  }
}

TEST_F(FormReaderTest, PropertiesApplyInDocumentOrder) {
  auto* F = NewForm();
  ReadFormResource(F, PlainText(R"("Font": {"Size": 20, "Height": -12})"));
  // Size and Height both set the font's height, so whichever is written last decides. Applying
  // members in sorted order would put "Height" first both times and fail here.
  EXPECT_EQ(F->Font().Height(), -12);
  ReadFormResource(F, PlainText(R"("Font": {"Height": -12, "Size": 20})"));
  // The same form is read a second time, starting from a height of -12, so this passes only if the
  // later Size changed it. The exact height is left open.
  EXPECT_NE(F->Font().Height(), -12);
}

TEST_F(FormReaderTest, RegisteredClassesAreCreatedByName) {
  struct TMarker : TComponent {
    using TComponent::TComponent;
    const char* ClassName() const override { return "TMarker"; }
  };
  // A registration lasts as long as the process, and a second one under the same name throws, as
  // the next statement checks. Without this test, repeating the case in one run would fail here.
  if (!IsClassRegistered("TMarker"))
    RegisterClass("TMarker", [](TComponent* Owner) -> TComponent* { return new TMarker(Owner); });
  EXPECT_THROW(RegisterClass("TMarker", [](TComponent* O) -> TComponent* { return new TMarker(O); }),
               std::invalid_argument);
  for (const char* Standard : {"TPanel", "TButton", "TColorDialog", "TShape", "TScrollBox"})
    EXPECT_TRUE(IsClassRegistered(Standard)) << Standard;

  auto* F = NewForm();
  ReadFormResource(F, PlainText("", R"({"name": "M", "class": "TMarker"})"));
  ASSERT_NE(F->FindComponent("M"), nullptr);
  // ClassName returns a C string, so the text has to be compared and not the pointer.
  EXPECT_STREQ(F->FindComponent("M")->ClassName(), "TMarker");
}

TEST_F(FormReaderTest, ASecondFormOfTheSameOwnerGetsAUniqueName) {
  // Both forms belong to Owner, which deletes them when it goes out of scope at the end of the
  // test. They are therefore made with new and kept out of Forms, which would delete them a second
  // time.
  TComponent Owner(nullptr);
  auto* A = new TPlainForm(&Owner);
  auto* B = new TPlainForm(&Owner);
  ReadFormResource(A, PlainText(""));
  ReadFormResource(B, PlainText(""));
  EXPECT_EQ(A->Name(), "F");
  // A form whose name is already taken under its owner gets a suffix instead of an error. Two
  // children of one form with the same name are treated differently: the "duplicate name" row
  // below expects a failure.
  EXPECT_EQ(B->Name(), "F_1");
}

// --- errors -----------------------------------------------------------------------

struct ErrorRow {
  // Also becomes part of the test's name once its spaces are replaced, so two rows must not have
  // the same one.
  const char* Case;
  std::string Text;
  // Empty for a fault of the text itself. An object without a usable name is known by its place,
  // counted from 0, as in "child 0 of F".
  std::string Object;
  // A dotted path where the fault lies inside a value, such as "Font.Charset"; empty when the
  // fault is the object's own, such as a missing class.
  std::string Property;
  std::string MessagePart;
  // Line and column count from 1 and are set for faults of the text only. Zero means no position,
  // which is what errors about an object or property report.
  int Line = 0;
  int Column = 0;
};

// WithParamInterface adds the row parameter to an existing fixture, so these tests keep NewForm
// and its clean-up.
class FormReaderErrorTest : public FormReaderTest, public ::testing::WithParamInterface<ErrorRow> {};

TEST_P(FormReaderErrorTest, NamesTheObjectAndProperty) {
  const ErrorRow& R = GetParam();
  auto* F = NewForm();
  try {
    ReadFormResource(F, R.Text);
    // Reached only if nothing was thrown. FAIL records the failure and returns, so the catch below
    // is not involved.
    FAIL() << "no error for " << R.Case;
  } catch (const EFormResourceError& E) {
    EXPECT_EQ(E.ObjectName(), R.Object) << E.what();
    EXPECT_EQ(E.PropertyName(), R.Property) << E.what();
    EXPECT_NE(std::string(E.what()).find(R.MessagePart), std::string::npos) << E.what();
    // Compared in every row, so the rows that leave both at 0 also check that an object's fault
    // claims no position.
    EXPECT_EQ(E.Line(), R.Line) << E.what();
    EXPECT_EQ(E.Column(), R.Column) << E.what();
    EXPECT_NE(std::string(E.what()).find("form resource of TPlainForm"), std::string::npos) << E.what();
  }
}

// Some columns can be worked out. PlainText's 52 characters and the 9 of "Left": [ put the first
// number at column 62; 64 numbers with their commas take 384 more, so the 65th ends at column 450.
// In the last row the root and "properties" are already two levels deep and the brackets start at
// column 9, so the 199th, at column 207, is level 201. The brackets in the caption's string add
// nothing.
INSTANTIATE_TEST_SUITE_P(
    Rows, FormReaderErrorTest,
    ::testing::Values(
        // Syntax: the column counts characters, so the two-byte é counts once.
        ErrorRow{"syntax", "{\n \"name\": \"é\", \"class\": ?}", "", "", "line 2, column 24", 2, 24},
        ErrorRow{"truncated", "{\"name\": \"F\",\n", "", "", "line 2, column 1", 2, 1},
        ErrorRow{"empty", "", "", "", "line 1, column 1", 1, 1},
        // Past 64 numbers too large for a double, the next one is a fault of the text.
        ErrorRow{"too many huge numbers", PlainText("\"Left\": [" + Repeated("1e400", 65) + "]"), "", "",
                 "line 1, column 450: number overflow parsing '1e400'", 1, 450},
        // A number too large for a double does not stop the parse: a later syntax error is
        // still the one reported, where it is.
        ErrorRow{"syntax after a huge number", "{\"name\": \"F\", \"properties\": {\"Left\": 1e400}\n]", "", "",
                 "line 2, column 1: syntax error", 2, 1},
        // The parser's quote of what it last read is of the text as written.
        ErrorRow{"syntax quoting a huge number", R"({"name": "F", "Left": [1e400,e]})", "", "",
                 "invalid literal; last read: '1e400,e'", 1, 30},
        ErrorRow{"unknown class", PlainText("", R"({"name": "X", "class": "TNope"})"), "X", "", "unknown class TNope"},
        ErrorRow{"unknown property", PlainText(R"("Colour": "clRed")"), "F", "Colour", "unknown property"},
        ErrorRow{"property of another class", PlainText("", R"({"name": "D", "class": "TColorDialog",
                 "properties": {"Caption": "x"}})"), "D", "Caption", "unknown property of class TColorDialog"},
        ErrorRow{"wrong type", PlainText(R"("Left": "469")"), "F", "Left", "expected an integer, got string"},
        ErrorRow{"fraction", PlainText(R"("Left": 1.5)"), "F", "Left", "expected an integer"},
        ErrorRow{"out of range", PlainText(R"("Left": 2147483648)"), "F", "Left", "out of range"},
        ErrorRow{"bool", PlainText(R"("Scaled": 0)"), "F", "Scaled", "expected true or false"},
        ErrorRow{"identifier", PlainText(R"("Position": "poCentre")"), "F", "Position", "unknown value \"poCentre\""},
        ErrorRow{"set member", PlainText(R"("BorderIcons": ["biClose"])"), "F", "BorderIcons", "biClose"},
        ErrorRow{"set as a string", PlainText(R"("BorderIcons": "biSystemMenu")"), "F", "BorderIcons",
                 "expected an array"},
        ErrorRow{"colour name", PlainText(R"("Color": "clPink")"), "F", "Color", "unknown colour"},
        ErrorRow{"font member", PlainText(R"("Font": {"Weight": 700})"), "F", "Font.Weight", "unknown font property"},
        ErrorRow{"font value", PlainText(R"("Font": {"Charset": 256})"), "F", "Font.Charset", "out of range"},
        ErrorRow{"pixels per inch", PlainText(R"("PixelsPerInch": 0)"), "F", "PixelsPerInch", "positive"},
        ErrorRow{"constraint member", PlainText(R"("Constraints": {"MinSize": 4})"), "F", "Constraints.MinSize",
                 "unknown constraint"},
        ErrorRow{"negative constraint", PlainText(R"("Constraints": {"MaxWidth": -1})"), "F",
                 "Constraints.MaxWidth", "must not be negative"},
        ErrorRow{"constraints not an object", PlainText(R"("Constraints": 40)"), "F", "Constraints",
                 "expected an object"},
        ErrorRow{"unknown method", PlainText(R"("OnCreate": "FormCreate")"), "F", "OnCreate",
                 "no published method \"FormCreate\" in TPlainForm"},
        ErrorRow{"method not a name", PlainText(R"("OnCreate": null)"), "F", "OnCreate", "expected a string"},
        ErrorRow{"duplicate property", PlainText("", R"({"name": "P", "class": "TPanel",
                 "properties": {"Left": 1, "Left": 2}})"), "P", "Left", "appears twice"},
        ErrorRow{"duplicate font member", PlainText(R"("Font": {"Height": 1, "Height": 2})"), "F", "Font.Height",
                 "appears twice"},
        ErrorRow{"duplicate name", PlainText("", R"({"name": "P", "class": "TPanel"}, {"name": "P", "class": "TPanel"})"),
                 "P", "", "already exists"},
        ErrorRow{"bad name", PlainText("", R"({"name": "2nd", "class": "TPanel"})"), "2nd", "", "not a valid"},
        ErrorRow{"no name", PlainText("", R"({"class": "TPanel"})"), "child 0 of F", "", "has no \"name\""},
        ErrorRow{"empty name", PlainText("", R"({"name": "", "class": "TPanel", "properties": {"Left": "x"}})"),
                 "child 0 of F", "Left", "form resource of TPlainForm: child 0 of F.Left: expected an integer"},
        ErrorRow{"duplicate in a nameless child", PlainText("", R"({"name": "P", "class": "TPanel"},
                 {"class": "TPanel", "properties": {"Top": 1, "Top": 2}})"), "child 1 of F", "Top", "appears twice"},
        ErrorRow{"duplicate under a property named children", PlainText(R"("children": [{"name": "X", "a": 1,
                 "a": 2}])"), "F", "children.0.a", "appears twice"},
        ErrorRow{"no class", PlainText("", R"({"name": "P"})"), "P", "", "has no \"class\""},
        ErrorRow{"unknown key", PlainText("", R"({"name": "P", "class": "TPanel", "childs": []})"), "P", "",
                 "unknown key \"childs\""},
        ErrorRow{"children not an array", PlainText("", R"({"name": "P", "class": "TPanel", "children": {}})"), "P",
                 "", "\"children\" must be an array"},
        ErrorRow{"control on a non-control", PlainText("", R"({"name": "D", "class": "TColorDialog",
                 "children": [{"name": "B", "class": "TButton"}]})"), "B", "", "cannot hold controls"},
        ErrorRow{"root class", R"({"name": "F", "class": "TForm1"})", "F", "", "the form is a TPlainForm"},
        ErrorRow{"root not an object", "[1, 2]", "the root object", "", "expected an object"},
        // At the first bracket past the limit; brackets inside strings do not count.
        ErrorRow{"too deep", std::string(300, '[') + std::string(300, ']'), "", "",
                 "line 1, column 201: nested more than 200 levels deep", 1, 201},
        ErrorRow{"too deep in a property", PlainText("\"Caption\": \"[{\\\"[\",\n \"Tag\": " + std::string(300, '[')),
                 "", "", "line 2, column 207: nested more than", 2, 207}),
    [](const ::testing::TestParamInfo<ErrorRow>& I) {
      std::string N;
      // GoogleTest accepts only letters, digits and underscores in these names, so "font member"
      // becomes font_member. The cast matters because isalnum is undefined for a negative char.
      for (const char* P = I.param.Case; *P; ++P) N += std::isalnum(static_cast<unsigned char>(*P)) ? *P : '_';
      return N;
    });

// Every path a number takes, with the whole message. A number outside its property's
// range is out of range however it is written, even past what a double holds, and is
// named like every other fault of an object; one read as a value of another kind is of
// the wrong type.
TEST_F(FormReaderTest, NumbersOutOfRangeNameTheObjectAndProperty) {
  struct Row {
    const char* Case;
    std::string Text;
    const char* Object;
    const char* Property;
    // Compared whole, after the common "form resource of TPlainForm: ", unlike the partial match
    // of the table above, so the way a number is quoted is checked as well.
    std::string Message;  // after the source
  };
  const auto Child = [](const std::string& Entries) { return PlainText("", Entries); };
  // Range is judged before kind. 1e10 is outside an int32 and so "out of range", while 1e2 would
  // fit and is refused as a number that is no integer, shown as 100.0. A number past a double is
  // quoted as written, 1e400, but twenty nines come back as 1e+20, the double they were read into.
  // The 401-digit number is cut to 37 digits and three dots, 40 characters in all.
  const Row Rows[] = {
      // Integers.
      {"above int32", PlainText(R"("Left": 2147483648)"), "F", "Left", "F.Left: value 2147483648 is out of range"},
      {"below int32", PlainText(R"("Left": -2147483649)"), "F", "Left", "F.Left: value -2147483649 is out of range"},
      {"past 64 bits", PlainText(R"("Left": 99999999999999999999)"), "F", "Left",
       "F.Left: value 1e+20 is out of range"},
      {"exponent", PlainText(R"("Left": 1e10)"), "F", "Left", "F.Left: value 10000000000.0 is out of range"},
      {"past a double", PlainText(R"("Left": 1e400)"), "F", "Left", "F.Left: value 1e400 is out of range"},
      {"past a double, negative", PlainText(R"("Left": -1e400)"), "F", "Left", "F.Left: value -1e400 is out of range"},
      {"400 digits", PlainText("\"Left\": 1" + std::string(400, '0')), "F", "Left",
       "F.Left: value 1" + std::string(36, '0') + "... is out of range"},
      {"in range with an exponent", PlainText(R"("Left": 1e2)"), "F", "Left",
       "F.Left: expected an integer, got number 100.0"},
      {"positive", PlainText(R"("PixelsPerInch": 1e400)"), "F", "PixelsPerInch",
       "F.PixelsPerInch: value 1e400 is out of range"},
      {"first read of several", PlainText(R"("Left": 1, "Top": 1e400, "Width": -1e999)"), "F", "Top",
       "F.Top: value 1e400 is out of range"},
      // Colours.
      {"colour above", PlainText(R"("Color": 4294967296)"), "F", "Color", "F.Color: value 4294967296 is out of range"},
      {"colour below", PlainText(R"("Color": -2147483649)"), "F", "Color",
       "F.Color: value -2147483649 is out of range"},
      {"colour past a double", PlainText(R"("Color": 1e400)"), "F", "Color", "F.Color: value 1e400 is out of range"},
      {"colour exponent", PlainText(R"("Color": 1.5e10)"), "F", "Color",
       "F.Color: value 15000000000.0 is out of range"},
      {"colour in range with a fraction", PlainText(R"("Color": 255.0)"), "F", "Color",
       "F.Color: expected a colour name or number, got number 255.0"},
      // Identifiers and sets take no numbers at all.
      {"enumeration", PlainText(R"("Align": 1e400)"), "F", "Align",
       "F.Align: expected one of alNone, alTop, alBottom, alLeft, alRight, alClient, alCustom, got number 1e400"},
      {"set member", PlainText(R"("BorderIcons": [1e400])"), "F", "BorderIcons",
       "F.BorderIcons: set members are identifiers, got number"},
      // The font's members.
      {"font height", PlainText(R"("Font": {"Height": 1e400})"), "F", "Font.Height",
       "F.Font.Height: value 1e400 is out of range"},
      {"font size", PlainText(R"("Font": {"Size": 2147483648})"), "F", "Font.Size",
       "F.Font.Size: value 2147483648 is out of range"},
      {"font colour", PlainText(R"("Font": {"Color": -1e400})"), "F", "Font.Color",
       "F.Font.Color: value -1e400 is out of range"},
      {"charset", PlainText(R"("Font": {"Charset": 256})"), "F", "Font.Charset",
       "F.Font.Charset: value 256 is out of range"},
      {"charset with a fraction", PlainText(R"("Font": {"Charset": 300.0})"), "F", "Font.Charset",
       "F.Font.Charset: value 300.0 is out of range"},
      {"charset past a double", PlainText(R"("Font": {"Charset": 1e400})"), "F", "Font.Charset",
       "F.Font.Charset: value 1e400 is out of range"},
      // Nested objects.
      {"child", Child(R"({"name": "P", "class": "TPanel", "properties": {"Left": 1e400}})"), "P", "Left",
       "P.Left: value 1e400 is out of range"},
      {"grandchild", Child(R"({"name": "P", "class": "TPanel", "children": [{"name": "B", "class": "TButton",
                              "properties": {"TabOrder": -1e400}}]})"),
       "B", "TabOrder", "B.TabOrder: value -1e400 is out of range"},
      {"name after the properties", Child(R"({"properties": {"Width": 1e400}, "name": "P", "class": "TPanel"})"), "P",
       "Width", "P.Width: value 1e400 is out of range"},
      {"nameless grandchild", Child(R"({"name": "P", "class": "TPanel", "children": [{"name": "", "class": "TButton",
                                       "properties": {"Top": 1e400}}]})"),
       "child 0 of P", "Top", "child 0 of P.Top: value 1e400 is out of range"},
      {"non-visual child", Child(R"({"name": "D", "class": "TColorDialog", "properties": {"Left": 1e400}})"), "D",
       "Left", "D.Left: value 1e400 is out of range"},
      {"name", Child(R"({"name": 1e400, "class": "TPanel"})"), "child 0 of F", "",
       "child 0 of F: \"name\" must be a string, got number"},
      // Values of other kinds.
      {"boolean", PlainText(R"("Visible": 1e400)"), "F", "Visible",
       "F.Visible: expected true or false, got number 1e400"},
      {"string", PlainText(R"("Caption": 1e400)"), "F", "Caption", "F.Caption: expected a string, got number 1e400"},
      {"event", PlainText(R"("OnCreate": -1e400)"), "F", "OnCreate",
       "F.OnCreate: expected a string, got number -1e400"},
      {"inside an array", PlainText(R"("Left": [1e400, {"a": -1e999}])"), "F", "Left",
       R"(F.Left: expected an integer, got array [1e400,{"a":-1e999}])"},
  };
  for (const Row& R : Rows) {
    // Adds the row's name to whatever fails below, since the expectations do not print it
    // themselves.
    SCOPED_TRACE(R.Case);
    auto* F = NewForm();
    try {
      ReadFormResource(F, R.Text);
      ADD_FAILURE() << "no error";
    } catch (const EFormResourceError& E) {
      EXPECT_EQ(std::string(E.what()), "form resource of TPlainForm: " + R.Message);
      EXPECT_EQ(E.ObjectName(), R.Object);
      EXPECT_EQ(E.PropertyName(), R.Property);
      // By the time the range is checked the text has been parsed, so the error names an object
      // and property instead of a line and column.
      EXPECT_EQ(E.Line(), 0);
      EXPECT_EQ(E.Column(), 0);
    }
  }
}

TEST_F(FormReaderTest, EveryPublishedFieldMustBeBound) {
  struct Row {
    const char* Case;
    const char* Children;
    const char* Object;
    const char* MessagePart;
  };
  // In the first row nothing is called Go, so the error carries the name of the unfilled field. In
  // the second both names exist but Strip is a button, and the name alone is not enough to fill
  // the field.
  const Row Rows[] = {
      {"missing", R"({"name": "Strip", "class": "TPanel"})", "Go", "has no object"},
      {"wrong class", R"({"name": "Strip", "class": "TButton"}, {"name": "Go", "class": "TButton"})", "Strip",
       "a TButton does not fit the published field Strip"},
  };
  for (const Row& R : Rows) {
    auto* F = NewForm<TFieldForm>();
    // The root here has no "properties" at all, which is allowed: the errors expected are only
    // those about the fields.
    const std::string Text = std::string(R"({"name": "M", "class": "TFieldForm", "children": [)") + R.Children + "]}";
    try {
      ReadFormResource(F, Text);
      ADD_FAILURE() << R.Case;
    } catch (const EFormResourceError& E) {
      EXPECT_EQ(E.ObjectName(), R.Object) << R.Case;
      EXPECT_NE(std::string(E.what()).find(R.MessagePart), std::string::npos) << E.what();
    }
  }
}

// --- the loader on Application ----------------------------------------------------

class TLoadedForm : public TFieldForm {
 public:
  using TFieldForm::TFieldForm;
  // The key under which RegisterFormResource stores the text and CreateForm finds it. Fields and
  // methods come from the base classes, so kFieldFormResource fits once its root class is renamed.
  const char* ClassName() const override { return "TLoadedForm"; }
  ~TLoadedForm() override { ++Destroyed; }
  // Shared by the whole process and never reset, so a test has to compare it with a value taken
  // beforehand.
  static inline int Destroyed = 0;
};

class FormLoaderTest : public FormReaderTest {
 protected:
  void SetUp() override {
    FormReaderTest::SetUp();
    // Installed after the base set-up, so that CreateForm in these tests reads the registered
    // resource and binds the form's fields.
    InstallFormReader();
  }
  void TearDown() override {
    // Application outlives the test, so an empty loader is put back before the base class cleans
    // up; otherwise the reader would stay installed for later tests.
    Application->SetFormResourceLoader({});
    FormReaderTest::TearDown();
  }
  static std::string LoadedResource(const std::string& StripAlign) {
    std::string Text = kFieldFormResource;
    // 10 and 5 are the lengths of "TFieldForm" and "alTop". Each replace changes the first match
    // only, which for the class is the root's, and the root must name the class being created.
    Text.replace(Text.find("TFieldForm"), 10, "TLoadedForm");
    Text.replace(Text.find("alTop"), 5, StripAlign);
    return Text;
  }
};

TEST_F(FormLoaderTest, CreateFormReadsTheResourceRegisteredForTheClass) {
  RegisterFormResource("TLoadedForm", LoadedResource("alTop"));
  TLoadedForm* F = nullptr;
  // The type of F chooses the class to build, and F is set to the new form.
  Application->CreateForm(F);
  ASSERT_NE(F, nullptr);
  EXPECT_NE(F->Strip, nullptr);
  // OnCreate ran once, after the whole form was read.
  EXPECT_EQ(F->Calls, std::vector<std::string>{"Created:Main"});
  // With no main form before it, the first one created this way becomes the application's main
  // form.
  EXPECT_EQ(Application->MainForm(), F);
  // CreateForm made this form, not NewForm, so TearDown would not free it.
  delete F;
}

TEST_F(FormLoaderTest, ABadResourceLeavesNoFormAndNoWindow) {
  // "alTopp" is no alignment, so the reader fails at the child Strip, after the form object exists
  // and part of the resource has been applied. That is the half-built state whose clean-up is
  // checked below.
  RegisterFormResource("TLoadedForm", LoadedResource("alTopp"));
  TLoadedForm* F = nullptr;
  const int DestroyedBefore = TLoadedForm::Destroyed;
  try {
    Application->CreateForm(F);
    FAIL() << "no error";
  } catch (const EFormResourceError& E) {
    EXPECT_EQ(E.ObjectName(), "Strip");
    EXPECT_EQ(E.PropertyName(), "Align");
  }
  // F must still be null, since a pointer to the destroyed form would dangle. The counter going up
  // by one shows that the form was destroyed, and just once.
  EXPECT_EQ(F, nullptr);
  EXPECT_EQ(TLoadedForm::Destroyed, DestroyedBefore + 1);
  // No window may be left behind, and the failed form must not have become the main form, where
  // later code would find it.
  EXPECT_TRUE(HB().Windows().empty());
  EXPECT_EQ(Application->MainForm(), nullptr);
}

TEST_F(FormLoaderTest, AClassWithoutAResourceNeedsNoFields) {
  TPlainForm* Plain = nullptr;
  Application->CreateForm(Plain);  // nothing to bind: built empty
  ASSERT_NE(Plain, nullptr);
  EXPECT_EQ(Plain->ComponentCount(), 0);
  delete Plain;

  // Inherits the published fields Strip and Go but has no resource under its own name, so nothing
  // can fill them. CreateForm therefore throws, where TPlainForm, with no fields, was built empty.
  struct TUnregistered : TFieldForm {
    using TFieldForm::TFieldForm;
    const char* ClassName() const override { return "TUnregistered"; }
  };
  TUnregistered* F = nullptr;
  EXPECT_THROW(Application->CreateForm(F), EFormResourceError);
  EXPECT_EQ(F, nullptr);
}

}  // namespace
