// The demo's form through the writer, and its drawing through the element store: what
// the demo shows comes back from the texts.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/Unit1.h"
#include "components/kxElementStore.h"
#include "platform/FormReader.h"
#include "platform/FormWriter.h"
#include "support/Headless.h"

namespace {

using namespace platform;
using namespace testing_support;

class DemoPersistenceTest : public HeadlessTest {
 protected:
  // A TForm1 read from the demo's own resource (or Text) and finished as CreateForm does.
  std::unique_ptr<TForm1> NewForm1(const std::string* Text = nullptr) {
    auto F = std::make_unique<TForm1>(nullptr);
    ReadFormResource(F.get(), Text ? *Text : *FindFormResource("TForm1"));
    F->AfterConstruction();
    return F;
  }
};

TEST_F(DemoPersistenceTest, TheDemoFormReadsBackFromWhatTheWriterWrites) {
  auto A = NewForm1();
  const std::string Text = WriteFormResource(A.get());
  for (const char* Part : {R"("class": "TForm1")", R"("OnCreate": "FormCreate")", R"("OnClick": "Button1Click")",
                           R"("Caption": "生成")", R"("Align": "alClient")", R"("BorderIcons": [)"})
    EXPECT_NE(Text.find(Part), std::string::npos) << Part << "\n" << Text;
  auto B = NewForm1(&Text);
  EXPECT_EQ(WriteFormResource(B.get()), Text);
  for (auto* F : {A.get(), B.get()}) {
    EXPECT_EQ(F->Panel1->BoundsRect(), Bounds(0, 0, 623, 45));
    EXPECT_EQ(F->Panel2->BoundsRect(), Bounds(0, 45, 623, 366));
    EXPECT_EQ(F->Button1->BoundsRect(), Bounds(8, 7, 75, 25));
    EXPECT_EQ(F->Font().Name(), "ＭＳ Ｐゴシック");
  }
  // The bound event is the form's own method: a click makes an ellipse.
  B->Button1->OnClick()(B->Button1);
  EXPECT_NE(B->ResizeEllipse(), nullptr);
}

TEST_F(DemoPersistenceTest, TheDrawingComesBackIntoAFreshForm) {
  auto A = NewForm1();
  for (int I = 0; I < 3; ++I) {
    A->Button1Click(nullptr);
    A->ResizeEllipse()->SetBounds(10 + 50 * I, 20, 40 + I, 30);
  }
  A->ResizeEllipse()->SetInverse(true, false);
  // The ellipses are left out of the form's resource: the element store keeps them.
  const std::string Form = WriteFormResource(A.get());
  EXPECT_EQ(Form.find("TkxResizeEllipse"), std::string::npos);
  const std::string Drawing = components::SaveElements(A->Panel2);

  auto B = NewForm1(&Form);
  components::LoadElements(B->Panel2, B.get(), Drawing, "drawing");
  EXPECT_EQ(components::SaveElements(B->Panel2), Drawing);
  int Ellipses = 0;
  for (TControl* C : B->Panel2->GraphicControls())
    if (auto* E = dynamic_cast<components::TkxResizeEllipse*>(C)) {
      EXPECT_TRUE(E->InverseDisp());
      EXPECT_EQ(E->Owner(), B.get());
      ++Ellipses;
    }
  EXPECT_EQ(Ellipses, 3);
}

}  // namespace
