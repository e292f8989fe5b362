// pmctl drives every standard control of the demonstration's controls dialog in a process
// of its own: buttons, typed text, lists of both selection styles, a drop-down list, a
// spin button, a slider, notebook pages, a pop-up menu and accelerators. Each test reads
// the effect from the dialog's status text and the controls' own state in the window list.
#include "demo_session.h"
#include "pmdemo_ids.h"

using namespace pmctl_test;

namespace {

const std::string kFrame = std::to_string(DLG_CONTROLS);

class ControlsTest : public DemoSession {
 protected:
  void SetUp() override {
    DemoSession::SetUp();
    StartDemo();
    Result r = Pmctl({"wait", "--frame", kFrame, "--id", "0", "--timeout", "20"});
    ASSERT_EQ(r.code, 0) << r.err << DemoErrors();
  }

  // A pmctl command that must succeed.
  void Do(std::vector<std::string> args) {
    Result r = Pmctl(args);
    ASSERT_EQ(r.code, 0) << args[0] << ": " << r.err << DemoErrors();
  }
  void Click(int id) { Do({"click", std::to_string(id), "--frame", kFrame}); }
  void Key(const std::string& key) { Do({"key", key}); }
  // Selects the items; answers the list's selection as the command prints it.
  std::string Select(int id, const std::vector<std::string>& indexes) {
    std::vector<std::string> args = {"select", std::to_string(id)};
    args.insert(args.end(), indexes.begin(), indexes.end());
    args.insert(args.end(), {"--frame", kFrame});
    Result r = Pmctl(args);
    EXPECT_EQ(r.code, 0) << r.err << DemoErrors();
    return r.out;
  }

  // Waits until the controls dialog's status reads text; on failure says what it reads.
  ::testing::AssertionResult Status(const std::string& text) {
    Result r = Pmctl({"wait", "--frame", kFrame, "--id", std::to_string(ID_CTL_STATUS), "--text",
                      text, "--timeout", "10"});
    if (r.code == 0) return ::testing::AssertionSuccess();
    auto item = DialogItem(ID_CTL_STATUS);
    return ::testing::AssertionFailure()
           << "status is \"" << (item ? (*item)["text"] : "<none>") << "\", not \"" << text << "\"";
  }

  std::string Field(int id, const std::string& name) {
    auto item = DialogItem(id);
    return item ? (*item)[name] : "<no window " + std::to_string(id) + ">";
  }
};

TEST_F(ControlsTest, ButtonsAndCheckStates) {
  Click(ID_PUSH);
  EXPECT_TRUE(Status("push=1"));
  Click(ID_PUSH);
  EXPECT_TRUE(Status("push=2"));

  EXPECT_EQ(Field(ID_CHECK, "checked"), "0");
  Click(ID_CHECK);
  EXPECT_TRUE(Status("check=1"));
  EXPECT_EQ(Field(ID_CHECK, "checked"), "1");
  Key("Space");  // the focus stayed on the check box
  EXPECT_TRUE(Status("check=0"));
  EXPECT_EQ(Field(ID_CHECK, "checked"), "0");

  // One radio button of the group at a time, by click and by arrow key.
  Click(ID_RADIO3);
  EXPECT_TRUE(Status("radio=3"));
  Key("Up");
  EXPECT_TRUE(Status("radio=2"));
  EXPECT_EQ(Field(ID_RADIO1, "checked"), "0");
  EXPECT_EQ(Field(ID_RADIO2, "checked"), "1");
  EXPECT_EQ(Field(ID_RADIO3, "checked"), "0");
}

TEST_F(ControlsTest, TypedTextInTheEntryFieldAndTheMultiLineEntryField) {
  Click(ID_ENTRY);
  Do({"type", "hello"});
  EXPECT_TRUE(Status("entry=hello"));
  Key("Backspace");
  EXPECT_TRUE(Status("entry=hell"));
  EXPECT_EQ(Field(ID_ENTRY, "text"), "hell");

  // Enter makes a new line in the multi-line field instead of pressing a button.
  Click(ID_MLE);
  Do({"type", "ab\ncd"});
  EXPECT_TRUE(Status("mle=2 lines"));
  const std::string text = Field(ID_MLE, "text");
  EXPECT_TRUE(text == "ab\ncd" || text == "ab\r\ncd") << text;
  EXPECT_EQ(Field(ID_ENTRY, "text"), "hell");
}

TEST_F(ControlsTest, ListSelectionInBothSelectionStyles) {
  struct Case {
    int id;
    std::vector<std::string> indexes;
    std::string status;
    std::string selected;
  };
  const Case cases[] = {
      {ID_MULTI, {"0", "2"}, "multi=0,2", "[0,2]"},
      {ID_MULTI, {"1", "5", "0"}, "multi=0,1,5", "[0,1,5]"},  // down the list and back
      {ID_MULTI, {"5"}, "multi=5", "[5]"},  // scrolled into view to be clicked
      {ID_EXTENDED, {"1", "3", "4"}, "extended=1,3,4", "[1,3,4]"},
      {ID_EXTENDED, {"5", "0"}, "extended=0,5", "[0,5]"},  // scrolled down, then back up
      {ID_EXTENDED, {"2"}, "extended=2", "[2]"},  // a plain click starts a new selection
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Select(c.id, c.indexes), c.selected + "\n");
    EXPECT_TRUE(Status(c.status));
    EXPECT_EQ(Field(c.id, "selected"), c.selected) << c.status;
  }
  // Shift with an arrow widens an extended selection from its anchor.
  Key("Shift+Down");
  EXPECT_TRUE(Status("extended=2,3"));
  EXPECT_EQ(Field(ID_MULTI, "selected"), "[5]") << "the other list keeps its selection";
}

TEST_F(ControlsTest, DropDownListChoice) {
  EXPECT_EQ(Field(ID_COMBO, "text"), "Normal");
  EXPECT_EQ(Select(ID_COMBO, {"2"}), "[2]\n");
  EXPECT_TRUE(Status("combo=Best"));
  EXPECT_EQ(Field(ID_COMBO, "text"), "Best");
  EXPECT_EQ(Field(ID_COMBO, "selected"), "[2]");
  EXPECT_EQ(Field(ID_COMBO, "items"), R"(["Fast","Normal","Best"])");
  EXPECT_EQ(Pmctl({"select", std::to_string(ID_COMBO), "0", "1", "--frame", kFrame}).code, 1)
      << "a drop-down list takes one choice";
  EXPECT_EQ(Field(ID_COMBO, "text"), "Best");
}

TEST_F(ControlsTest, SpinValuesStepAndWrapAtTheLimits) {
  EXPECT_EQ(Field(ID_SPIN, "text"), "5");
  Click(ID_SPIN);
  Key("Up");
  Key("Up");
  EXPECT_TRUE(Status("spin=7"));
  Key("Down");
  EXPECT_TRUE(Status("spin=6"));
  for (int i = 0; i < 6; ++i) Key("Down");
  EXPECT_TRUE(Status("spin=0"));
  Key("Down");
  EXPECT_TRUE(Status("spin=20"));
  EXPECT_EQ(Field(ID_SPIN, "text"), "20");
}

TEST_F(ControlsTest, SliderPositionByClickAndKeys) {
  Click(ID_SLIDER);  // in the shaft beyond the arm: one step towards the click
  EXPECT_TRUE(Status("slider=1"));
  Key("End");
  EXPECT_TRUE(Status("slider=6"));
  Key("Left");
  EXPECT_TRUE(Status("slider=5"));
  Key("Home");
  EXPECT_TRUE(Status("slider=0"));
}

TEST_F(ControlsTest, NotebookPagesTurnByKeys) {
  EXPECT_EQ(Field(ID_PAGE_CHECK, "visible"), "true");
  EXPECT_EQ(Field(ID_PAGE_ENTRY, "visible"), "false");
  Click(ID_PAGE_CHECK);  // the focus on the first page
  EXPECT_EQ(Field(ID_PAGE_CHECK, "checked"), "1");

  Key("Alt+PageDown");
  EXPECT_TRUE(Status("page=2"));
  EXPECT_EQ(Field(ID_PAGE_CHECK, "visible"), "false");
  EXPECT_EQ(Field(ID_PAGE_ENTRY, "visible"), "true");
  Key("Alt+PageDown");
  EXPECT_TRUE(Status("page=3"));
  EXPECT_EQ(Field(ID_PAGE_TEXT, "visible"), "true");
  Key("Alt+PageDown");  // no page after the last
  Key("Alt+PageUp");
  EXPECT_TRUE(Status("page=2"));

  // The second page's entry field takes typed text; the first page kept its check.
  Click(ID_PAGE_ENTRY);
  Do({"type", "zip"});
  EXPECT_EQ(Field(ID_PAGE_ENTRY, "text"), "zip");
  Key("Alt+PageUp");
  EXPECT_TRUE(Status("page=1"));
  EXPECT_EQ(Field(ID_PAGE_CHECK, "checked"), "1");
}

TEST_F(ControlsTest, PopupMenuCommands) {
  const std::string popup = std::to_string(ID_POPUP);
  const auto open = [&] {
    Click(ID_MENU_BUTTON);
    Do({"wait", "--id", popup, "--class", "WC_MENU", "--timeout", "10"});
  };
  const auto popupShowing = [&] {
    return Pmctl({"wait", "--id", popup, "--class", "WC_MENU", "--timeout", "0"}).code == 0;
  };
  open();
  Key("p");  // the mnemonic of "~Paste"
  EXPECT_TRUE(Status("menu=502"));
  EXPECT_FALSE(popupShowing());

  open();
  Key("Enter");  // the first item starts selected
  EXPECT_TRUE(Status("menu=501"));

  open();
  Key("Down");
  Key("Down");  // past the separator
  Key("Enter");
  EXPECT_TRUE(Status("menu=503"));

  // Esc closes the menu with nothing chosen and never reaches the dialog.
  open();
  Key("Esc");
  EXPECT_FALSE(popupShowing());
  EXPECT_TRUE(Status("menu=503"));
}

TEST_F(ControlsTest, AcceleratorsBeforeTheFocusWindowsKeys) {
  Click(ID_PUSH);  // the controls dialog becomes active
  EXPECT_TRUE(Status("push=1"));
  Key("Ctrl+Shift+S");
  EXPECT_TRUE(Status("accel=601"));
  Key("F7");
  EXPECT_TRUE(Status("accel=602"));

  // In the entry field the accelerator's key is a command, not a typed character.
  Click(ID_ENTRY);
  Key("Ctrl+Shift+S");
  EXPECT_TRUE(Status("accel=601"));
  EXPECT_EQ(Field(ID_ENTRY, "text"), "");

  // The first dialog has no accelerators: the same key does nothing there.
  Do({"click", "201", "--frame", "200"});
  Key("Ctrl+Shift+S");
  Key("F7");
  EXPECT_TRUE(Status("accel=601"));
}

}  // namespace
