// The designer's file and command line with names that are not ASCII: on Windows the
// C library's narrow names are the ANSI code page's, so these hold the UTF-8 to the
// system's own names there.
#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "CommandLine.h"
#include "DrawingFile.h"

using namespace designer;
namespace fs = std::filesystem;

namespace {

std::string Utf8(const fs::path& P) {
  const std::u8string S = P.u8string();
  return std::string(S.begin(), S.end());
}

// The names in Folder as the system lists them, UTF-8.
std::vector<std::string> Listing(const std::string& Folder) {
  std::vector<std::string> Names;
  for (const fs::directory_entry& E : fs::directory_iterator(DrawingPath(Folder))) Names.push_back(Utf8(E.path().filename()));
  return Names;
}

class DrawingFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* Info = ::testing::UnitTest::GetInstance()->current_test_info();
    Root = Utf8(fs::temp_directory_path() / ("designer-" + std::string(Info->name())));
    fs::remove_all(DrawingPath(Root));
    // The folder is not ASCII either.
    Folder = Root + "/図面 ドラッグ";
    fs::create_directories(DrawingPath(Folder));
  }
  void TearDown() override { fs::remove_all(DrawingPath(Root)); }

  std::string Root, Folder;
};

}  // namespace

TEST_F(DrawingFileTest, ASavedFileReplacesTheLastOneUnderItsOwnName) {
  // Latin-1, Japanese, and a character beyond the BMP (a surrogate pair in UTF-16).
  for (const std::string Name : {"plain.json", "café.json", "図 ドラッグ.json", "\xF0\x9F\x98\x80 smile.json"}) {
    SCOPED_TRACE(Name);
    const std::string Path = Folder + "/" + Name;
    EXPECT_FALSE(DrawingFileExists(Path));
    WriteDrawingFile(Path, "first");
    WriteDrawingFile(Path, "second");
    EXPECT_TRUE(DrawingFileExists(Path));
    EXPECT_EQ(ReadDrawingFile(Path), "second");
    EXPECT_EQ(DrawingFileName(Path), Name);
    // No other name on the disk, and no temporary left behind.
    EXPECT_EQ(Listing(Folder), std::vector<std::string>{Name});
    fs::remove(DrawingPath(Path));
  }
}

TEST_F(DrawingFileTest, AFailedSaveLeavesWhatWasThereAndNamesThePath) {
  // In a folder that does not exist: the temporary cannot be made.
  const std::string Missing = Folder + "/nowhere/é.json";
  try {
    WriteDrawingFile(Missing, "text");
    ADD_FAILURE() << "saved into a missing folder";
  } catch (const std::runtime_error& E) {
    EXPECT_NE(std::string(E.what()).find(Missing), std::string::npos) << E.what();
  }
  // Over a folder: the temporary is written, the rename refused, and the temporary gone.
  const std::string Taken = Folder + "/é.json";
  fs::create_directory(DrawingPath(Taken));
  EXPECT_THROW(WriteDrawingFile(Taken, "text"), std::runtime_error);
  EXPECT_EQ(Listing(Folder), std::vector<std::string>{"é.json"});
  EXPECT_TRUE(fs::is_directory(DrawingPath(Taken)));
  EXPECT_THROW(ReadDrawingFile(Folder + "/absent é.json"), std::runtime_error);
}

#ifdef _WIN32
TEST(CommandLineTest, SplitsTheSystemsCommandLineIntoUtf8) {
  struct Case {
    const wchar_t* Line;
    std::vector<std::string> Words;
  };
  const Case Cases[] = {
      {L"DragResizeDesigner.exe drawing.json", {"DragResizeDesigner.exe", "drawing.json"}},
      {L"\"C:\\Program Files\\d.exe\" \"C:\\\u56f3\u9762\\caf\u00e9 \u56f3.json\"",
       {"C:\\Program Files\\d.exe", "C:\\図面\\café 図.json"}},
      {L"d.exe \U0001F600.json", {"d.exe", "\xF0\x9F\x98\x80.json"}},
      {L"d.exe \"\"", {"d.exe", ""}},
  };
  for (const Case& C : Cases) EXPECT_EQ(SplitCommandLine(C.Line), C.Words);
}
#endif
