// Quillarn started, ended and started again as a user meets it: the settings and the window
// position that the exit stores and the next start puts back, the fatal start-up failures,
// and archive names on the command line that hold "/".
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <thread>

#include "os2.h"
#include "os2/host.h"
#include "testsupport/quillarn_session.h"
#include "testsupport/temp_home.h"

using namespace quillarn_test;

namespace {

constexpr std::uint32_t DefaultOptionWord = 0x260869EF;
constexpr std::uint32_t OptSaveColorsFontsMask = 0x400;
constexpr std::uint32_t OptExtendedListStyleMask = 0x40;

// One profile file opened through the layer's own profile calls, by its drive-form name.
class Profile {
 public:
  explicit Profile(const std::string& name) : handle_(PrfOpenProfile(0, name.c_str())) {}
  ~Profile() {
    if (handle_ != NULLHANDLE) PrfCloseProfile(handle_);
  }
  Profile(const Profile&) = delete;
  Profile& operator=(const Profile&) = delete;

  bool open() const { return handle_ != NULLHANDLE; }
  std::optional<std::string> Text(const char* app, const char* key) const {
    char buffer[4096];
    const ULONG n = PrfQueryProfileString(handle_, app, key, nullptr, buffer, sizeof buffer);
    if (n == 0) return std::nullopt;
    return std::string(buffer);
  }
  std::optional<std::vector<BYTE>> Data(const char* app, const char* key) const {
    ULONG size = 0;
    if (!PrfQueryProfileSize(handle_, app, key, &size)) return std::nullopt;
    std::vector<BYTE> bytes(size);
    if (size != 0 && !PrfQueryProfileData(handle_, app, key, bytes.data(), &size))
      return std::nullopt;
    return bytes;
  }
  bool Write(const char* app, const char* key, const std::vector<BYTE>& bytes) {
    return PrfWriteProfileData(handle_, app, key, bytes.data(), ULONG(bytes.size())) != FALSE;
  }
  bool Write(const char* app, const char* key, const char* text) {
    return PrfWriteProfileString(handle_, app, key, text) != FALSE;
  }

 private:
  HINI handle_;
};

std::vector<BYTE> WordBytes(std::uint32_t word) {
  return {BYTE(word), BYTE(word >> 8), BYTE(word >> 16), BYTE(word >> 24)};
}

// The stored place of a window: "WPS1", the state, then its present and its normal
// rectangle as x, y, cx, cy, each a little-endian 32-bit field.
struct Place {
  long x, y, cx, cy;
};
constexpr size_t CurrentRectOffset = 8;
constexpr size_t RestoredRectOffset = 24;

long FieldAt(const std::vector<BYTE>& b, size_t at) {
  std::uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v |= std::uint32_t(b.at(at + i)) << (8 * i);
  return long(std::int32_t(v));
}
void SetFieldAt(std::vector<BYTE>& b, size_t at, long value) {
  for (int i = 0; i < 4; ++i) b.at(at + i) = BYTE(std::uint32_t(value) >> (8 * i));
}
Place StoredPlace(const std::vector<BYTE>& b) {
  return {FieldAt(b, CurrentRectOffset), FieldAt(b, CurrentRectOffset + 4),
          FieldAt(b, CurrentRectOffset + 8), FieldAt(b, CurrentRectOffset + 12)};
}
// Moves the stored window, present and normal place alike.
void MoveStoredPlace(std::vector<BYTE>& b, long x, long y) {
  for (size_t rect : {CurrentRectOffset, RestoredRectOffset}) {
    SetFieldAt(b, rect, x);
    SetFieldAt(b, rect + 4, y);
  }
}

// The current directory of this test process for one scope.
class CurrentDirectory {
 public:
  explicit CurrentDirectory(const std::filesystem::path& dir)
      : saved_(std::filesystem::current_path()) {
    std::filesystem::current_path(dir);
  }
  ~CurrentDirectory() { std::filesystem::current_path(saved_); }

 private:
  std::filesystem::path saved_;
};

class Restart : public QuillarnSession {
 protected:
  void SetUp() override {
    QuillarnSession::SetUp();
    // The test reads and writes the program's profiles in the layer's drive form.
    testsupport::SetHome(home());
    std::filesystem::create_directories(dir_ / "sub");
    for (const auto& [name, size] :
         {std::pair{"zeta.txt", 3}, std::pair{"alpha.txt", 100}, std::pair{"mid.txt", 20}}) {
      std::ofstream(dir_ / name) << std::string(size_t(size), 'q');
    }
    archive_ = dir_ / "sub" / "pack.zip";
    const Result zip = pmctl_test::RunProgram(
        {"/usr/bin/zip", "-q", "-j", archive_.string(), (dir_ / "zeta.txt").string(),
         (dir_ / "alpha.txt").string(), (dir_ / "mid.txt").string()},
        pmctl_test::Environment({}));
    ASSERT_EQ(zip.code, 0) << zip.err;
  }

  std::optional<Fields> MainFrameWindow() {
    for (const Fields& w : Windows())
      if (w.at("class") == "WC_FRAME" && w.at("id") == "3000" && w.at("visible") == "true")
        return w;
    return std::nullopt;
  }
  Place FramePlace() {
    const std::optional<Fields> f = MainFrameWindow();
    if (!f) return {-1, -1, -1, -1};
    return {std::stol(f->at("x")), std::stol(f->at("y")), std::stol(f->at("cx")),
            std::stol(f->at("cy"))};
  }
  // Waits until the main list holds a line naming the member.
  bool ListShows(const std::string& member, int seconds = 20) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < deadline) {
      if (auto list = Control(3000, 3014);
          list && list->count("items") && list->at("items").find(member) != std::string::npos)
        return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
  }
  std::optional<std::vector<BYTE>> StoredWindow() {
    return Profile(DrivePath(userProfile())).Data("Quillarn", "Main Window Settings");
  }
  // A settings file of this version holding the option word.
  void WriteSettings(std::uint32_t word) {
    Profile ini(DrivePath(settingsFile()));
    ASSERT_TRUE(ini.open());
    ASSERT_TRUE(ini.Write("Version", "Number", "2.5.0"));
    ASSERT_TRUE(ini.Write("Settings", "SettingsBits", WordBytes(word)));
  }

  std::filesystem::path archive_;
};

TEST_F(Restart, ExitStoresThePlaceWhenTheBoxIsCheckedAndTheNextStartPutsItBack) {
  Start({DrivePath(archive_)});
  ASSERT_TRUE(ListShows("alpha.txt")) << Output();
  const Place first = FramePlace();
  ASSERT_GT(first.cx, 0);
  // The option is off by default: only checking the box makes the exit store the place.
  // The box lies under the title bar, so its mnemonic checks it.
  ASSERT_EQ(Pmctl({"key", "Alt+F"}).code, 0);
  ASSERT_EQ(Pmctl({"click", "3007", "--frame", "3000"}).code, 0);
  ASSERT_EQ(Exit(), 0) << Output();

  {
    Profile ini(DrivePath(settingsFile()));
    ASSERT_TRUE(ini.open());
    EXPECT_EQ(ini.Text("Version", "Number"), "2.5.0");
    EXPECT_EQ(ini.Data("Settings", "SettingsBits"), WordBytes(DefaultOptionWord));
  }
  // The exit hides the window first, so the entry holds its place with a zero size.
  std::optional<std::vector<BYTE>> stored = StoredWindow();
  ASSERT_TRUE(stored);
  const Place kept = StoredPlace(*stored);
  EXPECT_EQ(kept.x, first.x);
  EXPECT_EQ(kept.y, first.y);
  EXPECT_EQ(kept.cx, 0);
  EXPECT_EQ(kept.cy, 0);

  // The window moved elsewhere between the runs comes back there, at its template size.
  // (The layer moves a frame by its title bar with the mouse only, which pmctl cannot drag.)
  MoveStoredPlace(*stored, first.x + 37, first.y - 23);
  ASSERT_TRUE(Profile(DrivePath(userProfile())).Write("Quillarn", "Main Window Settings", *stored));
  Start({DrivePath(archive_)});
  const Place back = FramePlace();
  EXPECT_EQ(back.x, first.x + 37);
  EXPECT_EQ(back.y, first.y - 23);
  EXPECT_EQ(back.cx, first.cx);
  EXPECT_EQ(back.cy, first.cy);

  // The option is still off in the file, so the box starts unchecked and this exit (F3)
  // leaves the entry as the start stored it again.
  const std::optional<std::vector<BYTE>> beforeExit = StoredWindow();
  ASSERT_TRUE(beforeExit);
  EXPECT_EQ(StoredPlace(*beforeExit).cx, first.cx);
  ASSERT_EQ(Pmctl({"key", "F3"}).code, 0);
  ASSERT_EQ(Exit(), 0) << Output();
  EXPECT_EQ(StoredWindow(), beforeExit);
}

TEST_F(Restart, TheOptionWordChangedInTheRunIsWrittenAndSavesThePlace) {
  const std::uint32_t word = DefaultOptionWord | OptSaveColorsFontsMask;
  WriteSettings(word);
  Start({DrivePath(archive_)});
  ASSERT_TRUE(ListShows("alpha.txt")) << Output();
  const Place place = FramePlace();
  // Extended selection off for the run: the list style bit leaves the option word.
  ASSERT_EQ(Pmctl({"click", "3024", "--frame", "3000"}).code, 0);
  ASSERT_EQ(Pmctl({"key", "Alt+X"}).code, 0);
  ASSERT_EQ(Exit(), 0) << Output();

  EXPECT_EQ(Profile(DrivePath(settingsFile())).Data("Settings", "SettingsBits"),
            WordBytes(word & ~OptExtendedListStyleMask));
  const std::optional<std::vector<BYTE>> stored = StoredWindow();
  ASSERT_TRUE(stored);
  EXPECT_EQ(StoredPlace(*stored).x, place.x);
  EXPECT_EQ(StoredPlace(*stored).y, place.y);
}

TEST_F(Restart, NoLanguageLibraryShowsItsBoxAndEndsWithCodeOneTouchingNoFile) {
  ASSERT_TRUE(std::filesystem::remove(programDir() / "QLNLS.dll"));
  Spawn({DrivePath(archive_)});
  Result box = Pmctl({"wait", "--frame", "5", "--timeout", "30"});
  ASSERT_EQ(box.code, 0) << box.err << Output();
  bool captioned = false, told = false;
  for (const Fields& w : Windows()) {
    captioned = captioned || (w.at("id") == "5" && w.at("text") == "DLL Loading Error");
    told = told || w.at("text") ==
                       "Unable to load \"QLNLS.dll\".  This file should be placed in the LibPath.";
  }
  EXPECT_TRUE(captioned);
  EXPECT_TRUE(told);
  ASSERT_EQ(Pmctl({"key", "Enter"}).code, 0);
  EXPECT_EQ(Exit(), 1) << Output();
  EXPECT_FALSE(std::filesystem::exists(settingsFile()));
  EXPECT_FALSE(std::filesystem::exists(userProfile()));
}

TEST_F(Restart, ASettingsFileThatCannotBeCreatedShowsTheErrorWindowAndEndsWithCodeTwo) {
  std::filesystem::create_directory(settingsFile());
  Spawn({DrivePath(archive_)});
  Result error = Pmctl({"wait", "--frame", "3217", "--timeout", "30"});
  ASSERT_EQ(error.code, 0) << error.err << Output();
  EXPECT_TRUE(Control(3217, 3218)) << Output();
  ASSERT_EQ(Pmctl({"click", "1", "--frame", "3217"}).code, 0);
  EXPECT_EQ(Exit(), 2) << Output();
  EXPECT_TRUE(std::filesystem::is_directory(settingsFile()));
}

// How an argument that holds "/" is read: only a "/" in front makes a switch.
struct CommandLineCase {
  const char* name;
  // The arguments, given the test's directory and the archive's name in drive form.
  std::vector<std::string> (*args)(const std::filesystem::path& dir, const std::string& archive);
};

const CommandLineCase CommandLineCases[] = {
    {"relative name with a slash",
     [](const std::filesystem::path&, const std::string&) {
       return std::vector<std::string>{"sub/pack.zip"};
     }},
    {"drive name with slashes",
     [](const std::filesystem::path& dir, const std::string&) {
       return std::vector<std::string>{"Z:" + (dir / "sub" / "pack.zip").string()};
     }},
    {"relative name without the extension",
     [](const std::filesystem::path&, const std::string&) {
       return std::vector<std::string>{"sub/pack"};
     }},
    {"host path, as a file manager hands it over",
     [](const std::filesystem::path& dir, const std::string&) {
       return std::vector<std::string>{(dir / "sub" / "pack.zip").string()};
     }},
    {"an unknown switch after the archive",
     [](const std::filesystem::path&, const std::string&) {
       return std::vector<std::string>{"sub/pack.zip", "/unzipx"};
     }},
};

TEST_F(Restart, ArchiveNamesHoldingSlashesOpenInTheVisibleWindow) {
  for (const CommandLineCase& c : CommandLineCases) {
    SCOPED_TRACE(c.name);
    {
      CurrentDirectory here(dir_);
      Start(c.args(dir_, DrivePath(archive_)));
    }
    EXPECT_TRUE(ListShows("alpha.txt")) << Output();
    const Place place = FramePlace();
    EXPECT_GT(place.cx, 0);
    EXPECT_GT(place.cy, 0);
    for (const Fields& w : Windows())
      EXPECT_FALSE(w.at("class") == "WC_FRAME" && w.at("id") == "3032") << "extraction window";
    ASSERT_EQ(Pmctl({"click", "3007", "--frame", "3000"}).code, 0);
    EXPECT_EQ(Exit(), 0) << Output();
  }
}

}  // namespace
