// Desktop objects in a temporary home: the installer's folder, launchers and links,
// their update and removal, opening with the desktop's program (a recording stand-in).
#include "os2/wps.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <fstream>
#include <sstream>
#include <thread>

#include "os2/host.h"
#include "os2/prf.h"
#include "shell/desktop_dirs.h"
#include "shell/desktop_entry.h"
#include "testsupport/temp_drives.h"

namespace fs = std::filesystem;

namespace {

// Short form for reading one key's value out of a desktop entry's text.
std::string Line(const std::string& text, const std::string& key) {
  return os2::shell::EntryValue(text, key);
}

// Objects and profile entries outlive a single test here, so each test works with its own product
// directory and object ids and removes the objects it creates.
class WpsTest : public ::testing::Test {
 protected:
  // One home and one user profile for the whole program: the layer opens the user
  // profile once per process.
  static void SetUpTestSuite() {
    // Values inherited from the session running the tests would lead the layer to folders outside
    // the temporary home, so they go before anything is set up.
    for (const char* v : {"XDG_DESKTOP_DIR", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "OS2_OPEN_COMMAND"})
      ::unsetenv(v);
    drives_.emplace("", "os2-wps-test");
    root_ = drives_->root();
    home_ = drives_->Home();
    ::setenv("USER_INI", (root_ + "/OS2.INI").c_str(), 1);
    ::setenv("SYSTEM_INI", (root_ + "/OS2SYS.INI").c_str(), 1);
  }
  static void TearDownTestSuite() { drives_.reset(); }
  // Done here and not at the end of the test, so that it also happens when an ASSERT leaves the
  // test early.
  void TearDown() override { ::unsetenv("OS2_OPEN_COMMAND"); }

  // A product directory with the files the installer's objects point at.
  static std::string MakeProduct(const std::string& dir) {
    fs::create_directories(home_ + "/" + dir);
    // Each file holds its own name as its content.
    for (const char* file : {"ReadMe.txt", "Install.txt", "Quillarn.inf", "Quillarn.htm",
                             "QL_Trans.ico", "QL_Black.ico", "QL_Fldr1.ico", "QL_Fldr2.ico"})
      TempDrives::Put(home_ + "/" + dir + "/" + file, file);
    TempDrives::Put(home_ + "/" + dir + "/Quillarn.exe", "#!/bin/sh\n");
    ::chmod((home_ + "/" + dir + "/Quillarn.exe").c_str(), 0755);
    // The answer is the directory in drive form with a closing backslash, ready for a file name to
    // be added: "Apps/Quill Arn" becomes "C:\Apps\Quill Arn\".
    std::string os2 = "C:\\" + dir + "\\";
    for (char& c : os2)
      if (c == '/') c = '\\';
    return os2;
  }

  static inline std::optional<TempDrives> drives_;
  static inline std::string root_, home_;
};

// The setup is a std::string because it is put together from the product's path at run time; the
// other fields point at literals.
struct ObjectRow {
  const char* className;
  const char* title;
  std::string setup;
  const char* location;
};

// The path t must end in a backslash. The second parameter lets a repeated install differ in
// exactly one object.
std::vector<ObjectRow> InstallerObjects(const std::string& t,
                                        const std::string& readMe = "ReadMe.txt") {
  // The order matters: a folder's row comes before the rows that name its id as their location,
  // since an unknown location is refused.
  return {
      {"WPFolder", "Vel Quillarn",
       "OBJECTID=<QuillarnFolder>;ICONFILE=" + t + "QL_Fldr1.ico;ICONNFILE=1," + t +
           "QL_Fldr2.ico;",
       "<WP_DESKTOP>"},
      {"WPProgram", "Read Me",
       "OBJECTID=<QuillarnReadMe>;EXENAME=E.EXE;PARAMETERS=" + t + readMe + ";",
       "<QuillarnFolder>"},
      {"WPProgram", "Information",
       "OBJECTID=<QuillarnInformation>;EXENAME=VIEW.EXE;PARAMETERS=" + t + "Quillarn.inf;",
       "<QuillarnFolder>"},
      {"WPShadow", "Vel Web Page", "OBJECTID=<QuillarnWebPage>;SHADOWID=" + t + "Quillarn.htm;",
       "<QuillarnFolder>"},
      {"WPProgram", "Quillarn",
       "OBJECTID=<QuillarnProgram>;EXENAME=" + t + "Quillarn.exe;ASSOCFILTER=*.zip;",
       "<QuillarnFolder>"},
      {"WPProgram", "Quillarn^AutoUnZip",
       "OBJECTID=<QuillarnAutoUnZip>;EXENAME=" + t + "Quillarn.exe;PARAMETERS=/U;",
       "<QuillarnFolder>"},
      {"WPFolder", "Icons", "OBJECTID=<QuillarnIcons>;", "<QuillarnFolder>"},
      {"WPShadow", "Transparent", "OBJECTID=<QuillarnIconTrans>;SHADOWID=" + t + "QL_Trans.ico;",
       "<QuillarnIcons>"},
      {"WPShadow", "Black", "OBJECTID=<QuillarnIconBlack>;SHADOWID=" + t + "QL_Black.ico;",
       "<QuillarnIcons>"},
      {"WPShadow", "Closed Folder", "OBJECTID=<QuillarnIconFldr1>;SHADOWID=" + t + "QL_Fldr1.ico;",
       "<QuillarnIcons>"},
      {"WPShadow", "Open Folder", "OBJECTID=<QuillarnIconFldr2>;SHADOWID=" + t + "QL_Fldr2.ico;",
       "<QuillarnIcons>"},
  };
}

// EXPECT lets the remaining rows run after a failure, and the title tells which one failed. With
// CO_UPDATEIFEXISTS the same rows can be created a second time.
void CreateAll(const std::vector<ObjectRow>& rows) {
  for (const auto& row : rows)
    EXPECT_NE(WinCreateObject(row.className, row.title, row.setup.c_str(), row.location,
                              CO_UPDATEIFEXISTS),
              NULLHANDLE)
        << row.title;
}

// Counts direct children only, hidden ones such as .directory included.
size_t CountEntries(const std::string& dir) {
  return size_t(std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
}

TEST_F(WpsTest, InstallerObjectsAreMadeUpdatedAndRemoved) {
  const std::string t = MakeProduct("Apps/Quill Arn");
  const std::string product = home_ + "/Apps/Quill Arn/";
  // The user's own associations, which the program's joins and leaves again.
  const std::string mimeApps = home_ + "/.config/mimeapps.list";
  // The user already has another program for zip files, both as the default and as an added
  // association.
  const std::string usersOwn =
      "[Default Applications]\napplication/zip=other.desktop;\n\n"
      "[Added Associations]\napplication/zip=other.desktop;\ntext/plain=ed.desktop;\n";
  fs::create_directories(home_ + "/.config");
  TempDrives::Put(mimeApps, usersOwn);
  CreateAll(InstallerObjects(t));
  // The new launcher is added behind the user's own entry, and the default stays with the user's
  // program.
  EXPECT_EQ(TempDrives::Get(mimeApps),
            "[Default Applications]\napplication/zip=other.desktop;\n\n"
            "[Added Associations]\napplication/zip=other.desktop;os2-QuillarnProgram.desktop;\n"
            "text/plain=ed.desktop;\n");

  const std::string folder = home_ + "/Desktop/Vel Quillarn";
  const std::string applications = home_ + "/.local/share/applications";
  ASSERT_TRUE(fs::is_directory(folder));
  // The folder's icon is kept in its .directory file, as a host path and not in drive form.
  EXPECT_EQ(Line(TempDrives::Get(folder + "/.directory"), "Icon"), product + "QL_Fldr1.ico");

  const std::string readMe = TempDrives::Get(folder + "/Read Me.desktop");
  EXPECT_EQ(Line(readMe, "Type"), "Application");
  // E.EXE is not started itself: its parameter is handed to the desktop's opener, quoted because
  // of the space in "Quill Arn".
  EXPECT_EQ(Line(readMe, "Exec"), "xdg-open \"" + product + "ReadMe.txt\"");
  const std::string program = TempDrives::Get(folder + "/Quillarn.desktop");
  // The file comes in drive form: the drive of the host's root before the host path.
  EXPECT_EQ(Line(program, "Exec"), "\"" + product + "Quillarn.exe\" Z:%f");
  // The filter *.zip has become a MIME type, which is how the desktop matches files to programs.
  EXPECT_EQ(Line(program, "MimeType"), "application/zip;");
  // The launcher is also placed among the applications under a name made from its object id, the
  // name that mimeapps.list refers to.
  EXPECT_EQ(TempDrives::Get(applications + "/os2-QuillarnProgram.desktop"), program);
  // The ^ in the title stands for a line break, which becomes a space in both the file name and
  // the Name value.
  const std::string autoUnzip = TempDrives::Get(folder + "/Quillarn AutoUnZip.desktop");
  EXPECT_EQ(Line(autoUnzip, "Name"), "Quillarn AutoUnZip");
  EXPECT_EQ(Line(autoUnzip, "Exec"), "\"" + product + "Quillarn.exe\" /U");

  // The link is named by the object's title plus the extension of its target.
  EXPECT_EQ(fs::read_symlink(folder + "/Vel Web Page.htm"), product + "Quillarn.htm");
  EXPECT_EQ(fs::read_symlink(folder + "/Icons/Open Folder.ico"), product + "QL_Fldr2.ico");
  EXPECT_EQ(CountEntries(folder + "/Icons"), 5u);  // four links and the folder's marker
  const HOBJECT byId = WinQueryObject("<QuillarnFolder>");
  EXPECT_NE(byId, NULLHANDLE);
  // An object found by its path and by its id has one and the same handle.
  EXPECT_EQ(WinQueryObject("C:\\Desktop\\Vel Quillarn"), byId);

  // A second install updates in place; nothing is doubled.
  const size_t entries = CountEntries(folder);
  // Only the Read Me row has changed, so its Exec line must follow while the number of entries
  // stays the same.
  CreateAll(InstallerObjects(t, "Install.txt"));
  EXPECT_EQ(CountEntries(folder), entries);
  EXPECT_EQ(Line(TempDrives::Get(folder + "/Read Me.desktop"), "Exec"),
            "xdg-open \"" + product + "Install.txt\"");
  // An update keeps the object, so handles taken earlier remain good.
  EXPECT_EQ(WinQueryObject("<QuillarnFolder>"), byId);

  // A link to a directory inside the folder is removed, never followed.
  ASSERT_NE(WinCreateObject("WPShadow", "Product", ("SHADOWID=" + t + ";").c_str(),
                            "<QuillarnIcons>", CO_UPDATEIFEXISTS),
            NULLHANDLE);
  // Destroying the folder takes its contents along, the nested Icons folder and the launchers'
  // copies among the applications included.
  EXPECT_TRUE(WinDestroyObject(WinQueryObject("<QuillarnFolder>")));
  EXPECT_FALSE(TempDrives::Exists(folder));
  EXPECT_FALSE(TempDrives::Exists(applications + "/os2-QuillarnProgram.desktop"));
  EXPECT_FALSE(TempDrives::Exists(applications + "/os2-QuillarnReadMe.desktop"));
  // The association file is back to the user's text, byte for byte.
  EXPECT_EQ(TempDrives::Get(mimeApps), usersOwn);
  // The desktop and the applications folder were made for the objects, and go with them.
  EXPECT_FALSE(TempDrives::Exists(home_ + "/Desktop"));
  EXPECT_FALSE(TempDrives::Exists(home_ + "/.local"));
  // This directory was made by the test, not by the layer, and so it stays.
  EXPECT_TRUE(fs::is_directory(home_ + "/.config"));
  // The Product link pointed at the directory holding these files; had it been followed, they
  // would be gone.
  for (const char* file : {"ReadMe.txt", "Quillarn.exe", "QL_Fldr2.ico"})
    EXPECT_TRUE(TempDrives::Exists(product + file)) << file;
  for (const char* id :
       {"<QuillarnFolder>", "<QuillarnIcons>", "<QuillarnIconBlack>", "<QuillarnProgram>"}) {
    EXPECT_EQ(WinQueryObject(id), NULLHANDLE) << id;
    ULONG size = 0;
    // The profile must forget the ids as well, or a later lookup could find an object that no
    // longer exists.
    EXPECT_FALSE(PrfQueryProfileSize(HINI_USERPROFILE, "PM_Workplace:Location", id, &size)) << id;
  }
}

TEST_F(WpsTest, RefusedCreatesAndDestroysLoseNothing) {
  const std::string t = MakeProduct("Tool");
  const HOBJECT folder = WinCreateObject("WPFolder", "Tools", "OBJECTID=<ToolsFolder>;",
                                         "<WP_DESKTOP>", CO_FAILIFEXISTS);
  ASSERT_NE(folder, NULLHANDLE);
  const std::string dir = home_ + "/Desktop/Tools";
  // Put there without the layer, this file stands for the user's own work and must survive the
  // attempts that follow.
  TempDrives::Put(dir + "/Mine.desktop", "[Desktop Entry]\nName=mine\n");
  const std::string exe = "EXENAME=" + t + "Quillarn.exe;";

  struct Case {
    const char* className;
    std::string setup;
    const char* location;
    ULONG flags;
  };
  // Each row is refused for one reason. The last one differs from the first only in its flags,
  // where 7 is none of the CO_ choices.
  const Case refused[] = {
      {"WPFolder", "OBJECTID=<ToolsFolder>;", "<WP_DESKTOP>", CO_FAILIFEXISTS},  // id exists
      {"WPBogus", "OBJECTID=<Bogus>;", "<WP_DESKTOP>", CO_UPDATEIFEXISTS},       // unknown class
      {"WPFolder", "OBJECTID=<Lost>;", "<NoSuchFolder>", CO_UPDATEIFEXISTS},     // unknown location
      {"WPFolder", "OBJECTID=<Lost>;", "C:\\Tool\\ReadMe.txt",
       CO_UPDATEIFEXISTS},                                          // location not a folder
      {"WPFolder", "OBJECTID", "<WP_DESKTOP>", CO_UPDATEIFEXISTS},  // no "="
      {"WPFolder", "OBJECTID=NoBrackets;", "<WP_DESKTOP>", CO_UPDATEIFEXISTS},
      {"WPShadow", "SHADOWID=" + t + "Missing.txt;", "<ToolsFolder>", CO_UPDATEIFEXISTS},
      {"WPProgram", "PARAMETERS=/U;", "<ToolsFolder>", CO_UPDATEIFEXISTS},  // no program
      {"WPFolder", "OBJECTID=<ToolsFolder>;", "<WP_DESKTOP>", 7},
  };
  for (const auto& c : refused)
    EXPECT_EQ(WinCreateObject(c.className, "X", c.setup.c_str(), c.location, c.flags), NULLHANDLE)
        << c.setup;
  // The user's own file of the same name is never overwritten, not even by an update.
  EXPECT_EQ(WinCreateObject("WPProgram", "Mine", exe.c_str(), "<ToolsFolder>", CO_UPDATEIFEXISTS),
            NULLHANDLE);
  // The refusal has to leave the file's content alone too, not only its name.
  EXPECT_EQ(TempDrives::Get(dir + "/Mine.desktop"), "[Desktop Entry]\nName=mine\n");

  // Destroying a folder that holds what the layer did not make removes only its own.
  ASSERT_NE(WinCreateObject("WPProgram", "Run", exe.c_str(), "<ToolsFolder>", CO_FAILIFEXISTS),
            NULLHANDLE);
  // The answer is FALSE because the folder itself had to stay, although Run, which the layer made,
  // is gone.
  EXPECT_FALSE(WinDestroyObject(folder));
  EXPECT_FALSE(TempDrives::Exists(dir + "/Run.desktop"));
  EXPECT_EQ(TempDrives::Get(dir + "/Mine.desktop"), "[Desktop Entry]\nName=mine\n");
  // The folder that stayed keeps its id and its handle, so it can still be used as a location
  // below.
  EXPECT_EQ(WinQueryObject("<ToolsFolder>"), folder);

  // Replace makes the object anew.
  ASSERT_NE(WinCreateObject("WPProgram", "Run", exe.c_str(), "<ToolsFolder>", CO_FAILIFEXISTS),
            NULLHANDLE);
  // With the user's file gone, everything left in the folder is the layer's, and the replacement
  // can clear it completely.
  fs::remove(dir + "/Mine.desktop");
  const HOBJECT again = WinCreateObject("WPFolder", "Tools", "OBJECTID=<ToolsFolder>;",
                                        "<WP_DESKTOP>", CO_REPLACEIFEXISTS);
  EXPECT_NE(again, NULLHANDLE);
  // What remains is the new folder's own marker; Run went with the old folder.
  EXPECT_EQ(CountEntries(dir), 1u);

  // Neither the desktop nor a file the layer did not make can be destroyed.
  EXPECT_FALSE(WinDestroyObject(WinQueryObject("<WP_DESKTOP>")));
  // A plain file gets a handle too, so having a handle does not mean that the layer made the
  // object.
  const HOBJECT file = WinQueryObject("C:\\Tool\\ReadMe.txt");
  ASSERT_NE(file, NULLHANDLE);
  EXPECT_FALSE(WinDestroyObject(file));
  EXPECT_TRUE(TempDrives::Exists(home_ + "/Tool/ReadMe.txt"));
  // A handle that was not given out is refused as well.
  EXPECT_FALSE(WinDestroyObject(HOBJECT(999999)));
  EXPECT_TRUE(WinDestroyObject(again));
  EXPECT_FALSE(TempDrives::Exists(dir));
}

// The desktop, the applications folder and the folders above them that the layer made go
// with the last object once they are empty; what stood before, what holds something of
// the user's and a folder made anew in the place of one the layer made stay.
TEST_F(WpsTest, TheFoldersMadeForTheObjectsGoOnceEmpty) {
  const std::string t = MakeProduct("Made");
  // Both places lie below a directory that exists beforehand, which marks how far up the clearing
  // may go. Neither data nor desktop exists yet.
  const std::string stood = root_ + "/stood", data = stood + "/data", desktop = stood + "/Desk Top";
  fs::create_directories(stood);
  ::setenv("XDG_DATA_HOME", data.c_str(), 1);
  ::setenv("XDG_DESKTOP_DIR", desktop.c_str(), 1);
  const std::string program = "OBJECTID=<MadeRun>;EXENAME=" + t + "Quillarn.exe;";
  // One round: make a folder with a program in it, let the caller change something, then destroy
  // the folder. A failed ASSERT leaves only this lambda, so the checks after it still run.
  const auto makeAndDestroy = [&](const std::function<void()>& meanwhile) {
    const HOBJECT folder =
        WinCreateObject("WPFolder", "Made", "OBJECTID=<Made>;", "<WP_DESKTOP>", CO_FAILIFEXISTS);
    ASSERT_NE(folder, NULLHANDLE);
    ASSERT_NE(WinCreateObject("WPProgram", "Run", program.c_str(), "<Made>", CO_FAILIFEXISTS),
              NULLHANDLE);
    // The program's launcher needs the applications folder, so by now the layer has made it and
    // the data folder above it.
    ASSERT_TRUE(fs::is_directory(data + "/applications"));
    meanwhile();
    EXPECT_TRUE(WinDestroyObject(folder));
  };

  // A file of the user's keeps the desktop; the applications folder and the data folder
  // above it go.
  makeAndDestroy([&] { TempDrives::Put(desktop + "/mine.txt", "mine"); });
  // Nothing of the user's is in the data folder, so it goes even though the desktop has to stay in
  // the same round.
  EXPECT_FALSE(TempDrives::Exists(data));
  EXPECT_EQ(TempDrives::Get(desktop + "/mine.txt"), "mine");
  // Empty, it goes with the next object destroyed.
  fs::remove(desktop + "/mine.txt");
  // The desktop already exists when this round begins, yet it goes: the layer still remembers
  // having made it in the first round.
  makeAndDestroy([] {});
  EXPECT_FALSE(TempDrives::Exists(desktop));
  EXPECT_FALSE(TempDrives::Exists(data));
  EXPECT_TRUE(fs::is_directory(stood));
  // A desktop made anew by someone else where the layer's stood is not the layer's.
  makeAndDestroy([&] {
    // The layer's own directory moves aside, a new one takes its path, and the Made folder moves
    // into it. The path is the same as before but the directory is another, so the path alone
    // cannot decide whose it is.
    fs::rename(desktop, stood + "/old");
    fs::create_directory(desktop);
    fs::rename(stood + "/old/Made", desktop + "/Made");
  });
  EXPECT_TRUE(fs::is_directory(desktop));
  // This works because the old desktop is empty once Made has been moved out of it.
  fs::remove(stood + "/old");
  // A desktop that stood before stays.
  makeAndDestroy([] {});
  // The desktop here is the one the previous round left behind, which the layer did not make.
  EXPECT_TRUE(fs::is_directory(desktop));
  EXPECT_FALSE(TempDrives::Exists(data));
  ULONG size = 0;
  // With a null key the question is about the whole section, and FALSE means that nothing is left
  // in it.
  EXPECT_FALSE(PrfQueryProfileSize(HINI_USERPROFILE, "PM_Workplace:Folders", nullptr, &size))
      << "folders still remembered";
  ::unsetenv("XDG_DATA_HOME");
  ::unsetenv("XDG_DESKTOP_DIR");
}

TEST_F(WpsTest, OpenRunsTheDesktopsOpenerDetached) {
  MakeProduct("Docs Dir");
  const std::string log = root_ + "/opened";
  const std::string opener = root_ + "/opener";
  // The script writes to a temporary name and renames it when done, so whoever waits for the log
  // does not find it half written.
  TempDrives::Put(opener, "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"" + log + ".tmp\"\nmv \"" + log +
                              ".tmp\" \"" + log + "\"\n");
  ::chmod(opener.c_str(), 0755);
  ::setenv("OS2_OPEN_COMMAND", opener.c_str(), 1);
  // Waits up to 500 times 10 ms, five seconds, because the opener runs on its own after the call
  // returns. The log is removed once read, so that the next call waits for a new one.
  const auto opened = [&] {
    for (int i = 0; i < 500 && !TempDrives::Exists(log); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::string text = TempDrives::Get(log);
    fs::remove(log);
    return text;
  };

  // The path is in lower case throughout, yet the opener gets the name as it is spelled on the
  // host.
  const HOBJECT file = WinQueryObject("C:\\docs dir\\readme.txt");
  ASSERT_NE(file, NULLHANDLE);
  EXPECT_TRUE(WinSetObjectData(file, "OPEN=DEFAULT;"));
  EXPECT_EQ(opened(), home_ + "/Docs Dir/ReadMe.txt\n");
  const HOBJECT dir = WinQueryObject("C:\\Docs Dir");
  EXPECT_TRUE(WinSetObjectData(dir, "OPEN=ICON;"));
  EXPECT_EQ(opened(), home_ + "/Docs Dir\n");

  // Setup strings that ask for anything other than these two ways of opening are refused, and so
  // is an unknown handle.
  EXPECT_FALSE(WinSetObjectData(file, "OPEN=SETTINGS;"));
  EXPECT_FALSE(WinSetObjectData(file, "TITLE=x;"));
  EXPECT_FALSE(WinSetObjectData(HOBJECT(999999), "OPEN=DEFAULT;"));
  EXPECT_EQ(WinQueryObject("C:\\Docs Dir\\Missing.txt"), NULLHANDLE);
  ::setenv("OS2_OPEN_COMMAND", (root_ + "/no-such-opener").c_str(), 1);
  // Although the opener is detached, a program that cannot be started is still reported to the
  // caller.
  EXPECT_FALSE(WinSetObjectData(file, "OPEN=DEFAULT;"));
  EXPECT_FALSE(TempDrives::Exists(log));
}

TEST_F(WpsTest, DesktopFolderFromUserDirs) {
  fs::create_directories(home_ + "/.config");
  // The comment line must be skipped and $HOME replaced by the home directory.
  TempDrives::Put(home_ + "/.config/user-dirs.dirs",
                  "# made by hand\nXDG_DESKTOP_DIR=\"$HOME/Bureau\"\n");
  EXPECT_EQ(os2::shell::DesktopDir(), home_ + "/Bureau");
  ::setenv("XDG_DESKTOP_DIR", (root_ + "/Elsewhere").c_str(), 1);
  // The environment variable wins while the file still names another folder, so the file may only
  // be removed after this check.
  EXPECT_EQ(os2::shell::DesktopDir(), root_ + "/Elsewhere");
  ::unsetenv("XDG_DESKTOP_DIR");
  fs::remove(home_ + "/.config/user-dirs.dirs");
  // With neither the variable nor the file, the folder is Desktop in the home.
  EXPECT_EQ(os2::shell::DesktopDir(), home_ + "/Desktop");
}

TEST_F(WpsTest, LauncherValuesAreEscapedAsTheEntryFormatWants) {
  using os2::shell::ExecValue;
  // Two rules apply in turn: an argument is quoted and its special characters get a backslash,
  // then each backslash is doubled for the entry's text. The one in back\slash thus becomes two
  // and then four. A percent sign is doubled instead, as a single one starts a field code, and an
  // empty argument needs its quotes to be kept at all.
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"/bin/prog", "plain"}, "/bin/prog plain"},
      {{"/a b/prog", "50%"}, "\"/a b/prog\" 50%%"},
      {{"/bin/prog", "$HOME", "`x`", "a\"b"},
       "/bin/prog \"\\\\$HOME\" \"\\\\`x\\\\`\" \"a\\\\\"b\""},
      {{"/bin/prog", "back\\slash"}, "/bin/prog \"back\\\\\\\\slash\""},
      {{"/bin/prog", "two\nlines", ""}, "/bin/prog \"two\\nlines\" \"\""},
  };
  for (const auto& [argv, exec] : cases) EXPECT_EQ(ExecValue(argv), exec) << argv.back();
  // The two spellings of zip give one type, and a pattern with an unknown extension or without any
  // adds nothing.
  EXPECT_EQ(os2::shell::MimeTypesOf("*.zip,*.ZIP, *.txt,*.xyz,README"),
            "application/zip;text/plain;");
  // A leading space is written as \s because it would otherwise be lost when the entry is read.
  EXPECT_EQ(os2::shell::EscapeEntryValue(" lead\ttab"), "\\slead\\ttab");
}

}  // namespace
