// The runtime notebook on the headless screen: sizes from its template's control data,
// pages whose windows are loaded page frames, its properties, tab bitmaps holding image
// references, and the emptying, top page last, when it is destroyed. A journal procedure
// registered under the class's name records every notebook message the window receives.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "data/notebook/notebook_ids.h"
#include "gui/app.h"
#include "gui/events.h"
#include "gui/frame.h"
#include "gui/notebook.h"
#include "gui/properties.h"
#include "gui/runtime_error.h"
#include "gui/std_controls.h"

namespace {

// One journal entry. Both parameters are kept as plain integers, so they compare directly with
// page ids, packed sizes and BKA_ flags.
struct Sent {
  HWND window;
  ULONG message;
  ULONG_PTR first;
  ULONG_PTR second;
};
// Stored in the journal but not sent to a window. It lets a test tell messages that arrived during
// creation from later ones.
constexpr ULONG kCreateDone = 0xFFFF0001;  // journal mark: WM_CREATE has returned
std::vector<Sent> journal;

// Stands in as the procedure of class GUINOTEBOOK and passes every message on to GuiNotebookProc.
// A message is recorded before it is handled, so messages it causes on the same window stand after
// it in the journal.
MRESULT JournalProc(HWND window, ULONG message, MPARAM first, MPARAM second) {
  // The range test relies on the BKM_ messages being numbered without a break between the two
  // named ends. Everything else except WM_CREATE is passed on unrecorded.
  const bool kept =
      message == WM_CREATE || (message >= BKM_CALCPAGERECT && message <= BKM_QUERYSTATUSLINETEXT);
  if (kept)
    journal.push_back(Sent{window, message, reinterpret_cast<ULONG_PTR>(first),
                           reinterpret_cast<ULONG_PTR>(second)});
  const MRESULT answer = GuiNotebookProc(window, message, first, second);
  // Added once GuiNotebookProc has returned, so whatever the control sent itself while being
  // created lies between the WM_CREATE entry and this mark.
  if (message == WM_CREATE) journal.push_back(Sent{window, kCreateDone, 0, 0});
  return answer;
}

// Texts of the runtime errors raised during a test. TearDown expects none, so a test that provokes
// an error on purpose would have to empty this first.
std::vector<std::string> reports;
void Capture(const char*, const char* text) { reports.emplace_back(text); }

// At file scope because BooksProc and the static LoadPage need the dialog and its pages without a
// fixture object.
GuiWindowRef Books;
// The notebook hands back the address of a page's GuiWindowRef as its page data, so a slot must
// stay in place while a page refers to it. Six slots cover the largest user, two rounds of three
// frames.
std::array<GuiWindowRef, 6> Pages;
std::vector<USHORT> bookNotices;  // WM_CONTROL codes of IDC_BOOK at the dialog

MRESULT PageProc(HWND window, ULONG message, MPARAM first, MPARAM second) {
  return GuiDefFrameProc(WinDefDlgProc, window, message, first, second);
}

// The owner of the page frames destroys them in its own Destroy, before its controls go.
MRESULT BooksProc(HWND window, ULONG message, MPARAM first, MPARAM second) {
  // WM_CONTROL carries the control id in the low half of its first parameter and the notification
  // code in the high half. Notices of the dialog's other notebooks are left out.
  if (message == WM_CONTROL && SHORT1FROMMP(first) == IDC_BOOK)
    bookNotices.push_back(SHORT2FROMMP(first));
  // This runs before GuiDefFrameProc sees WM_DESTROY, so the page frames are gone before the
  // dialog's own handling starts. Slots with window 0 hold no loaded frame and are skipped.
  if (message == WM_DESTROY)
    for (GuiWindowRef& page : Pages)
      if (page.window != 0) GuiDestroyWindow(page);
  return GuiDefFrameProc(WinDefDlgProc, window, message, first, second);
}

// Sends a message with a page id or other number first. The second parameter is pointer-sized so
// that it can carry an address, as in TabText, but the answer is narrowed to a LONG.
LONG Send(HWND window, ULONG message, ULONG first, ULONG_PTR second = 0) {
  return static_cast<LONG>(
      LONGFROMMR(WinSendMsg(window, message, MPFROMLONG(first), reinterpret_cast<MPARAM>(second))));
}

// Calls WinSendMsg directly because the answer is a pointer, which the LONG returned by Send could
// cut short.
GuiWindowRef* PageData(HWND notebook, ULONG page) {
  return static_cast<GuiWindowRef*>(
      WinSendMsg(notebook, BKM_QUERYPAGEDATA, MPFROMLONG(page), MPVOID));
}

// Reads the tab text by default, or the status line when given BKM_QUERYSTATUSLINETEXT, since both
// queries fill a BOOKTEXT.
std::string TabText(HWND notebook, ULONG page, ULONG message = BKM_QUERYTABTEXT) {
  // The starting text exposes a query that writes nothing: a test expecting an empty text would
  // then get "unchanged" and fail.
  char buffer[64] = "unchanged";
  BOOKTEXT text{buffer, sizeof buffer};
  Send(notebook, message, page, reinterpret_cast<ULONG_PTR>(&text));
  return buffer;
}

// The application and its classes are set up once for the suite, while the dialog with its
// notebooks is loaded afresh for each test and destroyed after it.
class NotebookTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ::setenv("PM_SCREEN", "headless", 1);
    GuiAppInit("Quillarn", "Quillarn test");
    GuiAppStart(GuiGetApp());
    GuiRegisterClasses();
    CLASSINFO info{};
    const HAB anchor = GuiGetApp().anchorBlock;
    // The class as GuiRegisterClasses left it supplies the style and window data size. The second
    // registration under the same name changes only the procedure, so notebooks created from the
    // template pass through JournalProc.
    ASSERT_TRUE(WinQueryClassInfo(anchor, "GUINOTEBOOK", &info));
    ASSERT_TRUE(
        WinRegisterClass(anchor, "GUINOTEBOOK", JournalProc, info.flClassStyle, info.cbWindowData));
    GuiSetRuntimeErrorReporter(Capture);
  }
  void SetUp() override {
    // The journal must be emptied before the dialog is loaded, not after: loading creates the
    // notebooks, and TemplateSizesAreAppliedDuringCreation reads those creation messages.
    journal.clear();
    reports.clear();
    bookNotices.clear();
    GuiDefineFrame(Books, DLG_BOOKS, "Dialog", BooksProc, 0);
    ASSERT_EQ(GuiLoadWindow(Books, GuiDesktop()), 1);
    GuiControlFromId(Books, book, IDC_BOOK, "Notebook");
    // A fatal check, because the tests work through this reference and would only produce
    // misleading follow-up failures without a window.
    ASSERT_NE(book.window, 0u);
  }
  void TearDown() override {
    // DestroyDeletesEveryPageTheTopOneLast destroys the dialog itself, so it is destroyed here
    // only while the reference still holds a window.
    if (Books.window != 0) GuiDestroyWindow(Books);
    // Checked after the destruction so that errors raised while emptying the notebook count too.
    // The message is evaluated only on failure, so front() is not called on an empty vector.
    EXPECT_TRUE(reports.empty()) << reports.front();
  }

  // Loads a page frame into a slot and returns the slot itself, not a copy, because its address
  // becomes the page data. The index must be below 6.
  static GuiWindowRef& LoadPage(size_t index) {
    GuiWindowRef& page = Pages[index];
    GuiDefineFrame(page, DLG_PAGE, "Dialog", PageProc, 0);
    // A non-fatal check, as the ASSERT macros return without a value and cannot be used in a
    // function that returns one.
    EXPECT_EQ(GuiLoadWindow(page, Books), 1);
    return page;
  }
  // The journal's messages of one kind sent to the window, as (first, second).
  static std::vector<std::pair<ULONG_PTR, ULONG_PTR>> SentTo(HWND window, ULONG message) {
    // Entries keep their order of arrival, which the deletion test compares. An empty result means
    // that the window did not receive the message.
    std::vector<std::pair<ULONG_PTR, ULONG_PTR>> found;
    for (const Sent& s : journal)
      if (s.window == window && s.message == message) found.emplace_back(s.first, s.second);
    return found;
  }

  GuiWindowRef book;
};

using Pairs = std::vector<std::pair<ULONG_PTR, ULONG_PTR>>;

TEST_F(NotebookTest, TemplateSizesAreAppliedDuringCreation) {
  struct Case {
    USHORT id;
    Pairs dimensions;
  };
  // A size packs the width in the low half and the height in the high half, so 100 by 30 is 30 *
  // 65536 + 100 = 1966180. Only IDC_SIZED has sizes; the other three notebooks must send no
  // BKM_SETDIMENSIONS at all.
  const Case cases[] = {
      {IDC_SIZED, {{MAKEULONG(100, 30), BKA_MAJORTAB}, {MAKEULONG(25, 20), BKA_PAGEBUTTON}}},
      {IDC_STANDARD, {}},
      {IDC_SHORT, {}},
      {IDC_BOOK, {}},
  };
  for (const Case& c : cases) {
    const HWND window = WinWindowFromID(Books.window, c.id);
    ASSERT_NE(window, 0u) << c.id;
    EXPECT_EQ(SentTo(window, BKM_SETDIMENSIONS), c.dimensions) << c.id;
    // Every size was set inside WM_CREATE, after the standard class was created.
    bool inCreate = false;
    // Replays the journal with a flag that is on between WM_CREATE and kCreateDone. The order
    // WM_CREATE, two sizes, kCreateDone passes; a size after the mark fails.
    for (const Sent& s : journal) {
      // Without this, the creation of another notebook in the same dialog would switch the flag.
      if (s.window != window) continue;
      if (s.message == WM_CREATE) inCreate = true;
      if (s.message == kCreateDone) inCreate = false;
      if (s.message == BKM_SETDIMENSIONS) {
        EXPECT_TRUE(inCreate) << c.id;
      }
    }
  }
}

TEST_F(NotebookTest, AnswersAsARuntimeControl) {
  CLASSINFO standard{};
  ASSERT_TRUE(WinQueryClassInfo(0, WC_NOTEBOOK, &standard));
  const HWND sized = WinWindowFromID(Books.window, IDC_SIZED);
  // The runtime data is expected right behind the window data of the standard class, so its index
  // equals that class's cbWindowData.
  EXPECT_EQ(GuiDataIndex(sized), LONG(standard.cbWindowData));
  // The creation position reached the runtime data although the control data did not.
  GuiRuntimeData data;
  ASSERT_TRUE(GuiGetRuntimeData(sized, data));
  SWP swp{};
  WinQueryWindowPos(sized, &swp);
  EXPECT_EQ(data.cx, swp.cx);
  EXPECT_EQ(data.cy, swp.cy);

  GuiWindowRef described;
  // The description is built from the window handle alone, starting with an empty reference.
  GuiDescribeWindow(described, sized);
  EXPECT_STREQ(described.kind, "Notebook");
  // The class is registered with JournalProc here, yet GuiNotebookProc is expected, so the
  // description must not take the procedure from the registration.
  EXPECT_EQ(described.procedure, &GuiNotebookProc);
  EXPECT_EQ(described.id, IDC_SIZED);
  EXPECT_EQ(GuiGetProperty(book, GUIPROP_ID), IDC_BOOK);
}

// The statements work on the runtime class and on a plain standard notebook alike.
TEST_F(NotebookTest, PagesCarryTheirFramesWindowAndReference) {
  GuiWindowRef plain;
  // Created straight from WC_NOTEBOOK, so its messages bypass JournalProc and leave nothing in the
  // journal. As a child of the dialog it is destroyed together with it.
  plain.window = plain.client =
      WinCreateWindow(Books.window, WC_NOTEBOOK, "", WS_VISIBLE, 0, 0, 200, 150, Books.window,
                      HWND_TOP, 300, nullptr, nullptr);
  ASSERT_NE(plain.window, 0u);
  for (size_t round = 0; round < 2; ++round) {
    const GuiWindowRef& notebook = round == 0 ? book : plain;
    const HWND window = notebook.window;
    SCOPED_TRACE(round == 0 ? "GUINOTEBOOK" : "WC_NOTEBOOK");
    // Round 0 uses slots 0 to 2 and round 1 uses 3 to 5, because frames of the first round are
    // still attached to its notebook when the second starts.
    GuiWindowRef& last = LoadPage(3 * round);
    GuiWindowRef& first = LoadPage(3 * round + 1);
    GuiWindowRef& middle = LoadPage(3 * round + 2);
    EXPECT_EQ(GuiNotebookSetMajorTabSize(notebook, 90, 28), 1);
    EXPECT_EQ(GuiNotebookSetMinorTabSize(notebook, 70, 20), 1);
    EXPECT_EQ(GuiNotebookSetPageButtonSize(notebook, 22, 22), 1);

    const USHORT style = BKA_MAJOR | BKA_AUTOPAGESIZE | BKA_STATUSTEXTON;
    // The last page goes in before the first, so the final order must come from the BKA_ placement
    // and not from the order of the calls.
    const ULONG lastId = GuiNotebookInsertPage(notebook, 0, last, style, BKA_LAST);
    const ULONG firstId = GuiNotebookInsertPage(notebook, 0, first, style, BKA_FIRST);
    // A minor page placed right behind firstId belongs to that major page's section, which the
    // count with BKA_MAJOR below depends on.
    const ULONG middleId = GuiNotebookInsertPage(notebook, firstId, middle, BKA_MINOR, BKA_NEXT);
    // One check for three insertions: the product is 0 as soon as one of them was refused.
    ASSERT_NE(lastId * firstId * middleId, 0u);
    EXPECT_EQ(GuiNotebookFirstPage(notebook, 0), firstId);
    EXPECT_EQ(GuiNotebookNextPage(notebook, firstId, 0), middleId);
    EXPECT_EQ(GuiNotebookNextPage(notebook, middleId, 0), lastId);
    EXPECT_EQ(GuiNotebookNextPage(notebook, lastId, 0), 0u);
    // With BKA_MAJOR the walk steps over the minor page in the middle, whereas 0 above visits
    // every page.
    EXPECT_EQ(GuiNotebookNextPage(notebook, firstId, BKA_MAJOR), lastId);
    EXPECT_EQ(GuiNotebookFirstPage(notebook, BKA_MINOR), middleId);
    for (const auto& [id, frame] :
         {std::pair<ULONG, GuiWindowRef*>{firstId, &first}, {middleId, &middle}, {lastId, &last}}) {
      // The page data is the address of the caller's own reference, and the frame's window has
      // become a child of the notebook.
      EXPECT_EQ(PageData(window, id), frame);
      EXPECT_EQ(HWND(Send(window, BKM_QUERYPAGEWINDOWHWND, id)), frame->window);
      EXPECT_EQ(WinQueryWindow(frame->window, QW_PARENT), window);
    }

    // Counts: all pages, the first major page's section, and an unknown page.
    EXPECT_EQ(GuiNotebookPageCount(notebook, 0, BKA_END), 3);
    // The section holds firstId and the minor page behind it. lastId is major and begins the next
    // section.
    EXPECT_EQ(GuiNotebookPageCount(notebook, firstId, BKA_MAJOR), 2);
    EXPECT_EQ(GuiNotebookPageCount(notebook, 999, BKA_END), 0);
    EXPECT_EQ(GuiNotebookNextPage(notebook, 999, 0), 0u);

    // A refused insertion sets no window or data.
    GuiWindowRef unused;
    const size_t before = journal.size();
    // BKA_NEXT needs an existing page to insert behind, and 999 is none.
    EXPECT_EQ(GuiNotebookInsertPage(notebook, 999, unused, BKA_MAJOR, BKA_NEXT), 0u);
    EXPECT_EQ(GuiNotebookPageCount(notebook, 0, BKA_END), 3);
    // Only entries made since the refused call count, as the earlier insertions did set windows
    // and data. In the plain round there is nothing to look at, because that window is not
    // journaled.
    for (size_t i = before; i < journal.size(); ++i) {
      EXPECT_NE(journal[i].message, ULONG(BKM_SETPAGEWINDOWHWND));
      EXPECT_NE(journal[i].message, ULONG(BKM_SETPAGEDATA));
    }

    EXPECT_EQ(GuiNotebookSetTabText(notebook, firstId, GuiString("~General")), 1);
    EXPECT_EQ(GuiNotebookSetStatusText(notebook, firstId, GuiString("Page 1 of 2")), 1);
    EXPECT_EQ(TabText(window, firstId), "~General");
    EXPECT_EQ(TabText(window, firstId, BKM_QUERYSTATUSLINETEXT), "Page 1 of 2");
    // An empty string must really be written to the tab. If it were skipped, the query would still
    // return "~General".
    EXPECT_EQ(GuiNotebookSetTabText(notebook, firstId, GuiString()), 1);
    EXPECT_EQ(TabText(window, firstId), "");
    EXPECT_EQ(GuiNotebookSetTabText(notebook, 999, GuiString("x")), 0);

    // The page window: none for page id 0 or an unknown page; detached with none.
    EXPECT_EQ(GuiNotebookSetPageWindow(notebook, 0, &first), 0);
    EXPECT_EQ(GuiNotebookSetPageWindow(notebook, 999, &first), 0);
    // Passing no frame clears the page's window and its data together. The frame itself is not
    // destroyed and is attached again below.
    EXPECT_EQ(GuiNotebookSetPageWindow(notebook, lastId, nullptr), 1);
    EXPECT_EQ(Send(window, BKM_QUERYPAGEWINDOWHWND, lastId), 0);
    EXPECT_EQ(PageData(window, lastId), nullptr);
    EXPECT_EQ(GuiNotebookSetPageWindow(notebook, lastId, &last), 1);
    EXPECT_EQ(HWND(Send(window, BKM_QUERYPAGEWINDOWHWND, lastId)), last.window);

    // Deleting a page clears it and detaches its frame, which lives on.
    EXPECT_EQ(GuiNotebookSetStatusText(notebook, middleId, GuiString("gone")), 1);
    EXPECT_EQ(GuiNotebookDeletePage(notebook, middleId, BKA_SINGLE), 1);
    EXPECT_EQ(GuiNotebookPageCount(notebook, 0, BKA_END), 2);
    EXPECT_TRUE(WinIsWindow(0, middle.window));
    // The id is no longer valid after the first deletion, so deleting it again is refused.
    EXPECT_EQ(GuiNotebookDeletePage(notebook, middleId, BKA_SINGLE), 0);
  }
}

TEST_F(NotebookTest, PageCountAndTopPageProperties) {
  std::array<GuiWindowRef, 6> frames;  // not loaded: pages without a window
  std::vector<ULONG> ids;
  EXPECT_EQ(GuiGetProperty(book, GUIPROP_NOTEBOOK_PAGECOUNT), 0);
  for (GuiWindowRef& frame : frames)
    ids.push_back(GuiNotebookInsertPage(book, 0, frame, BKA_MAJOR, BKA_LAST));
  EXPECT_EQ(GuiGetProperty(book, GUIPROP_NOTEBOOK_PAGECOUNT), 6);
  // The page count can only be read: setting it answers 0 and leaves all six pages.
  EXPECT_EQ(GuiSetProperty(book, GUIPROP_NOTEBOOK_PAGECOUNT, 2), 0);
  EXPECT_EQ(GuiGetProperty(book, GUIPROP_NOTEBOOK_PAGECOUNT), 6);

  // The page inserted first is on top, although five more were appended after it.
  EXPECT_EQ(ULONG(GuiGetPropertyLong(book, GUIPROP_NOTEBOOK_TOPPAGE)), ids[0]);
  EXPECT_EQ(GuiSetPropertyLong(book, GUIPROP_NOTEBOOK_TOPPAGE, LONG(ids[3])), 1);
  EXPECT_EQ(ULONG(GuiGetPropertyLong(book, GUIPROP_NOTEBOOK_TOPPAGE)), ids[3]);
  // Setting the property turned the page with exactly one message, and reading it sent none of
  // this kind.
  EXPECT_EQ(SentTo(book.window, BKM_TURNTOPAGE), (Pairs{{ids[3], 0}}));
  // An unknown page is refused and the top page stays.
  EXPECT_EQ(GuiSetPropertyLong(book, GUIPROP_NOTEBOOK_TOPPAGE, 999), 0);
  EXPECT_EQ(ULONG(GuiGetPropertyLong(book, GUIPROP_NOTEBOOK_TOPPAGE)), ids[3]);
  // The class's numbers end at 22; the next goes to the common answer.
  EXPECT_EQ(GuiGetPropertyLong(book, 23), 0);
}

TEST_F(NotebookTest, TabBitmapsHoldImageReferences) {
  // The same resource is loaded twice to get two separate handles, so that the references to a and
  // b can be told apart.
  GuiImage a = GuiImageLoad(GUIIMAGE_BITMAP, BMP_TAB, 0);
  GuiImage b = GuiImageLoad(GUIIMAGE_BITMAP, BMP_TAB, 0);
  ASSERT_NE(GuiImageHandle(a), 0u);
  ASSERT_NE(GuiImageHandle(b), 0u);
  ASSERT_NE(GuiImageHandle(a), GuiImageHandle(b));
  // Counts are compared with these starting values, so the test does not depend on how many
  // references loading itself holds.
  const LONG aCount = a.entry()->referenceCount;
  const LONG bCount = b.entry()->referenceCount;
  const auto counts = [&] {
    return std::pair(a.entry()->referenceCount - aCount, b.entry()->referenceCount - bCount);
  };
  GuiWindowRef frame;
  const ULONG page = GuiNotebookInsertPage(book, 0, frame, BKA_MAJOR, BKA_LAST);
  ASSERT_NE(page, 0u);

  EXPECT_EQ(GuiNotebookSetTabBitmap(book, page, a), 1);
  EXPECT_EQ(counts(), std::pair(1, 0));
  EXPECT_EQ(LHANDLE(Send(book.window, BKM_QUERYTABBITMAP, page)), GuiImageHandle(a));
  // Replacing a bitmap takes a reference on the new one and gives back the one on the old, moving
  // the counts from (1, 0) to (0, 1).
  EXPECT_EQ(GuiNotebookSetTabBitmap(book, page, b), 1);
  EXPECT_EQ(counts(), std::pair(0, 1));
  // The same bitmap again keeps one reference.
  EXPECT_EQ(GuiNotebookSetTabBitmap(book, page, b), 1);
  EXPECT_EQ(counts(), std::pair(0, 1));
  // A page the notebook lacks: its query fails, nothing changes.
  EXPECT_EQ(GuiNotebookSetTabBitmap(book, 999, a), 0);
  EXPECT_EQ(counts(), std::pair(0, 1));
  // An empty image removes the bitmap from the tab and gives its reference back.
  EXPECT_EQ(GuiNotebookSetTabBitmap(book, page, GuiImage()), 1);
  EXPECT_EQ(counts(), std::pair(0, 0));
  EXPECT_EQ(Send(book.window, BKM_QUERYTABBITMAP, page), 0);

  // The bitmap is set once more so that the deletion that follows has a reference to give back.
  EXPECT_EQ(GuiNotebookSetTabBitmap(book, page, a), 1);
  EXPECT_EQ(GuiNotebookDeletePage(book, page, BKA_SINGLE), 1);
  EXPECT_EQ(counts(), std::pair(0, 0));
}

TEST_F(NotebookTest, DestroyDeletesEveryPageTheTopOneLast) {
  GuiImage bitmap = GuiImageLoad(GUIIMAGE_BITMAP, BMP_TAB, 0);
  const LONG count = bitmap.entry()->referenceCount;
  std::vector<ULONG> ids;
  for (size_t i = 0; i < 3; ++i) {
    ids.push_back(GuiNotebookInsertPage(book, 0, LoadPage(i), BKA_MAJOR, BKA_LAST));
    GuiNotebookSetTabText(book, ids.back(), GuiString("tab"));
    GuiNotebookSetStatusText(book, ids.back(), GuiString("status"));
  }
  GuiNotebookSetTabBitmap(book, ids[1], bitmap);
  // The middle page is put on top so that the expected order 0, 2, 1 differs from the page order
  // 0, 1, 2.
  ASSERT_EQ(GuiSetPropertyLong(book, GUIPROP_NOTEBOOK_TOPPAGE, LONG(ids[1])), 1);
  // The handle is copied because the journal is searched by it after the window is gone.
  const HWND window = book.window;
  // Setting up the pages left messages and notices behind; only those of the destruction are
  // compared below.
  journal.clear();
  bookNotices.clear();

  GuiDestroyWindow(Books);
  EXPECT_EQ(SentTo(window, BKM_DELETEPAGE),
            (Pairs{{ids[0], BKA_SINGLE}, {ids[2], BKA_SINGLE}, {ids[1], BKA_SINGLE}}));
  // No remaining page came on top while the notebook was emptied.
  EXPECT_EQ(bookNotices, (std::vector<USHORT>(3, BKN_PAGEDELETED)));
  // The destruction must give back the reference held by the tab of ids[1], without a separate
  // call to remove the bitmap.
  EXPECT_EQ(bitmap.entry()->referenceCount, count);

  // Each page is cleared before it goes: texts, bitmap, window and data.
  std::vector<ULONG> cleared;
  for (const Sent& s : journal) {
    if (s.window != window || s.first != ids[2]) continue;
    // Queries change nothing and may come at any point, so they are left out of the compared
    // order.
    if (s.message == BKM_QUERYTABBITMAP || s.message == BKM_QUERYPAGEID) continue;
    cleared.push_back(s.message);
    // The second parameter is 0 in every clearing message, meaning no text, bitmap, window or
    // data. Only the deletion carries BKA_SINGLE.
    EXPECT_EQ(s.second, s.message == BKM_DELETEPAGE ? ULONG_PTR(BKA_SINGLE) : 0u) << s.message;
  }
  // The deletion has to come last, since the page id can no longer be used for the clearing
  // messages after it.
  EXPECT_EQ(cleared, (std::vector<ULONG>{BKM_SETTABTEXT, BKM_SETSTATUSLINETEXT, BKM_SETTABBITMAP,
                                         BKM_SETPAGEWINDOWHWND, BKM_SETPAGEDATA, BKM_DELETEPAGE}));
}

}  // namespace
