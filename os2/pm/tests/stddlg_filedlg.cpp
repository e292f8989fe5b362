// The file dialog on a worker thread over a temporary tree mapped as drive D: it lists
// the files that match its filter without regard to case, picks a file by typing and by
// list clicks, filters by a typed pattern, cancels, and a program's own template with a
// subclassing procedure turns it into a directory chooser.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>

#include "data/stddlg_ids.h"
#include "stddlg_fixture.h"
#include "testsupport/temp_dir.h"
#include "testsupport/temp_home.h"

namespace {

using stddlgtest::GuiOwner;
using stddlgtest::WaitUntil;
using stddlgtest::Worker;

// The fixture builds a small tree of empty files, maps it as drive D and runs WinFileDlg on a
// worker thread, while the test thread finds the dialog, types and clicks in it and reads its
// controls. Start fills fd_ and launches the worker, the test drives the window it gets back, and
// Finish waits for the call to return before the final result is judged. Both threads use fd_, so
// it is a member that outlives the call. ChooserProc stands in front of the dialog's own procedure
// in one test, and the last test calls WinFileDlg with bad input and no fixture.
class FileDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* f : {"A.ZIP", "b.zip", "notes.txt", "sub/inner.zip", "other/x.txt"}) {
      const std::filesystem::path p = root_ / f;
      std::filesystem::create_directories(p.parent_path());
      ::close(::open(p.c_str(), O_CREAT | O_WRONLY, 0644));
    }
    // The same directory is given as home and as the target of D:, so "D:\b.zip" in the dialog is
    // root_/b.zip on disk.
    testsupport::SetHome(root_, "D:=" + root_.string());
  }

  // Runs the dialog on a worker thread; the dialog window comes back once it shows.
  HWND Start(ULONG fl, const char* initial, PFNWP proc = nullptr, USHORT dlgId = 0) {
    std::memset(&fd_, 0, sizeof fd_);
    fd_.cbSize = sizeof fd_;
    fd_.fl = fl;
    fd_.pfnDlgProc = proc;
    fd_.usDlgId = dlgId;
    // szFullFile is input and output: it carries the initial path and filter in and the chosen
    // path out. It must be filled before the worker starts, and initial has to fit the field.
    std::strcpy(fd_.szFullFile, initial);
    const HWND owner = owner_.client();
    // The returned handle is reduced to 1 or 0, so 1 from Finish means that the dialog ran, not
    // that the user chose OK. A cancelled dialog gives 1 too; lReturn tells the two apart.
    worker_ = std::make_unique<Worker>(
        [this, owner] { return WinFileDlg(HWND_DESKTOP, owner, &fd_) != NULLHANDLE ? 1u : 0u; });
    // With FDS_CUSTOM the frame bears the id of the program's template, so the search has to use
    // dlgId instead of the standard id.
    const ULONG frameId = (fl & FDS_CUSTOM) ? dlgId : DID_FILE_DIALOG;
    const HWND dlg = Os2TestWait(frameId, 0, "WC_FRAME", nullptr, 20000);
    // Typed keys go to the window with the focus, so the test waits until that is a control of the
    // dialog.
    if (dlg != NULLHANDLE)
      WaitUntil([dlg] { return WinIsChild(WinQueryFocus(HWND_DESKTOP), dlg); });
    Os2TestIdle(20000);
    return dlg;
  }

  ULONG Finish() { return worker_->Wait(); }

  // Searches a fresh list of windows on each call. An unknown handle gives an empty record, so
  // Items then answers an empty list.
  static Os2WindowInfo Info(HWND hwnd) {
    for (const Os2WindowInfo& w : Os2TestWindows())
      if (w.hwnd == hwnd) return w;
    return {};
  }
  static std::vector<std::string> Items(HWND dlg, ULONG id) {
    return Info(WinWindowFromID(dlg, id)).items;
  }
  // The match is exact, with case and leading spaces counted. It answers -1 when the text is
  // absent, which callers rule out before they select by index.
  static LONG IndexOf(HWND dlg, ULONG id, const std::string& text) {
    const std::vector<std::string> items = Items(dlg, id);
    for (size_t i = 0; i < items.size(); ++i)
      if (items[i] == text) return LONG(i);
    return -1;
  }

  // Order matters here: root_ is initialised from dir_, and worker_, declared last, is destroyed
  // first, while fd_ and the owner still exist.
  testsupport::TempDir dir_{"stddlg"};
  std::filesystem::path root_ = dir_.path();
  GuiOwner owner_;
  FILEDLG fd_{};
  std::unique_ptr<Worker> worker_;
};

TEST_F(FileDialog, ListsTheFilterWithoutRegardToCaseAndPicksATypedName) {
  const HWND dlg = Start(FDS_OPEN_DIALOG | FDS_CENTER, "D:\\*.zip");
  ASSERT_NE(dlg, NULLHANDLE);
  EXPECT_EQ(stddlgtest::TextOf(dlg), "Open");
  EXPECT_EQ(Items(dlg, DID_FILES_LB), (std::vector<std::string>{"A.ZIP", "b.zip"}));
  // The current directory comes first and its subdirectories follow in name order, each indented
  // by two spaces that belong to the item's text.
  EXPECT_EQ(Items(dlg, DID_DIRECTORY_LB), (std::vector<std::string>{"D:\\", "  other", "  sub"}));
  EXPECT_GE(IndexOf(dlg, DID_DRIVE_CB, "D:"), 0);
  EXPECT_EQ(stddlgtest::TextOf(WinWindowFromID(dlg, DID_FILENAME_ED)), "*.zip");
  // The client was passed as owner, yet it is the frame around it that gets disabled.
  EXPECT_FALSE(WinIsWindowEnabled(owner_.frame()));
  testsupport::ScreenshotDir shots("stddlg-filedlg");
  Os2TestScreenshot(shots.Host("filedlg.png").c_str());

  // A pattern typed and entered filters the list and leaves the dialog open.
  WinSetDlgItemText(dlg, DID_FILENAME_ED, "");
  ASSERT_TRUE(Os2TestType("*.TXT"));
  ASSERT_TRUE(Os2TestKey("Enter"));
  EXPECT_EQ(Items(dlg, DID_FILES_LB), (std::vector<std::string>{"notes.txt"}));
  EXPECT_FALSE(worker_->done());

  WinSetDlgItemText(dlg, DID_FILENAME_ED, "");
  // The list still shows the *.TXT matches, so b.zip is accepted as a typed name without being
  // listed.
  ASSERT_TRUE(Os2TestType("b.zip"));
  ASSERT_TRUE(Os2TestKey("Enter"));
  EXPECT_EQ(Finish(), 1u);
  EXPECT_EQ(fd_.lReturn, DID_OK);
  EXPECT_STREQ(fd_.szFullFile, "D:\\b.zip");
  EXPECT_TRUE(WinIsWindowEnabled(owner_.frame()));
}

TEST_F(FileDialog, PicksAFileByListClicksInAnotherDirectory) {
  const HWND dlg = Start(FDS_SAVEAS_DIALOG | FDS_CENTER | FDS_HELPBUTTON, "D:\\");
  ASSERT_NE(dlg, NULLHANDLE);
  EXPECT_EQ(stddlgtest::TextOf(dlg), "Save As");
  EXPECT_NE(WinWindowFromID(dlg, DID_HELP_PB), NULLHANDLE);
  const LONG sub = IndexOf(dlg, DID_DIRECTORY_LB, "  sub");
  ASSERT_GE(sub, 0);
  ASSERT_TRUE(Os2TestSelect(WinWindowFromID(dlg, DID_DIRECTORY_LB), {sub}));
  // The root holds three files and sub holds one, so a count of 1 shows that the list has moved to
  // the new directory.
  ASSERT_TRUE(WaitUntil([&] { return Items(dlg, DID_FILES_LB).size() == 1; }));
  EXPECT_EQ(Items(dlg, DID_FILES_LB), (std::vector<std::string>{"inner.zip"}));
  EXPECT_STREQ(fd_.szFullFile, "D:\\sub\\") << "the current directory while the dialog runs";
  // The list now shows the path from the root down to the current directory, so the sibling
  // "other" is gone.
  EXPECT_EQ(Items(dlg, DID_DIRECTORY_LB), (std::vector<std::string>{"D:\\", "  sub"}));

  ASSERT_TRUE(Os2TestSelect(WinWindowFromID(dlg, DID_FILES_LB), {0}));
  EXPECT_EQ(stddlgtest::TextOf(WinWindowFromID(dlg, DID_FILENAME_ED)), "inner.zip");
  ASSERT_TRUE(Os2TestClick(WinWindowFromID(dlg, DID_OK_PB)));
  EXPECT_EQ(Finish(), 1u);
  EXPECT_EQ(fd_.lReturn, DID_OK);
  EXPECT_STREQ(fd_.szFullFile, "D:\\sub\\inner.zip");
}

TEST_F(FileDialog, CancelAndAMissingInitialDirectoryLoseNothing) {
  const HWND dlg = Start(FDS_OPEN_DIALOG, "D:\\gone\\*.zip");
  ASSERT_NE(dlg, NULLHANDLE);
  EXPECT_TRUE(Items(dlg, DID_DIRECTORY_LB).size() >= 1) << "the current directory stands in";
  ASSERT_TRUE(Os2TestClick(WinWindowFromID(dlg, DID_CANCEL_PB)));
  EXPECT_EQ(Finish(), 1u);
  EXPECT_EQ(fd_.lReturn, DID_CANCEL);
}

// The directory chooser of a program: the file list and type filter hidden, the field
// following the directory list, OK taking the field whether a file exists or not.
MRESULT ChooserProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  auto* fd = static_cast<PFILEDLG>(WinQueryWindowPtr(hwnd, QWL_USER));
  switch (msg) {
    case WM_INITDLG:
      // A template may lack some of these controls, so each is looked up before it is hidden. They
      // are hidden rather than destroyed, and WinDefFileDlgProc can still find them.
      for (ULONG id : {DID_FILES_LB, DID_FILES_TXT, DID_FILTER_CB, DID_FILTER_TXT})
        if (HWND w = WinWindowFromID(hwnd, id)) WinShowWindow(w, FALSE);
      WinSetDlgItemText(hwnd, DID_FILENAME_ED, fd->szFullFile);
      break;
    case WM_CONTROL:
      if (SHORT1FROMMP(mp1) == DID_DIRECTORY_LB &&
          (SHORT2FROMMP(mp1) == LN_SELECT || SHORT2FROMMP(mp1) == LN_ENTER)) {
        std::string dir = fd->szFullFile;
        // "D:\other\" has 9 characters and loses its final backslash; the root "D:\" has 3 and
        // keeps it, since "D:" alone would not name the root directory.
        if (dir.size() > 3) dir.pop_back();
        WinSetDlgItemText(hwnd, DID_FILENAME_ED, dir.c_str());
      }
      break;
    case WM_COMMAND:
      // OK is finished here and not passed on, so the default procedure never checks the field as
      // a file name. WM_CLOSE is posted, so it arrives after this message is done, and lReturn is
      // already set by then.
      if (SHORT1FROMMP(mp1) == DID_OK) {
        WinQueryDlgItemText(hwnd, DID_FILENAME_ED, CCHMAXPATH, fd->szFullFile);
        fd->lReturn = DID_OK;
        WinPostMsg(hwnd, WM_CLOSE, nullptr, nullptr);
        return MRFROMLONG(TRUE);
      }
      break;
    default:
      break;
  }
  return WinDefFileDlgProc(hwnd, msg, mp1, mp2);
}

TEST_F(FileDialog, AProgramsTemplateAndProcedureMakeADirectoryChooser) {
  const HWND dlg =
      Start(FDS_CUSTOM | FDS_SAVEAS_DIALOG | FDS_CENTER, "D:\\", ChooserProc, DLG_CUSTOM_FILE);
  ASSERT_NE(dlg, NULLHANDLE);
  EXPECT_NE(WinWindowFromID(dlg, IDC_CUSTOM_NOTE), NULLHANDLE) << "the program's template";
  EXPECT_FALSE(WinIsWindowVisible(WinWindowFromID(dlg, DID_FILES_LB)));
  EXPECT_EQ(stddlgtest::TextOf(WinWindowFromID(dlg, DID_FILENAME_ED)), "D:\\");

  const LONG other = IndexOf(dlg, DID_DIRECTORY_LB, "  other");
  ASSERT_GE(other, 0);
  ASSERT_TRUE(Os2TestSelect(WinWindowFromID(dlg, DID_DIRECTORY_LB), {other}));
  ASSERT_TRUE(WaitUntil(
      [&] { return stddlgtest::TextOf(WinWindowFromID(dlg, DID_FILENAME_ED)) == "D:\\other"; }));
  ASSERT_TRUE(Os2TestClick(WinWindowFromID(dlg, DID_OK)));
  EXPECT_EQ(Finish(), 1u);
  EXPECT_EQ(fd_.lReturn, DID_OK) << "closing keeps the result the procedure set";
  EXPECT_STREQ(fd_.szFullFile, "D:\\other");
}

TEST(FileDialogErrors, RefusesWhatItCannotRun) {
  stddlgtest::UseHeadlessScreen();
  Worker worker([] {
    FILEDLG fd{};
    bool ok = WinFileDlg(HWND_DESKTOP, HWND_DESKTOP, nullptr) == NULLHANDLE;
    fd.cbSize = 5;
    // Once ok is false the && skips the later calls, so one failure decides the answer. The next
    // call gets a valid size, which lets it get as far as loading template 999.
    ok = ok && WinFileDlg(HWND_DESKTOP, HWND_DESKTOP, &fd) == NULLHANDLE &&
         fd.lSRC == FDS_ERR_INVALID_VERSION;
    fd.cbSize = FILEDLG_CB_32BIT;
    fd.fl = FDS_CUSTOM;
    fd.usDlgId = 999;
    ok = ok && WinFileDlg(HWND_DESKTOP, HWND_DESKTOP, &fd) == NULLHANDLE &&
         fd.lSRC == FDS_ERR_DIALOG_LOAD_ERROR;
    return ok ? 1u : 0u;
  });
  EXPECT_EQ(worker.Wait(), 1u);
}

}  // namespace
