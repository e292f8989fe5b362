// The main window's template on the headless screen with the real pop-up menu, the built
// language library and main-list lines from a real archive's listing, for the tests of the
// buttons, the status bar and the selection counter. The list's selection events ask the
// counter to count again, as the program's own event procedure does.
#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "dialogs/main_window_ids.h"
#include "app/globals.h"
#include "app/language_library.h"
#include "archiver/listing.h"
#include "gui/app.h"
#include "gui/events.h"
#include "gui/frame.h"
#include "gui/list.h"
#include "mainwindow/main_buttons.h"
#include "mainwindow/main_menu.h"
#include "os2.h"
#include "os2/host.h"
#include "os2/pmtest.h"
#include "program_fixture.h"

namespace buttonstest {

namespace fs = std::filesystem;

// Members of the sample archive and the sizes the counter adds up.
struct Member {
  const char* name;
  size_t size;
};
inline constexpr Member kMembers[] = {{"alpha.txt", 1000}, {"beta.txt", 2500}, {"gamma.txt", 10}};

inline std::string WindowText(HWND window) {
  char text[1024] = {};
  WinQueryWindowText(window, sizeof text, text);
  return text;
}

inline HWND MainItem(ULONG id) { return WinWindowFromID(MainFrame.window, id); }
inline HWND StatusField(ULONG id) { return WinWindowFromID(MainItem(IDC_MAIN_STATUS_BAR), id); }

inline MRESULT TestMainFrameProc(HWND window, ULONG message, MPARAM first, MPARAM second) {
  static GuiFrameEvents events = [] {
    GuiFrameEvents e(MainFrame, "MainFrame");
    e.control(IDC_MAIN_LIST, "ListZipM").on("MainFrame.ListZipM.Select", [](GuiEvent&) {
      if (SelectEventsEnabled == 1) MainRequestSelectCount();
      return 0L;
    });
    return e;
  }();
  if (message == WM_MAINSETBUTTONS) {  // the selection counter's request, as the program answers it
    SetMainButtonsUnlessHeld();
    return nullptr;
  }
  return events.dispatch(window, message, first, second);
}

// Answers the messages of this (the GUI) thread until done says so or the time is up.
inline bool PumpUntil(const std::function<bool()>& done,
                      std::chrono::milliseconds limit = std::chrono::seconds(20)) {
  const HAB hab = GuiGetApp().anchorBlock;
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    QMSG message{};
    while (WinPeekMsg(hab, &message, 0, 0, 0, PM_REMOVE)) WinDispatchMsg(hab, &message);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

// Runs what a person does on a second thread while this thread answers the windows.
inline void AsPerson(const std::function<void()>& act) {
  std::atomic<bool> finished = false;
  std::thread person([&] {
    act();
    finished = true;
  });
  PumpUntil([&] { return finished.load(); }, std::chrono::seconds(60));
  person.join();
}

class MainWindowTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    root_ = programtest::StartRuntime("buttons");
    ASSERT_FALSE(root_.empty());
    ASSERT_TRUE(programtest::LoadBuiltLanguageLibrary());
    MakeArchiveLines();

    GuiDefineFrame(MainFrame, DLG_MAIN, "Dialog", TestMainFrameProc, 0);
    ASSERT_EQ(GuiLoadWindow(MainFrame, GuiDesktop()), 1);
    WinShowWindow(MainFrame.window, TRUE);
    CreateMainWindowMenu();
    // Clicks toggle lines, so a test picks any set of lines.
    SetLBStyle(MainFrame, IDC_MAIN_LIST, "Multiple");
  }
  static void TearDownTestSuite() { GuiDestroyWindow(MainFrame); }

  void SetUp() override {
    CurrentArchive = "";
    HasComment = 0;
    FillList({});
  }

  // The list holds exactly the lines, and the lines given by index are selected.
  static void FillList(const std::vector<GuiString>& lines,
                       const std::vector<LONG>& selected = {}) {
    const SHORT events = SelectEventsEnabled;
    SelectEventsEnabled = 0;
    GuiWindowRef list;
    GuiControlFromId(MainFrame, list, IDC_MAIN_LIST, "Listbox");
    GuiListClear(list);
    for (const GuiString& line : lines) GuiListInsert(list, LIT_END, line);
    for (LONG index : selected) GuiListSelect(list, index, 1);
    SelectEventsEnabled = events;
  }

  // The main-list line of a member of the size, as the listing of UnZip makes it.
  static GuiString LineOfSize(unsigned long long size, const char* name) {
    ListingFormat format;
    format.unzipVersion = "6.00";
    MainListLine line;
    const std::string listed = std::to_string(size) + "  2021-07-14 09:30   " + name;
    EXPECT_TRUE(MainListLineFromListing(listed.c_str(), format, line));
    return line.text;
  }

  static bool ButtonEnabled(ULONG id) { return WinIsWindowEnabled(MainItem(id)); }
  static bool ItemEnabled(USHORT id) { return IsMenuItemEnabled(MainPopupMenu, id) != 0; }

  static inline fs::path root_;
  static inline std::vector<GuiString> archiveLines_;

 private:
  // Zips the members with the real Zip and turns UnZip's listing into main-list lines.
  static void MakeArchiveLines() {
    const fs::path content = root_ / "content";
    fs::create_directories(content);
    std::string names;
    for (const Member& m : kMembers) {
      std::ofstream(content / m.name) << std::string(m.size, 'x');
      names += std::string(" ") + m.name;
    }
    const fs::path archive = root_ / "sample.zip";
    const std::string zip = "cd '" + content.string() + "' && zip -q -X '" + archive.string() +
                            "'" + names + " && unzip -lqq '" + archive.string() + "' > '" +
                            (root_ / "listing.txt").string() + "'";
    ASSERT_EQ(std::system(zip.c_str()), 0);
    std::string listing;
    ASSERT_TRUE(Os2PathFromHost((root_ / "listing.txt").string(), listing));
    ListingFormat format;
    format.unzipVersion = "6.00";
    MainListing read;
    ASSERT_EQ(ReadMainListing(listing.c_str(), format, read), GuiFileOk);
    archiveLines_ = read.lines;
    ASSERT_EQ(archiveLines_.size(), std::size(kMembers));
  }
};

}  // namespace buttonstest
