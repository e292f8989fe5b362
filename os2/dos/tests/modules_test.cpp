// Modules: host shared objects found by name beside the program or along LIBPATH,
// their procedures, names and handles.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "dos/environment.h"
#include "testsupport/temp_drives.h"
#include "os2.h"

namespace {

namespace fs = std::filesystem;

// Follows the host's link to the running program, so the answer does not depend on the current
// directory.
fs::path ProgramDir() { return fs::read_symlink("/proc/self/exe").parent_path(); }

class ModulesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure here keeps the test body from running, so a missing module is reported once
    // and plainly.
    ASSERT_TRUE(fs::exists(ProgramDir() / "TESTMOD.dll")) << "built beside the test program";
    fs::create_directories(drives_.root() + "/mods");
    // Clears what the caller's shell or an earlier test may have set. The reload comes after the
    // change, as it does wherever these tests set LIBPATH.
    unsetenv("LIBPATH");
    unsetenv("LD_LIBRARY_PATH");
    os2::ReloadEnvironment();
  }

  // Calls the module's procedure to show that it is really loaded. The pointer goes through void*
  // because its true signature differs from PFN; -1 stands for a procedure not found, so a null
  // pointer is not called.
  static int Add(HMODULE hmod, int a, int b) {
    PFN pfn = nullptr;
    EXPECT_EQ(DosQueryProcAddr(hmod, 0, "TestModAdd", &pfn), NO_ERROR);
    return pfn ? reinterpret_cast<int (*)(int, int)>(reinterpret_cast<void*>(pfn))(a, b) : -1;
  }

  // Turns an error into text, so one comparison covers both outcomes: ERROR_INVALID_HANDLE reads
  // "(error 6)".
  static std::string Name(HMODULE hmod) {
    char buf[CCHMAXPATH];
    APIRET rc = DosQueryModuleName(hmod, sizeof buf, buf);
    return rc == NO_ERROR ? std::string(buf) : "(error " + std::to_string(rc) + ")";
  }

  // Makes D: the mods folder that SetUp creates under the temporary root.
  TempDrives drives_{"D:=@/mods"};
};

TEST_F(ModulesTest, ANameIsFoundBesideTheProgramWithoutRegardToCase) {
  HMODULE hmod = 0, again = 0;
  // Loads that succeed must leave this buffer alone; the last line of the test checks it.
  char failed[CCHMAXPATH] = "untouched";
  ASSERT_EQ(DosLoadModule(failed, sizeof failed, "testmod", &hmod), NO_ERROR);
  EXPECT_NE(hmod, 0u);
  EXPECT_EQ(Add(hmod, 2, 3), 5);
  std::string program;
  ASSERT_TRUE(Os2PathFromHost(ProgramDir(), program));
  // The name is given as the file is spelled on the host, not as the caller wrote it.
  EXPECT_EQ(Name(hmod), program + "\\TESTMOD.dll");

  // Each load counts: after this one the module has two uses. The queries for its handle below add
  // none, so the first free leaves one use, the second ends the module and the third is refused.
  ASSERT_EQ(DosLoadModule(failed, sizeof failed, "TESTMOD.DLL", &again), NO_ERROR);
  EXPECT_EQ(again, hmod) << "one file, one module";
  HMODULE found = 0;
  EXPECT_EQ(DosQueryModuleHandle("TestMod", &found), NO_ERROR);
  EXPECT_EQ(found, hmod);
  EXPECT_EQ(DosQueryModuleHandle((program + "\\testmod.dll").c_str(), &found), NO_ERROR);
  EXPECT_EQ(found, hmod);

  EXPECT_EQ(DosFreeModule(hmod), NO_ERROR);
  EXPECT_EQ(Add(hmod, 1, 1), 2) << "still loaded once more";
  EXPECT_EQ(DosFreeModule(hmod), NO_ERROR);
  EXPECT_EQ(DosFreeModule(hmod), ERROR_INVALID_HANDLE);
  PFN pfn = nullptr;
  EXPECT_EQ(DosQueryProcAddr(hmod, 0, "TestModAdd", &pfn), ERROR_INVALID_HANDLE);
  EXPECT_EQ(Name(hmod), "(error 6)");
  EXPECT_EQ(DosQueryModuleHandle("TESTMOD", &found), ERROR_MOD_NOT_FOUND);
  EXPECT_STREQ(failed, "untouched");
}

TEST_F(ModulesTest, ProceduresAreFoundByNameOnly) {
  HMODULE hmod = 0;
  ASSERT_EQ(DosLoadModule(nullptr, 0, "TESTMOD", &hmod), NO_ERROR);
  PFN pfn = nullptr;
  EXPECT_EQ(DosQueryProcAddr(hmod, 0, "NoSuchProcedure", &pfn), ERROR_PROC_NOT_FOUND);
  // An ordinal without a name is a fair request that finds nothing, while ordinal 0 without a name
  // is a bad one.
  EXPECT_EQ(DosQueryProcAddr(hmod, 1, nullptr, &pfn), ERROR_PROC_NOT_FOUND);
  EXPECT_EQ(DosQueryProcAddr(hmod, 0, nullptr, &pfn), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(DosQueryProcAddr(hmod, 0, "TestModAdd", nullptr), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(DosQueryProcAddr(hmod, 0, "TestModLoads", &pfn), NO_ERROR);
  EXPECT_EQ(pfn(), 1) << "its constructor ran";
  EXPECT_EQ(DosFreeModule(hmod), NO_ERROR);
}

TEST_F(ModulesTest, AlongLibpathAndByFullName) {
  fs::create_directories(drives_.root() + "/mods/Sub");
  // Under a new name the copy cannot be found beside the program, so LIBPATH has to lead to it.
  fs::copy_file(ProgramDir() / "TESTMOD.dll", drives_.root() + "/mods/Sub/Other.DLL");
  // The module lies in the second folder, so the search must go on past the first. Writing "sub"
  // for Sub also checks that folders match without regard to case.
  setenv("LIBPATH", "C:\\;D:\\sub", 1);
  os2::ReloadEnvironment();
  HMODULE viaLibpath = 0, byName = 0;
  ASSERT_EQ(DosLoadModule(nullptr, 0, "other", &viaLibpath), NO_ERROR);
  EXPECT_EQ(Name(viaLibpath), "D:\\Sub\\Other.DLL");
  ASSERT_EQ(DosLoadModule(nullptr, 0, "d:\\SUB\\other.dll", &byName), NO_ERROR);
  // The search and the full name reach one file and so one handle, with two uses to free.
  EXPECT_EQ(byName, viaLibpath);
  EXPECT_EQ(Add(byName, 20, 22), 42);
  EXPECT_EQ(DosFreeModule(byName), NO_ERROR);
  EXPECT_EQ(DosFreeModule(viaLibpath), NO_ERROR);
}

TEST_F(ModulesTest, AFailedLoadNamesTheModule) {
  TempDrives::Put(drives_.root() + "/mods/Broken.dll", "not a shared object");
  setenv("LIBPATH", "D:\\", 1);
  os2::ReloadEnvironment();
  HMODULE hmod = 0;
  char failed[CCHMAXPATH] = {};
  // A module that is nowhere and one that is found but cannot be loaded give different errors. In
  // both cases the buffer gets the name as the caller wrote it, with no extension or folder added.
  EXPECT_EQ(DosLoadModule(failed, sizeof failed, "MISSING", &hmod), ERROR_FILE_NOT_FOUND);
  EXPECT_STREQ(failed, "MISSING");
  EXPECT_EQ(DosLoadModule(failed, sizeof failed, "broken", &hmod), ERROR_MOD_NOT_FOUND);
  EXPECT_STREQ(failed, "broken");
  // Four bytes hold three characters and the closing null, so "MISSING" becomes "MIS" and the
  // load's own error is still returned.
  char small[4] = "xyz";
  EXPECT_EQ(DosLoadModule(small, sizeof small, "MISSING", &hmod), ERROR_FILE_NOT_FOUND);
  EXPECT_STREQ(small, "MIS") << "cut to the buffer";
  EXPECT_EQ(DosLoadModule(failed, sizeof failed, "D:\\nowhere\\x.dll", &hmod),
            ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(DosLoadModule(failed, sizeof failed, nullptr, &hmod), ERROR_INVALID_PARAMETER);
}

TEST_F(ModulesTest, ModuleZeroIsTheProgram) {
  std::string program;
  ASSERT_TRUE(Os2PathFromHost(fs::read_symlink("/proc/self/exe"), program));
  EXPECT_EQ(Name(0), program);
  HMODULE self = 0;
  ASSERT_EQ(DosQueryModuleHandle(fs::read_symlink("/proc/self/exe").filename().c_str(), &self),
            NO_ERROR);
  EXPECT_EQ(Name(self), program);
  // Unlike the name of a failed load, a module's name is not cut: too short a buffer is an error.
  char tiny[4];
  EXPECT_EQ(DosQueryModuleName(0, sizeof tiny, tiny), ERROR_BAD_LENGTH);
  // Both the handle and the length are bad here, and the handle's error wins.
  EXPECT_EQ(DosQueryModuleName(12345, sizeof tiny, tiny), ERROR_INVALID_HANDLE);
  EXPECT_EQ(DosFreeModule(self), ERROR_INVALID_HANDLE) << "the program is never freed";
}

}  // namespace
