// Every window that the main window opens, left as a user leaves it (Cancel, Escape, its
// close), gives the main window back as it was: each of its buttons and each item of its
// pop-up menu enabled or disabled as before. The built program on an archive made by the
// real Zip, driven through pmctl.
#include <map>
#include <string>

#include "update_session.h"

using namespace quillarn_test;

namespace {

constexpr int kMain = 3000, kList = 3014, kFileDialog = 256;
// The ids of the pop-up menu's items (and of its submenus).
constexpr int kFirstMenuItem = 2050, kLastMenuItem = 2093;
constexpr int kCloseCommand = 0x8004;  // SC_CLOSE, the item of a frame's close button

// How a window offers to be closed besides Cancel and Escape.
enum class Close { None, SystemMenu, CloseButton };

struct Window {
  const char* name;
  std::vector<std::string> open;  // the pmctl command that opens it
  int frame;
  int cancel;  // the button that leaves it without doing anything; 0: none
  Close close;
  int ready = 0;  // a control enabled once the window's own first run has ended; 0: none
};

// Every window the main window opens on an open archive with a selected member.
const Window kWindows[] = {
    {"Extract", {"click", "3001", "--frame", "3000"}, 3032, 2, Close::None},
    {"Add", {"click", "3018", "--frame", "3000"}, 3094, 2, Close::SystemMenu},
    {"Delete", {"click", "3017", "--frame", "3000"}, 3121, 2, Close::None},
    {"Comments", {"click", "3004", "--frame", "3000"}, kCommentViewer, 3053, Close::None},
    {"Print", {"click", "3003", "--frame", "3000"}, 3080, 2, Close::None},
    {"Search", {"click", "3008", "--frame", "3000"}, 3130, 2, Close::None},
    // CheckOut tests the archive as it opens; Exit during the test stops it and stays.
    {"CheckOut", {"click", "3027", "--frame", "3000"}, 3176, 1, Close::None, 3187},
    {"Settings", {"click", "3009", "--frame", "3000"}, 3142, 0, Close::CloseButton},
    {"Product information", {"click", "3006", "--frame", "3000"}, 3056, 3053, Close::SystemMenu},
    {"Self-extractor", {"key", "Ctrl+Z"}, 3247, 2, Close::SystemMenu},
    {"Save As", {"click", "3016", "--frame", "3000"}, kFileDialog, 2, Close::SystemMenu},
    {"New", {"click", "3019", "--frame", "3000"}, kFileDialog, 2, Close::SystemMenu},
};

enum class Way { Cancel, Escape, Close };
const char* NameOf(Way way) {
  return way == Way::Cancel ? "Cancel" : way == Way::Escape ? "Escape" : "close";
}

using States = std::map<std::string, std::string>;  // "button 3017": "true"

class LeaveEndToEnd : public UpdateSession {
 protected:
  // The enabled state of every button of the main window and of every item of its pop-up
  // menu, with the main window's own.
  States MainStates() {
    States out;
    std::string mainHwnd;
    const Result listed = Pmctl({"windows", "--menus"});
    std::vector<Fields> all;
    std::istringstream lines(listed.out);
    for (std::string line; std::getline(lines, line);)
      if (auto fields = pmctl_test::JsonReader(line).Object()) all.push_back(*fields);
    for (const Fields& w : all)
      if (w.at("class") == "WC_FRAME" && w.at("id") == std::to_string(kMain)) {
        mainHwnd = w.at("hwnd");
        out["main window"] = w.at("enabled") + (w.at("visible") == "true" ? "" : " hidden");
      }
    for (const Fields& w : all) {
      if (w.at("class") == "GUIBUTTON" && w.at("parent") == mainHwnd)
        out["button " + w.at("id")] = w.at("enabled");
      if (w.at("class") != "WC_MENU" || !w.count("menuitems")) continue;
      for (const std::string& raw :
           pmctl_test::JsonReader(w.at("menuitems")).Elements().value_or(std::vector<std::string>{})) {
        const Fields item = pmctl_test::JsonReader(raw).Object().value_or(Fields{});
        if (!item.count("id")) continue;
        const int id = std::stoi(item.at("id"));
        if (id >= kFirstMenuItem && id <= kLastMenuItem) out["item " + item.at("id")] = item.at("enabled");
      }
    }
    return out;
  }

  static std::string Differences(const States& before, const States& after) {
    std::string out;
    for (const auto& [key, value] : before) {
      const auto it = after.find(key);
      const std::string now = it == after.end() ? "<none>" : it->second;
      if (now != value) out += key + ": " + value + " -> " + now + "\n";
    }
    return out;
  }

  void Leave(const Window& w, Way way) {
    switch (way) {
      case Way::Cancel:
        Do({"click", std::to_string(w.cancel), "--frame", std::to_string(w.frame)});
        break;
      case Way::Escape:
        Do({"key", "Esc"});
        break;
      case Way::Close:
        if (w.close == Close::CloseButton)
          Do({"menu", std::to_string(kCloseCommand)});
        else
          Do({"key", "Alt+F4"});  // the system menu's Close
        break;
    }
  }
};

TEST_F(LeaveEndToEnd, EveryWindowLeftByCancelEscapeOrItsCloseGivesTheMainWindowBackAsItWas) {
  WriteFilePrinterProfile();
  // With a comment and a selected member, every command is offered.
  Start({DrivePath(ZipWithComment("pack.zip", {"one.txt", "two.txt"}, "The comment"))});
  CloseCommentViewer();
  ASSERT_TRUE(TextBecomes(kMain, 3020, "(28 bytes in 2 files/dirs)", 30)) << Output();
  Do({"select", std::to_string(kList), "0", "--frame", std::to_string(kMain)});
  ASSERT_TRUE(TextBecomes(kMain, 3031, "1 selected, 14 bytes", 10)) << Field(kMain, 3031, "text");
  const States before = MainStates();
  // Every command is offered: the test sees a command that stays disabled.
  for (const char* key : {"button 3017", "button 3004", "item 2055", "item 2063", "item 2089"})
    ASSERT_EQ(before.at(key), "true") << key;

  for (const Window& w : kWindows) {
    for (Way way : {Way::Cancel, Way::Escape, Way::Close}) {
      if ((way == Way::Cancel && w.cancel == 0) || (way == Way::Close && w.close == Close::None))
        continue;
      SCOPED_TRACE(std::string(w.name) + " left by " + NameOf(way));
      Do(w.open);
      ASSERT_TRUE(Shows(w.frame, 20)) << Output();
      if (w.ready) {
        ASSERT_TRUE(WaitUntil([&] { return Field(w.frame, w.ready, "enabled") == "true"; }));
      }
      Leave(w, way);
      ASSERT_TRUE(Gone(w.frame)) << "the window stays";
      States after;
      const bool back = WaitUntil([&] { return (after = MainStates()) == before; }, 10);
      EXPECT_TRUE(back) << Differences(before, after);
    }
  }
  EXPECT_EQ(Field(kMain, kList, "selected"), "[0]");
}

}  // namespace
