// The runtime's fifteen classes working together in frames loaded from one resource
// script: named event procedures from real input, controls bound by id and driven through
// the common properties, the kind each class gives of itself, worker threads ending as the
// owner's ThreadEnded, the runtime error box for misuse, and the background painting.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "data/classes/classes_ids.h"
#include "gui/app.h"
#include "gui/events.h"
#include "gui/frame.h"
#include "gui/image_list.h"
#include "gui/properties.h"
#include "gui/runtime_error.h"
#include "gui/thread.h"
#include "message_box_fixture.h"
#include "os2/pmtest.h"

namespace {

// The frames in the order of the classes' registration.
enum FrameIndex : size_t {
  Button,
  EntryField,
  Mle,
  ListBox,
  ComboBox,
  Static,
  SpinButton,
  Notebook,
  Slider,
  Gauge,
  Timer,
  PicButton,
  StatusBar,
  StatusField,
  XEntry,
  FrameCount
};

struct ClassFrame {
  const char* name;       // the frame's event name
  const char* className;  // the runtime class of its main control
  LONG templateId;
  const char* kind;  // the kind text the application binds the main control with
};

constexpr std::array<ClassFrame, FrameCount> kFrames = {{
    {"ButtonFrame", "GUIBUTTON", DLG_BUTTON, "Push Button"},
    {"EntryFieldFrame", "GUIENTRYFIELD", DLG_ENTRYFIELD, "Entry Field"},
    {"MleFrame", "GUIMLE", DLG_MLE, "Multi-Line Entry"},
    {"ListBoxFrame", "GUILISTBOX", DLG_LISTBOX, "Listbox"},
    {"ComboBoxFrame", "GUICOMBOBOX", DLG_COMBOBOX, "Combobox"},
    {"StaticFrame", "GUISTATIC", DLG_STATIC, "Static Text"},
    {"SpinButtonFrame", "GUISPINBUTTON", DLG_SPINBUTTON, "Spin Button"},
    {"NotebookFrame", "GUINOTEBOOK", DLG_NOTEBOOK, "Notebook"},
    {"SliderFrame", "GUISLIDER", DLG_SLIDER, "Horizontal Slider"},
    {"GaugeFrame", "GUIGAUGE", DLG_GAUGE, "Gauge"},
    {"TimerFrame", "GUITIMER", DLG_TIMER, "Timer control"},
    {"PicButtonFrame", "GUIPICBUTTON", DLG_PICBUTTON, "Picture Button"},
    {"StatusBarFrame", "GUISTATUSBAR", DLG_STATUSBAR, "Status Bar"},
    {"StatusFieldFrame", "GUISTATUSFIELD", DLG_STATUSFIELD, "Status Field"},
    {"XEntryFrame", "GUIXENTRYFLD", DLG_XENTRY, "Extended Entry"},
}};

// What the frames' event procedures did, in order, and what a test wants done on an event.
std::vector<std::string> ran;
std::function<void(const std::string&, GuiEvent&)> reaction;
std::atomic<LONG> closeAnswer{1};

std::vector<std::string> reports;
void Capture(const char*, const char* text) { reports.emplace_back(text); }

GuiWindowRef& Frame(size_t index) {
  static std::array<GuiWindowRef, FrameCount> frames;
  return frames[index];
}

// Every frame names its controls alike and has procedures for the events the tests cause.
std::unique_ptr<GuiFrameEvents> MakeEvents(size_t index) {
  const std::string frame = kFrames[index].name;
  auto events = std::make_unique<GuiFrameEvents>(Frame(index), frame);
  events->control(IDC_MAIN, "Main").control(IDC_SECOND, "Second").control(IDC_BAR, "Bar");
  // The multi-line entry's change has no default event word: the frame names it.
  if (index == Mle) events->notification(IDC_MAIN, MLN_CHANGE, "Change");
  for (const char* event : {".Create", ".Close", ".ThreadEnded", ".Main.Click", ".Main.Change",
                            ".Main.Select", ".Main.Tick", ".Second.Click"}) {
    const std::string name = frame + event;
    const bool isClose = std::string(event) == ".Close";
    events->on(name, [name, isClose](GuiEvent& e) {
      ran.push_back(name);
      if (reaction) reaction(name, e);
      return isClose ? closeAnswer.load() : 0;
    });
  }
  return events;
}

GuiFrameEvents& Events(size_t index) {
  static std::array<std::unique_ptr<GuiFrameEvents>, FrameCount> events;
  if (!events[index]) events[index] = MakeEvents(index);
  return *events[index];
}

template <size_t Index>
MRESULT FrameProc(HWND window, ULONG message, MPARAM first, MPARAM second) {
  return Events(Index).dispatch(window, message, first, second);
}

template <size_t... Index>
constexpr std::array<PFNWP, sizeof...(Index)> MakeProcs(std::index_sequence<Index...>) {
  return {&FrameProc<Index>...};
}
constexpr auto kProcs = MakeProcs(std::make_index_sequence<FrameCount>());

bool Ran(const std::string& name) { return std::ranges::find(ran, name) != ran.end(); }

GuiWindowRef& Load(size_t index) {
  GuiWindowRef& frame = Frame(index);
  GuiDefineFrame(frame, kFrames[index].templateId, "Dialog", kProcs[index], 0);
  EXPECT_EQ(GuiLoadWindow(frame, GuiDesktop()), 1) << kFrames[index].name;
  return frame;
}

// The main control of a frame; a status field is bound through its bar.
void BindMain(size_t index, GuiWindowRef& control) {
  if (index == StatusField) {
    GuiWindowRef bar;
    GuiControlFromId(Frame(index), bar, IDC_BAR, "Status Bar");
    GuiControlFromId(bar, control, IDC_MAIN, kFrames[index].kind);
  } else {
    GuiControlFromId(Frame(index), control, IDC_MAIN, kFrames[index].kind);
  }
}

HWND MainWindow(size_t index) {
  GuiWindowRef control;
  BindMain(index, control);
  return control.window;
}

// Runs the frame modally while another thread acts on it as a person would. Should the
// run not have ended after a while, that thread closes the frame, so a missing event fails
// the test instead of hanging it. The person's actions wait until every queue is idle, so
// after the run this thread keeps reading its queue until the person is done.
SHORT RunWhile(GuiWindowRef& frame, const std::function<void()>& act) {
  std::atomic<bool> over{false};
  std::atomic<bool> personDone{false};
  std::thread person([&] {
    if (act && Os2TestWait(ULONG(frame.id), 0, nullptr, nullptr, 10000) != NULLHANDLE) act();
    for (int waited = 0; !over; waited += 10) {
      DosSleep(10);
      if (waited >= 10000 && waited % 1000 == 0) {
        closeAnswer = 1;
        WinPostMsg(frame.window, WM_CLOSE, MPVOID, MPVOID);
      }
    }
    personDone = true;
    WinPostQueueMsg(GuiGetApp().messageQueue, WM_NULL, MPVOID, MPVOID);
  });
  const SHORT result = GuiProcessDialog(frame);
  over = true;
  const HAB hab = GuiGetApp().anchorBlock;
  QMSG message{};
  while (!personDone && WinGetMsg(hab, &message, 0, 0, 0)) WinDispatchMsg(hab, &message);
  person.join();
  return result;
}

// Dismisses the frame with the result when the named event runs.
void DismissOn(const std::string& eventName, GuiWindowRef& frame, SHORT result) {
  reaction = [eventName, &frame, result](const std::string& name, GuiEvent&) {
    if (name == eventName) GuiDismissDialog(frame, result);
  };
}

class RuntimeClassesTest : public ::testing::Test {
 protected:
  // Both suites share the one application of the process, started once.
  static void SetUpTestSuite() {
    static const bool started = [] {
      boxtest::UseHeadlessScreen();
      GuiAppInit("Quillarn", "Quillarn classes test");
      GuiAppStart(GuiGetApp());
      GuiRegisterClasses();
      return true;
    }();
    (void)started;
  }
  void SetUp() override {
    ran.clear();
    reports.clear();
    reaction = nullptr;
    closeAnswer = 1;
    GuiSetRuntimeErrorReporter(Capture);
  }
  void TearDown() override {
    reaction = nullptr;
    GuiSetRuntimeErrorReporter(Capture);
    for (size_t i = 0; i < FrameCount; ++i)
      if (Frame(i).window != 0) GuiDestroyWindow(Frame(i));
    EXPECT_TRUE(reports.empty()) << reports.front();
  }
};

TEST_F(RuntimeClassesTest, EveryFrameLoadsItsClassAndRunsCreate) {
  for (size_t i = 0; i < FrameCount; ++i) {
    SCOPED_TRACE(kFrames[i].name);
    GuiWindowRef& frame = Load(i);
    EXPECT_TRUE(Ran(std::string(kFrames[i].name) + ".Create"));
    GuiWindowRef described;
    GuiDescribeWindow(described, frame.window);
    EXPECT_EQ(described, frame);

    GuiWindowRef control;
    BindMain(i, control);
    ASSERT_NE(control.window, 0u);
    EXPECT_STREQ(control.kind, kFrames[i].kind);
    char className[32] = "";
    WinQueryClassName(control.window, sizeof className, className);
    EXPECT_STREQ(className, kFrames[i].className);
    EXPECT_GE(GuiDataIndex(control.window), 0) << "no runtime data";
    GuiDestroyWindow(frame);
  }
}

// The kind each class writes when a window is described (the nine extending classes
// answer their kind themselves; the status bar, field, timer and picture button take the
// common "Unknown").
TEST_F(RuntimeClassesTest, DescribedControlsGiveTheirClassKind) {
  struct Case {
    size_t frame;
    LONG id;
    const char* kind;
  };
  const Case cases[] = {
      {Button, IDC_MAIN, "Push Button"},   {Button, IDC_SECOND, "Checkbox"},
      {Button, IDC_THIRD, "Radio Button"}, {EntryField, IDC_MAIN, "Entry Field"},
      {Mle, IDC_MAIN, "Multi-Line Entry"}, {ListBox, IDC_MAIN, "Listbox"},
      {ComboBox, IDC_MAIN, "Combobox"},    {Static, IDC_MAIN, "Static Text"},
      {Static, IDC_SECOND, "Group Box"},   {SpinButton, IDC_MAIN, "Spin Button"},
      {Notebook, IDC_MAIN, "Notebook"},    {Slider, IDC_MAIN, "Horizontal Slider"},
      {Gauge, IDC_MAIN, "Gauge"},          {Timer, IDC_MAIN, "Unknown"},
      {PicButton, IDC_MAIN, "Unknown"},    {StatusBar, IDC_MAIN, "Unknown"},
      {StatusField, IDC_MAIN, "Unknown"},  {XEntry, IDC_MAIN, "Entry Field"},
  };
  for (size_t i = 0; i < FrameCount; ++i) Load(i);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(kFrames[c.frame].name) + " control " + std::to_string(c.id));
    const HWND control =
        c.id == IDC_MAIN ? MainWindow(c.frame) : WinWindowFromID(Frame(c.frame).client, c.id);
    ASSERT_NE(control, 0u);
    GuiWindowRef described;
    GuiDescribeWindow(described, control);
    EXPECT_STREQ(described.kind, c.kind);
    EXPECT_EQ(described.id, c.id);
    EXPECT_EQ(described.window, control);
    EXPECT_EQ(described.client, control);
    EXPECT_EQ(described.parent, WinQueryWindow(control, QW_PARENT));
    EXPECT_NE(described.procedure, nullptr);
  }
}

// How a class answers the text property after "Go!" was written to it.
enum class TextRule {
  Written,    // reads back what was written
  Nothing,    // a list box reads its selection: none
  Unchanged,  // a spin button ignores the write
  Scale,      // a slider's nine scale texts
};

TextRule TextRuleOf(size_t index) {
  switch (index) {
    case ListBox:
      return TextRule::Nothing;
    case SpinButton:
      return TextRule::Unchanged;
    case Slider:
      return TextRule::Scale;
    default:
      return TextRule::Written;
  }
}

// Properties 1 to 14 read and set on the main control of every class.
TEST_F(RuntimeClassesTest, CommonPropertiesOnEveryClass) {
  struct Case {
    USHORT property;
    SHORT value;    // written first
    LONG expected;  // then read with GuiGetPropertyLong
  };
  const Case cases[] = {
      {GUIPROP_ID, 77, 77},
      {GUIPROP_ID, IDC_MAIN, IDC_MAIN},
      {GUIPROP_X, -5, 65531},
      {GUIPROP_X, 4, 4},
      {GUIPROP_Y, 3, 3},
      {GUIPROP_WIDTH, 50, 50},
      {GUIPROP_HEIGHT, 20, 20},
      {GUIPROP_VISIBLE, 0, 0},
      {GUIPROP_VISIBLE, 1, 1},
      {GUIPROP_ENABLED, 0, 0},
      {GUIPROP_ENABLED, 1, 1},
      {GUIPROP_UPDATE, 1, 0},
      {8, 1, 0},
      {9, 1, 0},
  };
  const GuiImage wait = GuiImageLoad(GUIIMAGE_SYSPOINTER, SPTR_WAIT, 0);
  ASSERT_NE(GuiImageHandle(wait), 0u);
  for (size_t i = 0; i < FrameCount; ++i) {
    SCOPED_TRACE(kFrames[i].name);
    GuiWindowRef& elsewhere = Load(i == Gauge ? Static : Gauge);
    GuiWindowRef& frame = Load(i);
    WinShowWindow(frame.window, TRUE);
    GuiWindowRef control;
    BindMain(i, control);
    ASSERT_NE(control.window, 0u);

    EXPECT_EQ(GuiGetProperty(control, GUIPROP_ID), IDC_MAIN);
    for (const Case& c : cases) {
      GuiSetProperty(control, c.property, c.value);
      EXPECT_EQ(GuiGetPropertyLong(control, c.property), c.expected)
          << "property " << c.property << " := " << c.value;
    }
    EXPECT_EQ(GuiGetProperty(control, GUIPROP_X), 4);

    // Parent and owner: the frame, or the bar of a status field; re-parented to another
    // frame and back.
    GuiWindowRef parent, owner;
    GuiGetPropertyWindow(control, GUIPROP_PARENT, parent);
    GuiGetPropertyWindow(control, GUIPROP_OWNER, owner);
    if (i == StatusField) {
      EXPECT_EQ(parent.window, WinWindowFromID(frame.client, IDC_BAR));
      EXPECT_EQ(parent.id, IDC_BAR);
    } else {
      EXPECT_EQ(parent, frame);
      EXPECT_EQ(owner, frame);
      GuiSetPropertyWindow(control, GUIPROP_PARENT, elsewhere);
      GuiGetPropertyWindow(control, GUIPROP_PARENT, parent);
      EXPECT_EQ(parent, elsewhere);
      GuiSetPropertyWindow(control, GUIPROP_PARENT, frame);
      GuiGetPropertyWindow(control, GUIPROP_PARENT, parent);
      EXPECT_EQ(parent, frame);
    }

    // The mouse pointer: none at first, then a copy of the given image.
    EXPECT_EQ(GuiGetPropertyPointer(control, GUIPROP_POINTER), nullptr);
    GuiSetPropertyImage(control, GUIPROP_POINTER, wait);
    const auto* kept =
        static_cast<const GuiImage*>(GuiGetPropertyPointer(control, GUIPROP_POINTER));
    ASSERT_NE(kept, nullptr);
    EXPECT_NE(kept, &wait);
    EXPECT_EQ(GuiImageHandle(*kept), GuiImageHandle(wait));

    // The text.
    const GuiString before = GuiGetPropertyText(control, GUIPROP_TEXT);
    GuiSetPropertyText(control, GUIPROP_TEXT, GuiString("Go!"));
    const GuiString after = GuiGetPropertyText(control, GUIPROP_TEXT);
    switch (TextRuleOf(i)) {
      case TextRule::Written:
        EXPECT_STREQ(after.text(), "Go!");
        GuiSetPropertyText(control, GUIPROP_TEXT, GuiString());
        EXPECT_STREQ(GuiGetPropertyText(control, GUIPROP_TEXT).text(), "");
        break;
      case TextRule::Nothing:
        EXPECT_TRUE(after.isNothing());
        break;
      case TextRule::Unchanged:
        EXPECT_FALSE(after.isNothing());
        EXPECT_STREQ(after.text(), before.text());
        break;
      case TextRule::Scale:
        EXPECT_STREQ(before.text(), "1;;;;;6;;;9");
        EXPECT_STREQ(after.text(), "Go!;;;;;;;;");
        break;
    }
    GuiDestroyWindow(frame);
    GuiDestroyWindow(elsewhere);
  }
}

// Real input reaches the frames as named event procedures; each event ends the run.
TEST_F(RuntimeClassesTest, RealInputArrivesAsNamedEvents) {
  struct Case {
    size_t frame;
    const char* event;
    std::function<void(HWND frame)> prepare;  // on the frame's thread, before the run
    std::function<void(HWND control)> act;    // as a person, during the run
  };
  const auto click = [](HWND control) { Os2TestClick(control); };
  const auto type = [](HWND control) {
    Os2TestClick(control);
    Os2TestType("x");
  };
  const Case cases[] = {
      {Button, "ButtonFrame.Main.Click", nullptr, click},
      {Button, "ButtonFrame.Second.Click", nullptr,
       [](HWND) { Os2TestClick(WinWindowFromID(Frame(Button).client, IDC_SECOND)); }},
      {PicButton, "PicButtonFrame.Main.Click", nullptr, click},
      {EntryField, "EntryFieldFrame.Main.Change", nullptr, type},
      {Mle, "MleFrame.Main.Change", nullptr, type},
      {XEntry, "XEntryFrame.Main.Change", nullptr, type},
      // The driver's list selection takes only the standard class, so a click in the middle
      // of a full list picks an item.
      {ListBox, "ListBoxFrame.Main.Select",
       [](HWND) {
         for (int item = 0; item < 30; ++item)
           WinSendDlgItemMsg(Frame(ListBox).client, IDC_MAIN, LM_INSERTITEM, MPFROMSHORT(LIT_END),
                             MPFROMP(std::to_string(item).c_str()));
       },
       click},
      {Timer, "TimerFrame.Main.Tick",
       [](HWND) {
         GuiWindowRef timer;
         GuiControlFromId(Frame(Timer), timer, IDC_MAIN, "Timer control");
         GuiSetProperty(timer, GUIPROP_ENABLED, 1);
       },
       nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.event);
    ran.clear();
    GuiWindowRef& frame = Load(c.frame);
    const HWND control = MainWindow(c.frame);
    if (c.prepare) c.prepare(frame.window);
    DismissOn(c.event, frame, 7);
    EXPECT_EQ(RunWhile(frame,
                       [&] {
                         if (c.act) c.act(control);
                       }),
              7);
    EXPECT_TRUE(Ran(c.event));
    reaction = nullptr;
    GuiDestroyWindow(frame);
  }
}

TEST_F(RuntimeClassesTest, CloseQueryDecidesWhetherTheFrameCloses) {
  GuiWindowRef& frame = Load(Gauge);
  closeAnswer = 0;
  const SHORT result = RunWhile(frame, [&] {
    WinPostMsg(frame.window, WM_CLOSE, MPVOID, MPVOID);
    Os2TestIdle(5000);
    closeAnswer = 1;
    WinPostMsg(frame.window, WM_CLOSE, MPVOID, MPVOID);
  });
  EXPECT_EQ(result, 0);
  EXPECT_EQ(std::ranges::count(ran, std::string("GaugeFrame.Close")), 2);
}

// The worker of a kind of thread, held in its global handle like the application's.
GuiThreadHandle Worker;
std::atomic<bool> workerMayEnd{false};

void WorkerReturns() {
  while (!workerMayEnd) DosSleep(1);
}
void WorkerExitsWithFive() {
  while (!workerMayEnd) DosSleep(1);
  GuiExitThread(Worker, 5);
}

// A click starts the worker; its end arrives as ThreadEnded with its handle and result,
// and the run ends with 100 + the result when the handle is the worker's.
TEST_F(RuntimeClassesTest, WorkerStartedFromAnEventEndsAsThreadEnded) {
  struct Case {
    void (*procedure)();
    LONG result;
  };
  for (Case c : {Case{WorkerReturns, 0}, Case{WorkerExitsWithFive, 5}}) {
    SCOPED_TRACE(c.result);
    ran.clear();
    workerMayEnd = false;
    GuiWindowRef& frame = Load(Button);
    reaction = [&frame, &c](const std::string& name, GuiEvent& event) {
      if (name == "ButtonFrame.Main.Click") {
        Worker = GuiThreadStart(c.procedure, 0, frame);
        workerMayEnd = true;
      } else if (name == "ButtonFrame.ThreadEnded") {
        const bool mine = GuiThreadHandleEqual(event.thread, Worker);
        GuiDismissDialog(frame, SHORT(mine ? 100 + event.threadResult : 1));
      }
    };
    EXPECT_EQ(RunWhile(frame, [] { Os2TestClick(MainWindow(Button)); }), 100 + c.result);
    EXPECT_EQ(ran, (std::vector<std::string>{"ButtonFrame.Create", "ButtonFrame.Main.Click",
                                             "ButtonFrame.ThreadEnded"}));
    EXPECT_FALSE(GuiThreadAlive(Worker.record()));
    Worker = GuiNoThread();
    reaction = nullptr;
    GuiDestroyWindow(frame);
  }
}

// Presses OK on the next runtime error box and keeps its text.
class BoxPresser {
 public:
  BoxPresser()
      : thread_([this] {
          const boxtest::ShownBox box = boxtest::WaitForBox(0, "Runtime Error");
          text_ = box.text;
          if (box.frame != NULLHANDLE) boxtest::Press(box, "OK");
        }) {}
  ~BoxPresser() { Text(); }
  BoxPresser(const BoxPresser&) = delete;
  BoxPresser& operator=(const BoxPresser&) = delete;
  const std::string& Text() {
    if (thread_.joinable()) thread_.join();
    return text_;
  }

 private:
  std::string text_;
  std::thread thread_;
};

class RuntimeErrorBoxInFrames : public RuntimeClassesTest {
 protected:
  void SetUp() override {
    RuntimeClassesTest::SetUp();
    GuiSetRuntimeErrorReporter(nullptr);  // the real box
  }
};

TEST_F(RuntimeErrorBoxInFrames, StatementOnAFrameWithoutWindow) {
  const char* text = "ErrCode: 00000004\nSubCode: 00000000 \nCause: Window not created.";
  struct Case {
    const char* name;
    std::function<LONG(GuiWindowRef& frame)> statement;
  };
  const Case cases[] = {
      {"DestroyedTwice", [](GuiWindowRef& frame) { return GuiDestroyWindow(frame); }},
      {"BindingOnTheDestroyedFrame",
       [](GuiWindowRef& frame) {
         GuiWindowRef control;
         GuiControlFromId(frame, control, IDC_MAIN, "Push Button");
         return LONG(control.window);
       }},
      {"PropertyOfTheDestroyedFrame",
       [](GuiWindowRef& frame) { return LONG(GuiGetProperty(frame, GUIPROP_VISIBLE)); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GuiWindowRef& frame = Load(Button);
    ASSERT_EQ(GuiDestroyWindow(frame), 1);
    EXPECT_EQ(frame.window, 0u);
    EXPECT_EQ(frame.client, 0u);
    BoxPresser presser;
    EXPECT_EQ(c.statement(frame), 0);
    EXPECT_EQ(presser.Text(), text);
  }
}

// An event that causes itself again: five run nested, the sixth is refused with the
// notification's first parameter as sub code, and the depth is whole again afterwards.
TEST_F(RuntimeErrorBoxInFrames, SixNestedEvents) {
  GuiWindowRef& frame = Load(EntryField);
  int runs = 0;
  reaction = [&](const std::string& name, GuiEvent& event) {
    if (name != "EntryFieldFrame.Main.Change") return;
    ++runs;
    WinSendMsg(frame.window, WM_CONTROL, event.first, event.second);
  };
  BoxPresser presser;
  WinSendMsg(frame.window, WM_CONTROL, MPFROM2SHORT(IDC_MAIN, EN_CHANGE), MPVOID);
  EXPECT_EQ(presser.Text(), "ErrCode: 00000005\nSubCode: 0004000A \nCause: Recursive event loop.");
  EXPECT_EQ(runs, GUI_MAX_EVENT_DEPTH);
  EXPECT_EQ(GuiEventDepth.load(), 0);

  runs = 0;
  reaction = [&](const std::string&, GuiEvent&) { ++runs; };
  WinSendMsg(frame.window, WM_CONTROL, MPFROM2SHORT(IDC_MAIN, EN_CHANGE), MPVOID);
  EXPECT_EQ(runs, 1);
}

// A click starts the worker and then tries to start it again on the same handle: the box,
// the second start answers 0, and the one worker still ends as ThreadEnded.
TEST_F(RuntimeErrorBoxInFrames, ThreadStartedTwice) {
  workerMayEnd = false;
  GuiWindowRef& frame = Load(Button);
  LONG again = -1;
  reaction = [&](const std::string& name, GuiEvent& event) {
    if (name == "ButtonFrame.Main.Click") {
      Worker = GuiThreadStart(WorkerReturns, 0, frame);
      again = GuiThreadCreate(Worker, WorkerReturns, 0, frame.client);
    } else if (name == "ButtonFrame.ThreadEnded") {
      GuiDismissDialog(frame, SHORT(GuiThreadHandleEqual(event.thread, Worker) ? 9 : 1));
    }
  };
  {
    BoxPresser presser;
    WinSendMsg(frame.window, WM_COMMAND, MPFROMSHORT(IDC_MAIN), MPVOID);
    EXPECT_EQ(presser.Text(),
              "ErrCode: 00000006\nSubCode: 00000000 \nCause: Thread already started.");
  }
  EXPECT_EQ(again, 0);
  workerMayEnd = true;
  EXPECT_EQ(RunWhile(frame, nullptr), 9);
  Worker = GuiNoThread();
}

// The background fill: the window's own or inherited colour, else the dialog background;
// the presentation space is left in RGB.
TEST_F(RuntimeClassesTest, PaintBackgroundFillsWithThePresentationColour) {
  GuiWindowRef& coloured = Load(Button);
  GuiWindowRef& plain = Load(Gauge);
  WinShowWindow(coloured.window, TRUE);
  WinShowWindow(plain.window, TRUE);
  const LONG dialog = WinQuerySysColor(HWND_DESKTOP, SYSCLR_DIALOGBACKGROUND, 0);
  struct Case {
    const char* name;
    HWND window;
    LONG expected;
  };
  const Case cases[] = {
      {"own colour", coloured.window, BUTTON_FRAME_BACKGROUND},
      {"inherited colour", WinWindowFromID(coloured.client, IDC_SECOND), BUTTON_FRAME_BACKGROUND},
      {"no colour", plain.window, dialog},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NE(c.window, 0u);
    const HPS hps = WinGetPS(c.window);
    GuiPaintBackground(c.window, hps);
    RECTL all{};
    WinQueryWindowRect(c.window, &all);
    for (POINTL at :
         {POINTL{0, 0}, POINTL{all.xRight / 2, all.yTop / 2}, POINTL{all.xRight - 1, all.yTop - 1}})
      EXPECT_EQ(GpiQueryPel(hps, &at), c.expected) << at.x << "," << at.y;
    EXPECT_EQ(GpiQueryColorIndex(hps, 0, c.expected), c.expected) << "RGB mode";
    WinReleasePS(hps);
  }
}

}  // namespace
