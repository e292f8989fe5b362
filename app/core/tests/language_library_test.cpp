// The language library's load: the copy in the program directory first, even with another
// along LIBPATH; else the one along LIBPATH; without any, the "DLL Loading Error" box, the
// program's own help library selected, exit code 1 kept and the quit posted.
#include "app/language_library.h"

#include <filesystem>

#include "app/window_placement.h"
#include "gui/help.h"
#include "testsupport/runtime_fixture.h"
#include "qlnls_texts.h"

namespace {

using coretest::RunAnswering;
using coretest::SeenBox;

// The search has two places, C:\prog beside the program and C:\libs along LIBPATH. Both start
// empty, and a test chooses with PlaceCopy which of them holds the library.
class LanguageLibraryTest : public coretest::RuntimeTest {
 protected:
  void SetUp() override {
    RuntimeTest::SetUp();
    std::filesystem::create_directory(Host("prog"));
    std::filesystem::create_directory(Host("libs"));
    ProgramDirectory = "C:\\prog\\";
    ::setenv("LIBPATH", "C:\\libs", 1);
    Os2ReloadEnvironment();
  }
  void TearDown() override {
    // A failed assertion can leave the library loaded, so it is released here; 0 means that none
    // is.
    if (LanguageModule != 0) WinDeleteLibrary(0, LanguageModule);
    LanguageModule = 0;
    ::unsetenv("LIBPATH");
    Os2ReloadEnvironment();
    RuntimeTest::TearDown();
  }

  // copy_file throws when the target exists, so a directory takes one copy per test.
  void PlaceCopy(const std::string& directory) {
    std::filesystem::copy_file(std::string(LANGUAGE_LIBRARY_DIR) + "/QLNLS.dll",
                               Host(directory + "/QLNLS.dll"));
  }

  // Asks the system which file the loaded handle came from. It returns a value, so it can use
  // EXPECT but not ASSERT.
  static std::string LoadedFrom() {
    char name[CCHMAXPATH] = "";
    EXPECT_EQ(DosQueryModuleName(LanguageModule, sizeof name, name), NO_ERROR);
    return name;
  }
};

TEST_F(LanguageLibraryTest, TheProgramDirectoryComesBeforeLibpath) {
  const struct {
    const char* name;
    bool besideProgram;
    const char* loadedFrom;
  } cases[] = {
      {"beside the program and along LIBPATH", true, "C:\\prog\\QLNLS.dll"},
      {"along LIBPATH only", false, "C:\\libs\\QLNLS.dll"},
  };
  // This copy stays for both cases, so the first case has two candidates and the order of the
  // search decides.
  PlaceCopy("libs");
  for (const auto& c : cases) {
    if (c.besideProgram)
      PlaceCopy("prog");
    else
      std::filesystem::remove(Host("prog/QLNLS.dll"));
    ASSERT_TRUE(LoadLanguageLibrary()) << c.name;
    EXPECT_STRCASEEQ(LoadedFrom().c_str(), c.loadedFrom) << c.name;
    EXPECT_STREQ(WLS(TXT_OK).text(), "~OK") << c.name;
    // Releasing and zeroing the handle makes the next case load anew and keeps TearDown from
    // releasing it twice.
    WinDeleteLibrary(0, LanguageModule);
    LanguageModule = 0;
  }
  EXPECT_EQ(GuiGetApp().exitCode, 0);
  EXPECT_FALSE(coretest::TakeQuit());
}

TEST_F(LanguageLibraryTest, WithoutTheLibraryTheBoxEndsTheProgramWithCodeOne) {
  // A different help library is selected first, so finding Quillarn.hlp below proves that the
  // failed load switched it.
  GuiSetHelpLibrary("Other.hlp", 0);
  // Starts as true, so the false expected below can come only from the call.
  bool loaded = true;
  const coretest::Answered answered =
      RunAnswering([&] { loaded = LoadLanguageLibrary(); }, {{5, "OK"}});
  const SeenBox box = {5, "DLL Loading Error", "#11",
                       "Unable to load \"QLNLS.dll\".  This file should be placed in the LibPath."};
  EXPECT_EQ(answered.boxes, std::vector<SeenBox>{box});
  EXPECT_FALSE(loaded);
  EXPECT_EQ(LanguageModule, 0u);
  EXPECT_STREQ(GuiGetApp().currentHelpLibrary, "Quillarn.hlp");
  EXPECT_EQ(GuiGetApp().exitCode, 1);
  EXPECT_TRUE(answered.quitPosted);
  EXPECT_STREQ(WLS(TXT_OK).text(), "") << "no library, no texts";
}

}  // namespace
