// The designer's window on the headless backend: a file that does not read, for
// whatever reason, leaves the drawing, its steps and the file as they were.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "DesignerWindow.h"
#include "DrawingFile.h"
#include "support/Headless.h"

namespace {

using namespace platform;
namespace fs = std::filesystem;

class DesignerWindowTest : public testing_support::HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    Path = (fs::temp_directory_path() / ("designer-window-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + ".json")).string();
    fs::remove(Path);
    Application->CreateForm(Window);  // as the program makes it
    Form = Window;
    Window->Show();
    Application->ProcessMessages();
    Window->Start(Path);
  }
  void TearDown() override {
    HeadlessTest::TearDown();
    fs::remove(Path);
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> N;
    for (const auto* E : Window->Shapes()) N.push_back(E->Name());
    return N;
  }

  std::string Path;
  TDesignerWindow* Window = nullptr;
};

// A shape named like one of the window's own parts reads on its own, but not into the
// window: the open must fail before anything on screen goes.
TEST_F(DesignerWindowTest, AFileThatCannotBeReadInChangesNothing) {
  Window->AddShape("ellipse", Bounds(10, 10, 60, 40));
  Window->AddShape("rectangle", Bounds(100, 30, 50, 50));
  ASSERT_TRUE(Window->Save());
  const std::string Saved = designer::ReadDrawingFile(Path);
  ASSERT_NE(Saved.find("\"Ellipse1\""), std::string::npos);
  std::string Clash = Saved;
  Clash.replace(Clash.find("\"Ellipse1\""), 10, "\"WorkArea\"");
  const struct {
    const char* Name;
    std::string Text;
  } Cases[] = {
      {"a shape named like the work area", Clash},
      {"not a drawing", "{ \"broken\": "},
      {"larger than a drawing may be", std::string(designer::kMaxDrawingBytes + 1, ' ')},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    designer::WriteDrawingFile(Path, Case.Text);
    EXPECT_FALSE(Window->Open());
    EXPECT_EQ(Names(), (std::vector<std::string>{"Ellipse1", "Rectangle1"}));
    EXPECT_TRUE(Window->UndoStack()->CanUndo());
    EXPECT_FALSE(Window->Modified());
    // Saving again gives back what was there.
    ASSERT_TRUE(Window->Save());
    EXPECT_EQ(designer::ReadDrawingFile(Path), Saved);
  }
}

}  // namespace
