// What the drag-and-drop tests of the main list share: the main window's template 3000
// with ListZipM subclassed by ListZipMDragProc over a private D: drive, the events the
// stand-ins of the extraction and the add record, and a pump of the main queue.
#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/globals.h"
#include "app/language_library.h"
#include "app/utilities.h"
#include "gui/app.h"
#include "gui/events.h"
#include "gui/frame.h"
#include "gui/list.h"
#include "gui/thread.h"
#include "mainwindow/main_drag.h"
#include "os2.h"
#include "os2/host.h"
#include "testsupport/temp_home.h"

namespace dragtest {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

constexpr USHORT ListId = 3014;

inline std::mutex g_mutex;
inline std::vector<std::string> g_events;

inline void Note(const std::string& event) {
  std::lock_guard lock(g_mutex);
  g_events.push_back(event);
}

inline std::vector<std::string> Events() {
  std::lock_guard lock(g_mutex);
  return g_events;
}

inline bool HasEvent(const std::string& event) {
  for (const std::string& e : Events())
    if (e == event) return true;
  return false;
}

inline std::string ReadFile(const std::string& hostPath) {
  std::ifstream in(hostPath, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

inline std::string HostOf(const GuiString& os2Name) {
  std::string host;
  Os2HostPath(os2Name.text(), host, true);
  return host;
}

// Where the main window's procedure of the test hands thread ends; null: they are taken
// and let go.
inline void (*g_threadEnded)(const GuiThreadHandle& handle, LONG result) = nullptr;

// The main window's procedure of the test.
inline MRESULT EXPENTRY TestMainProc(HWND window, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_GUITHREADENDED) {
    const GuiThreadHandle handle = GuiThreadHandleFrom(static_cast<GuiThread*>(PVOIDFROMMP(mp1)));
    if (g_threadEnded) g_threadEnded(handle, LONG(LONGFROMMP(mp2)));
    return 0;
  }
  return GuiDefFrameProc(WinDefDlgProc, window, msg, mp1, mp2);
}

// Stands in for the extraction: records the member list and the folder it was handed,
// then reports its end to the list as the thread-end dispatch does.
inline LONG g_extractionResult = 0;
inline void RecordingExtraction() {
  Note("extract:" + ReadFile(HostOf(DragListFile)) + "|" + DragTargetDirectory.text() + "|" +
       HostOf(FullPath("x")));
  WinPostMsg(WinWindowFromID(MainFrame.client ? MainFrame.client : MainFrame.window, ListId),
             WM_RENDERDONE, MPFROMLONG(g_extractionResult), 0);
}

// Stands in for the add: records the request lines it was handed.
inline void RecordingAdd() { Note("add:" + ReadFile(HostOf(DragListFile))); }

// Runs the main queue until the condition holds.
template <typename Condition>
bool Pump(Condition condition, std::chrono::milliseconds limit = 20s) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  QMSG qmsg;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    while (WinPeekMsg(GuiGetApp().anchorBlock, &qmsg, 0, 0, 0, PM_REMOVE))
      WinDispatchMsg(GuiGetApp().anchorBlock, &qmsg);
    std::this_thread::sleep_for(2ms);
  }
  return true;
}

// The runtime on the memory screen; a test of another screen names its own in its
// SetUpTestSuite and starts the runtime the same way.
class DragTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_TRUE(PrepareRoot());
    ::setenv("PM_SCREEN", "headless", 1);
    StartRuntime();
  }
  static void TearDownTestSuite() {
    GuiDestroyWindow(MainFrame);
    folder_.reset();
  }

  // A fresh /tmp/quillarn-drag-XXXXXX as the D: drive, with HOME and the work directory.
  static bool PrepareRoot() {
    folder_.emplace("quillarn-drag");
    root_ = folder_->path();
    fs::create_directories(root_ + "/home");
    fs::create_directories(root_ + "/work/WorkDir");
    testsupport::SetHome(root_ + "/home", "D:=" + root_);
    return true;
  }
  static void StartRuntime() {
    GuiAppInit("Quillarn", "Vel Quillarn(TM)");
    GuiAppStart(GuiGetApp());
    GuiRegisterClasses();
  }

  void SetUp() override {
    AssignProgramDefaults();
    std::string bin;
    ASSERT_TRUE(Os2PathFromHost(QUILLARN_BIN_DIR, bin));
    ProgramDirectory = (bin + "\\").c_str();
    ASSERT_TRUE(LoadLanguageLibrary());
    WorkDirectory = "D:\\work\\WorkDir";
    DragListFile = "D:\\work\\WorkDir\\~DrgList.tmp";
    StartDirectory = "D:\\";
    std::string unzip;
    ASSERT_TRUE(Os2PathFromHost("/usr/bin/unzip", unzip));
    CommittedSettings.UnZipProgram = unzip.c_str();
    MainPopupMenu = NULLHANDLE;
    std::ofstream(root_ + "/a.zip") << "PK";
    CurrentArchive = "D:\\a.zip";
    DragExtractionThread = RecordingExtraction;
    DragAddThread = RecordingAdd;
    // The progress window is not what these tests look at.
    DragProgressThread = nullptr;
    g_extractionResult = 0;
    {
      std::lock_guard lock(g_mutex);
      g_events.clear();
    }
    if (MainFrame.window == 0) {
      GuiDefineFrame(MainFrame, 3000, "Dialog", TestMainProc, 0);
      ASSERT_EQ(GuiLoadWindow(MainFrame, GuiDesktopWindow), 1);
      list_ = WinWindowFromID(MainFrame.client ? MainFrame.client : MainFrame.window, ListId);
      ASSERT_NE(list_, NULLHANDLE);
      ListZipMPreviousProc = WinSubclassWindow(list_, ListZipMDragProc);
      WinShowWindow(MainFrame.window, TRUE);
    }
    Fill({"a.txt", "-dash.txt", "dir/\"q\".txt", "../up.txt", "e.txt"});
  }

  // Main-list lines: 28 columns of size, date and time, then the member.
  void Fill(const std::vector<std::string>& members) {
    GuiWindowRef list;
    GuiControlFromId(MainFrame, list, ListId, "Listbox");
    GuiListClear(list);
    for (const std::string& m : members)
      GuiListInsert(list, LIT_END, ("      123  01-02-2024 10:00 " + m).c_str());
  }
  void Select(const std::vector<LONG>& indexes) {
    GuiWindowRef list;
    GuiControlFromId(MainFrame, list, ListId, "Listbox");
    for (LONG i = 0; i < 5; ++i) GuiListSelect(list, i, 0);
    for (LONG i : indexes) GuiListSelect(list, i, 1);
  }

  // The y (list window coordinates) of the middle of a line.
  LONG LineY(LONG index) {
    FONTMETRICS metrics{};
    HPS ps = WinGetPS(list_);
    GpiQueryFontMetrics(ps, sizeof metrics, &metrics);
    WinReleasePS(ps);
    RECTL r{};
    WinQueryWindowRect(list_, &r);
    return r.yTop - metrics.lMaxBaselineExt * index - metrics.lMaxBaselineExt / 2;
  }

  static inline std::optional<testsupport::TempDir> folder_;
  static inline std::string root_;
  static inline HWND list_ = NULLHANDLE;
};

}  // namespace dragtest
