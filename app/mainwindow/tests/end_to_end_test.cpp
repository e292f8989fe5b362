// Quillarn as a user meets it: the built program started on an archive made by the real
// Zip, driven through pmctl with clicks, keys, the pop-up menu and its dialogs.
#include <algorithm>
#include <fcntl.h>
#include <sys/stat.h>

#include <ctime>
#include <functional>
#include <regex>
#include <thread>

#include "testsupport/quillarn_session.h"

using namespace quillarn_test;

namespace {

constexpr int kMain = 3000;
constexpr int kList = 3014;
constexpr int kFind = 3228;
constexpr int kFileDialog = 256;

// Member names in the archive's order and their dates: each sort gives another order.
const std::vector<std::string> kArchiveOrder = {"zeta.txt", "b/alpha.zz", "a/mid.dat"};

class EndToEnd : public QuillarnSession {
 protected:
  // The ids of the frames that show.
  std::vector<std::string> VisibleFrames() {
    std::vector<std::string> out;
    for (const Fields& w : Windows())
      if (w.at("class") == "WC_FRAME" && w.at("visible") == "true") out.push_back(w.at("id"));
    return out;
  }
  // An archive made by the real Zip from files of these names, sizes and years.
  std::filesystem::path MakeArchive() {
    const std::filesystem::path src = dir_ / "src";
    const struct {
      const char* name;
      size_t size;
      int year;
    } files[] = {{"zeta.txt", 30, 2019}, {"b/alpha.zz", 100, 2018}, {"a/mid.dat", 7, 2020}};
    std::vector<std::string> argv = {"/usr/bin/zip", "-q", "-X", "-D", "../sample.zip"};
    for (const auto& f : files) {
      const std::filesystem::path p = src / f.name;
      std::filesystem::create_directories(p.parent_path());
      std::ofstream(p) << std::string(f.size, 'x');
      std::tm tm{};
      tm.tm_year = f.year - 1900;
      tm.tm_mon = 5;
      tm.tm_mday = 1;
      tm.tm_hour = 12;
      const std::time_t t = std::mktime(&tm);
      const timespec times[2] = {{t, 0}, {t, 0}};
      utimensat(AT_FDCWD, p.c_str(), times, 0);
      argv.push_back(f.name);
    }
    std::filesystem::path cwd = std::filesystem::current_path();
    std::filesystem::current_path(src);
    Result r = pmctl_test::RunProgram(argv, pmctl_test::Environment({}));
    std::filesystem::current_path(cwd);
    EXPECT_EQ(r.code, 0) << r.err;
    return dir_ / "sample.zip";
  }

  // Starts on the archive and waits until its listing shows.
  void StartOn(const std::filesystem::path& archive) {
    Start({DrivePath(archive)});
    ASSERT_TRUE(TextBecomes(kMain, 3020, "(137 bytes in 3 files/dirs)", 30))
        << Field(3020, "text") << Output();
  }

  std::string Field(int id, const std::string& key, int frame = kMain) {
    auto w = Control(frame, id);
    return w && w->count(key) ? w->at(key) : "<none>";
  }
  // The list's member names in the order shown (the name column starts at 28).
  std::vector<std::string> Names() {
    std::vector<std::string> names;
    for (const std::string& line : Lines())
      names.push_back(line.size() > 28 ? line.substr(28) : "");
    return names;
  }
  std::vector<std::string> Lines() {
    std::vector<std::string> out;
    const std::string items = Field(kList, "items");
    for (const std::string& raw : Elements(items)) {
      out.push_back(pmctl_test::JsonReader("{\"v\":" + raw + "}").Object()->at("v"));
    }
    return out;
  }
  // The elements of a JSON array's text, none when it is not one.
  static std::vector<std::string> Elements(const std::string& array) {
    return pmctl_test::JsonReader(array).Elements().value_or(std::vector<std::string>{});
  }
  std::string Selected() { return Field(kList, "selected"); }
  bool Enabled(int id) { return Field(id, "enabled") == "true"; }

  // The menu items of a menu window by id: "enabled" and "checked" of each.
  std::map<int, Fields> MenuItems(int menuId) {
    std::map<int, Fields> out;
    for (const Fields& w : Windows()) {
      if (w.at("class") != "WC_MENU" || w.at("id") != std::to_string(menuId)) continue;
      for (const std::string& raw : Elements(w.at("menuitems"))) {
        Fields item = *pmctl_test::JsonReader(raw).Object();
        out[std::stoi(item.at("id"))] = item;
      }
    }
    return out;
  }

  // A right click on the main window's background (between Help and Exit) opens the
  // pop-up menu; each id then is chosen in the showing menus, as a person clicks.
  void Popup(std::initializer_list<int> path) {
    auto help = Control(kMain, 3026), exit = Control(kMain, 3007), frame = FrameInfo();
    ASSERT_TRUE(help && exit && frame);
    const int x =
        (std::stoi(help->at("x")) + std::stoi(help->at("cx")) + std::stoi(exit->at("x"))) / 2 -
        std::stoi(frame->at("x"));
    const int y =
        std::stoi(exit->at("y")) + std::stoi(exit->at("cy")) / 2 - std::stoi(frame->at("y"));
    Do({"click", "0", "--frame", std::to_string(kMain), "--button", "2", "--at",
        std::to_string(x) + "," + std::to_string(y)});
    Do({"wait", "--id", "2025", "--class", "WC_MENU", "--timeout", "10"});
    for (int id : path) Do({"menu", std::to_string(id)});
  }
  std::optional<Fields> FrameInfo() {
    for (const Fields& w : Windows())
      if (w.at("class") == "WC_FRAME" && w.at("id") == std::to_string(kMain)) return w;
    return std::nullopt;
  }
  bool StatusField2Becomes(const std::string& text) { return TextBecomes(kMain, 3031, text); }
};

TEST_F(EndToEnd, ListsTheArchiveWithTotalsSizeDateAndTitle) {
  const auto archive = MakeArchive();
  StartOn(archive);
  const std::vector<std::string> lines = Lines();
  ASSERT_EQ(lines.size(), 3u);
  const std::regex line(R"( *(\d+)  \d\d/\d\d/\d\d  \d\d:\d\d  (.*))");
  const std::string sizes[] = {"30", "100", "7"};
  for (size_t i = 0; i < lines.size(); ++i) {
    std::smatch m;
    ASSERT_TRUE(std::regex_match(lines[i], m, line)) << lines[i];
    EXPECT_EQ(lines[i].substr(0, 9), std::string(9 - sizes[i].size(), ' ') + sizes[i]);
    EXPECT_EQ(lines[i].substr(28), kArchiveOrder[i]);
    EXPECT_EQ(m[2], kArchiveOrder[i]);
  }
  EXPECT_EQ(lines[1].substr(11, 8), "06/01/18");
  // The column heading names the columns in the order the lines show them.
  std::string heading = Field(3011, "text");
  std::transform(heading.begin(), heading.end(), heading.begin(), ::tolower);
  const size_t at[] = {heading.find("size"), heading.find("date"), heading.find("time"),
                       heading.find("name")};
  EXPECT_TRUE(std::is_sorted(std::begin(at), std::end(at)) && at[3] != std::string::npos)
      << heading;
  const std::string size = std::to_string(std::filesystem::file_size(archive));
  EXPECT_EQ(Field(3021, "text").rfind("(" + size + " bytes, ", 0), 0u) << Field(3021, "text");
  EXPECT_NE(FrameInfo()->at("text").find(DrivePath(archive)), std::string::npos);
}

// The first open gives the Open button the focus, and it keeps it through the open (the
// button is disabled meanwhile), so Enter opens again instead of ending the program.
TEST_F(EndToEnd, AfterTheFirstOpenTheFocusIsOnOpenAndEnterOpensAgain) {
  StartOn(MakeArchive());
  EXPECT_EQ(Field(1, "focus"), "true") << Pmctl({"windows"}).out;
  EXPECT_EQ(Field(3007, "focus"), "<none>");
  Do({"key", "Enter"});
  Do({"wait", "--frame", std::to_string(kFileDialog), "--text", "Open Archive", "--timeout", "10"});
  EXPECT_FALSE(Exit(std::chrono::milliseconds(200)).has_value());
}

TEST_F(EndToEnd, SelectionCountAndButtonsFollowAllNoneAndClicks) {
  StartOn(MakeArchive());
  // The totals show before the open's end gives the buttons back; a click on All before
  // that would meet a disabled button.
  ASSERT_TRUE(WaitUntil([&] { return Enabled(3022); })) << Field(3022, "enabled");
  // Comments stays disabled for an archive without a comment.
  const int unavailable[] = {3004};
  struct Step {
    std::vector<std::string> action;
    std::string field2, count, selected;
    bool all, none;
  };
  const Step steps[] = {
      {{"click", "3022"}, "3 selected, 137 bytes", "3\r137", "[0,1,2]", false, true},
      {{"click", "3023"}, "", "", "[]", true, false},
      {{"select", "3014", "0", "2"}, "2 selected, 37 bytes", "2\r37", "[0,2]", true, true},
      {{"select", "3014", "1"}, "1 selected, 100 bytes", "1\r100", "[1]", true, true},
  };
  for (const Step& s : steps) {
    std::vector<std::string> args = s.action;
    args.insert(args.end(), {"--frame", std::to_string(kMain)});
    Do(args);
    ASSERT_TRUE(StatusField2Becomes(s.field2)) << s.action[1] << ": " << Field(3031, "text");
    EXPECT_TRUE(TextBecomes(kMain, 3028, s.count)) << Field(3028, "text");
    EXPECT_EQ(Selected(), s.selected);
    // The counter sets the buttons after its texts.
    const bool some = s.selected != "[]";
    EXPECT_TRUE(WaitUntil([&] {
      return Enabled(3022) == s.all && Enabled(3023) == s.none && Enabled(3017) == some &&
             Enabled(3003) == some;
    }, 10)) << s.action[1];
    EXPECT_EQ(Enabled(3022), s.all) << s.action[1];
    EXPECT_EQ(Enabled(3023), s.none) << s.action[1];
    for (int id : {1, 3016, 3018, 3019}) EXPECT_TRUE(Enabled(id)) << id;
    for (int id : unavailable) EXPECT_FALSE(Enabled(id)) << id << " after " << s.action[1];
    EXPECT_EQ(Enabled(3017), some) << s.action[1];
    EXPECT_EQ(Enabled(3003), some) << s.action[1];
  }
  Popup({});
  auto items = MenuItems(2025);
  // With a line selected the View submenu opens and Print prints it.
  for (int id : {2050, 2056, 2057, 2059, 2058, 2051, 2062, 2063, 2064, 2082, 2083, 2070, 2080})
    EXPECT_EQ(items[id]["enabled"], "true") << id;
  Do({"key", "Esc"});
}

TEST_F(EndToEnd, EachSortOfThePopupMenuOrdersTheList) {
  StartOn(MakeArchive());
  const std::vector<std::string> byPath = {"zeta.txt", "a/mid.dat", "b/alpha.zz"};
  const struct {
    int item;
    std::vector<std::string> order;
  } sorts[] = {
      {2084, {"b/alpha.zz", "a/mid.dat", "zeta.txt"}},  // name, date, path
      {2086, {"b/alpha.zz", "zeta.txt", "a/mid.dat"}},  // date, name, path
      {2093, {"a/mid.dat", "zeta.txt", "b/alpha.zz"}},  // extension, name, date, path
      {2085, byPath},
      {2088, kArchiveOrder},
  };
  for (bool ascending : {true, false}) {
    for (const auto& sort : sorts) {
      Popup({2083, sort.item});
      std::vector<std::string> want = sort.order;
      if (!ascending && sort.item != 2088) std::reverse(want.begin(), want.end());
      for (int tries = 0; tries < 100 && Names() != want; ++tries)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
      EXPECT_EQ(Names(), want) << sort.item << (ascending ? " ascending" : " descending");
      Popup({2083});
      auto items = MenuItems(2083);
      Do({"key", "Esc"});
      Do({"key", "Esc"});
      for (int other : {2084, 2085, 2086, 2088, 2093})
        EXPECT_EQ(items[other]["checked"], other == sort.item ? "true" : "false") << other;
      EXPECT_EQ(items[2087]["checked"], ascending ? "true" : "false");
    }
    Popup({2083, 2087});  // Ascending toggles; the list follows at once
  }
  // The lines the sorts kept and handed to the list are freed once: the program ends
  // cleanly and the sanitizers of the test build find nothing.
  Do({"key", "F3"});
  EXPECT_EQ(Exit(), 0) << Output();
  for (const char* report : {"Sanitizer", "runtime error"})
    EXPECT_EQ(Output().find(report), std::string::npos) << Output();
}

TEST_F(EndToEnd, FindSelectsTheNextMatchOrEveryMatch) {
  StartOn(MakeArchive());
  Do({"key", "Ctrl+F"});
  Do({"wait", "--frame", std::to_string(kFind), "--timeout", "10"});
  const std::string find = std::to_string(kFind);
  EXPECT_EQ(Field(1, "enabled", kFind), "false");  // nothing typed yet
  Do({"type", "Z"});
  Do({"click", "1", "--frame", find});
  EXPECT_EQ(Selected(), "[0]");  // "zeta.txt": any case, anywhere in the line
  Do({"click", "1", "--frame", find});
  EXPECT_EQ(Selected(), "[1]");  // the next match after the selection
  Do({"click", "1", "--frame", find});
  EXPECT_TRUE(TextBecomes(kFind, 3232, "Not found"));
  EXPECT_EQ(Selected(), "[1]");  // kept after a search without a match

  Do({"click", "3233", "--frame", find});  // Highlight all
  Do({"click", "1", "--frame", find});     // starts again at the top
  EXPECT_EQ(Selected(), "[0,1]");
  EXPECT_TRUE(StatusField2Becomes("2 selected, 130 bytes"));

  Do({"click", "3230", "--frame", find});
  Do({"key", "End"});
  Do({"key", "Backspace"});
  const std::string longText = "qq" + std::string(60, 'w');  // past 32 characters
  Do({"type", longText});
  EXPECT_EQ(Field(3230, "text", kFind), longText);
  Do({"click", "1", "--frame", find});
  EXPECT_TRUE(TextBecomes(kFind, 3232, "Not found"));
  Do({"click", "2", "--frame", find});
  EXPECT_EQ(Pmctl({"wait", "--frame", find, "--timeout", "0"}).code, 1);
  EXPECT_TRUE(Enabled(3022));
}

TEST_F(EndToEnd, SaveAsCopiesTheArchiveAndOpensTheCopy) {
  const auto archive = MakeArchive();
  StartOn(archive);
  Do({"click", "3016", "--frame", std::to_string(kMain)});
  const std::string dialog = std::to_string(kFileDialog);
  Do({"wait", "--frame", dialog, "--text", "Save Archive As", "--timeout", "10"});
  EXPECT_EQ(Field(258, "text", kFileDialog), "sample.zip");
  Do({"click", "258", "--frame", dialog});
  Do({"key", "End"});
  for (int i = 0; i < 10; ++i) Do({"key", "Backspace"});
  // A name past an entry field's default 32 characters, with no "." at all: ".zip" is added.
  const std::string name = "a-copy-of-the-sample-whose-name-runs-past-forty-characters";
  Do({"type", name});
  Do({"click", "1", "--frame", dialog});
  const auto copy = dir_ / (name + ".zip");
  ASSERT_TRUE(Pmctl({"wait", "--frame", "3000", "--text",
                     FrameInfo()->at("text").substr(0, FrameInfo()->at("text").find(" - ")) +
                         " - " + DrivePath(copy),
                     "--timeout", "20"})
                  .code == 0)
      << FrameInfo()->at("text") << Output();
  ASSERT_TRUE(std::filesystem::exists(copy));
  EXPECT_EQ(std::filesystem::file_size(copy), std::filesystem::file_size(archive));
  EXPECT_TRUE(TextBecomes(kMain, 3020, "(137 bytes in 3 files/dirs)"));
  EXPECT_EQ(Names(), kArchiveOrder);
}

TEST_F(EndToEnd, F1ShowsTheHelpPanelOfTheFocusedControl) {
  StartOn(MakeArchive());
  const struct {
    int control;
    const char* panelTitle;
  } cases[] = {
      {3025, "Saving colours, fonts and position"},
      {3024, "Extended selection"},
  };
  for (const auto& c : cases) {
    Do({"click", std::to_string(c.control), "--frame", std::to_string(kMain)});
    Do({"key", "F1"});
    EXPECT_EQ(
        Pmctl({"wait", "--class", "Os2HelpPanel", "--text", c.panelTitle, "--timeout", "10"}).code,
        0)
        << c.control;
    Do({"key", "Esc"});
  }
}

// The pop-up menu opens from the keyboard (Shift+F10 with the focus on a button or on the
// list) and from a right click on the list, not only on the window's background.
TEST_F(EndToEnd, ThePopupMenuOpensFromTheKeyboardAndFromTheList) {
  StartOn(MakeArchive());
  const auto menuShows = [&] {
    const bool shows = Pmctl({"wait", "--id", "2025", "--class", "WC_MENU", "--timeout", "5"}).code == 0;
    Do({"key", "Esc"});
    return shows && Pmctl({"wait", "--id", "2025", "--class", "WC_MENU", "--timeout", "0"}).code == 1;
  };
  Do({"key", "Shift+F10"});  // the focus is on Open
  EXPECT_TRUE(menuShows()) << "Shift+F10 on a button";
  Do({"click", std::to_string(kList), "--frame", std::to_string(kMain), "--button", "2"});
  EXPECT_TRUE(menuShows()) << "a right click on the list";
  Do({"click", std::to_string(kList), "--frame", std::to_string(kMain)});
  Do({"key", "Shift+F10"});
  EXPECT_TRUE(menuShows()) << "Shift+F10 on the list";
}

// Minimize hides the main window; the Window List (Ctrl+Esc) brings it back with its list.
TEST_F(EndToEnd, AMinimizedWindowComesBackFromTheWindowList) {
  StartOn(MakeArchive());
  Do({"click", "32772", "--frame", std::to_string(kMain)});  // the minimize button
  ASSERT_EQ(Pmctl({"wait", "--frame", std::to_string(kMain), "--timeout", "0"}).code, 1);
  Do({"key", "Ctrl+Esc"});
  Do({"wait", "--class", "WC_FRAME", "--text", "Window List", "--timeout", "10"});
  Do({"key", "Enter"});
  Do({"wait", "--frame", std::to_string(kMain), "--timeout", "10"});
  EXPECT_EQ(Lines().size(), 3u);
  EXPECT_EQ(Field(kList, "visible"), "true");
}

// Each command of the Help submenu opens its panel, and F1 in the find window its own.
TEST_F(EndToEnd, EveryHelpCommandAndF1InTheFindWindowOpenAPanel) {
  StartOn(MakeArchive());
  const auto shows = [&](const char* title) {
    return Pmctl({"wait", "--class", "Os2HelpPanel", "--text", title, "--timeout", "10"}).code == 0;
  };
  const auto closed = [&] {
    Do({"key", "Esc"});
    return Pmctl({"wait", "--class", "Os2HelpPanel", "--timeout", "0"}).code == 1;
  };
  const std::pair<int, const char*> commands[] = {{2074, "Index"},
                                                  {2075, "Contents"},
                                                  {2076, "Quillarn Help"},
                                                  {2077, "Quillarn Help"},
                                                  {2078, "Keys"}};
  for (const auto& [item, title] : commands) {
    Popup({2073, item});
    EXPECT_TRUE(shows(title)) << item;
    EXPECT_TRUE(closed()) << item;
  }
  Do({"key", "Ctrl+F"});
  Do({"wait", "--frame", std::to_string(kFind), "--timeout", "10"});
  Do({"key", "F1"});
  EXPECT_TRUE(shows("Finding members"));
  EXPECT_TRUE(closed());
  Do({"click", "2", "--frame", std::to_string(kFind)});
}

// Every accelerator whose command this program has, with what it shows.
TEST_F(EndToEnd, AcceleratorsReachTheirCommands) {
  StartOn(MakeArchive());
  const std::string main = std::to_string(kMain);
  const auto checked = [&](int id) { return Field(id, "checked"); };
  // The Sort submenu's check marks, read while it shows.
  const auto sortChecked = [&](int id) {
    Popup({2083});
    std::string mark = MenuItems(2083)[id]["checked"];
    Do({"key", "Esc"});
    Do({"key", "Esc"});
    return mark;
  };
  // The option boxes toggle from the settings' defaults and back.
  const std::string autoComments = checked(3013), lumora = checked(3012), extended = checked(3024);
  ASSERT_NE(autoComments, "<none>");
  struct Case {
    const char* key;
    std::function<bool()> effect;
    const char* undo;  // a key that closes or reverses it
  };
  const std::vector<Case> cases = {
      {"Alt+L", [&] { return StatusField2Becomes("3 selected, 137 bytes"); }, nullptr},
      {"Alt+e", [&] { return StatusField2Becomes("") && Selected() == "[]"; }, nullptr},
      {"Ctrl+/", [&] { return StatusField2Becomes("3 selected, 137 bytes"); }, nullptr},
      {"Ctrl+\\", [&] { return StatusField2Becomes("") && Selected() == "[]"; }, nullptr},
      {"Alt+M", [&] { return checked(3013) != autoComments; }, "Alt+m"},
      {"Ctrl+W", [&] { return checked(3012) != lumora; }, "Ctrl+w"},
      {"Alt+i", [&] { return checked(3024) != extended; }, "Alt+I"},
      {"Alt+Shift+D", [&] { return sortChecked(2086) == "true"; }, nullptr},
      {"Alt+Shift+e", [&] { return sortChecked(2093) == "true"; }, nullptr},
      {"Alt+Shift+N", [&] { return sortChecked(2084) == "true"; }, nullptr},
      {"Alt+Shift+o", [&] { return Names() == kArchiveOrder; }, nullptr},
      {"Alt+Shift+P", [&] { return sortChecked(2085) == "true"; }, nullptr},
      {"Alt+Shift+A", [&] { return sortChecked(2087) == "false"; }, "Alt+Shift+a"},
      // The window is hidden for a moment: the list keeps the focus for the next key.
      {"Ctrl+H", [&] { return Field(3007, "visible") == "false"; }, "Ctrl+h"},
      {"Ctrl+f",
       [&] {
         return Pmctl({"wait", "--frame", "3228", "--timeout", "0"}).code == 0;
       },
       "Esc"},
      {"Alt+T",
       [&] {
         return Pmctl({"wait", "--text", "Save Archive As", "--timeout", "0"}).code == 0;
       },
       "Esc"},
      {"Alt+n",
       [&] {
         return Pmctl({"wait", "--text", "New Archive", "--timeout", "0"}).code == 0;
       },
       "Esc"},
      {"Alt+O",
       [&] {
         return Pmctl({"wait", "--frame", "256", "--timeout", "0"}).code == 0;
       },
       "Esc"},
      {"Ctrl+D",
       [&] {
         return Pmctl({"wait", "--text", "Delete Archive File", "--timeout", "0"}).code == 0;
       },
       "Alt+N"},  // the question has no Cancel: Esc leaves it open
      {"Alt+H",
       [&] {
         return Pmctl({"wait", "--class", "Os2HelpPanel", "--timeout", "0"}).code == 0;
       },
       "Esc"},
  };
  for (const Case& c : cases) {
    Do({"key", c.key});
    bool seen = false;
    for (int tries = 0; tries < 200 && !(seen = c.effect()); ++tries)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_TRUE(seen) << c.key << Output();
    if (c.undo) Do({"key", c.undo});
    ASSERT_TRUE(Pmctl({"wait", "--frame", main, "--id", "3007", "--timeout", "10"}).code == 0)
        << "after " << c.key;
  }
  EXPECT_EQ(checked(3013), autoComments);
  EXPECT_EQ(checked(3012), lumora);
  EXPECT_EQ(checked(3024), extended);
  EXPECT_EQ(sortChecked(2087), "true");
}

TEST_F(EndToEnd, KeysOfDisabledCommandsChangeNothingAndF3Exits) {
  StartOn(MakeArchive());
  Do({"select", "3014", "1", "--frame", std::to_string(kMain)});
  ASSERT_TRUE(StatusField2Becomes("1 selected, 100 bytes"));
  const std::vector<std::string> before = VisibleFrames();
  for (const char* key : {"Alt+c", "Ctrl+M", "Alt+v", "Ctrl+Z", "Ctrl+R", "Alt+Shift+S"}) {
    Do({"key", key});
    EXPECT_EQ(VisibleFrames(), before) << key;
  }
  EXPECT_EQ(Selected(), "[1]");
  EXPECT_EQ(Names(), kArchiveOrder);
  Do({"key", "F3"});
  EXPECT_EQ(Exit(), 0) << Output();
}

TEST_F(EndToEnd, PrintAndSearchKeysOpenWhatTheirButtonsOpen) {
  StartOn(MakeArchive());
  Do({"select", "3014", "1", "--frame", std::to_string(kMain)});
  ASSERT_TRUE(StatusField2Becomes("1 selected, 100 bytes"));
  const std::vector<std::string> before = VisibleFrames();
  // The frames shown once the key or the click has opened something, closed again: a
  // message box (window 5) by Enter, a window by Esc.
  const auto opened = [&](const std::vector<std::string>& request) {
    Do(request);
    std::vector<std::string> now = VisibleFrames();
    for (int tries = 0; tries < 200 && now == before; ++tries) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      now = VisibleFrames();
    }
    for (int tries = 0; tries < 10; ++tries) {
      const std::vector<std::string> f = VisibleFrames();
      if (f == before) break;
      const bool box = std::find(f.begin(), f.end(), "5") != f.end();
      Do({"key", box ? "Enter" : "Esc"});
      EXPECT_TRUE(WaitUntil([&] { return VisibleFrames() != f; })) << "a key closed nothing";
    }
    EXPECT_EQ(VisibleFrames(), before) << request.back();
    return now;
  };
  const std::string main = std::to_string(kMain);
  for (const auto& [key, button] : {std::pair{"Alt+P", "3003"}, std::pair{"Alt+S", "3008"}}) {
    const std::vector<std::string> byKey = opened({"key", key});
    EXPECT_NE(byKey, before) << key;
    EXPECT_EQ(byKey, opened({"click", button, "--frame", main})) << key;
  }
  Do({"key", "F3"});
  EXPECT_EQ(Exit(), 0) << Output();
}

}  // namespace
