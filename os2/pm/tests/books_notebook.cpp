// The notebook: pages inserted and deleted in every order, their ids, counts, texts and
// data, page windows placed on the page rectangle and shown one at a time, and turning
// by tab clicks, page buttons and keys with the page notifications.
#include <string>

#include "books_fixture.h"

namespace {

using bookstest::Gui;
using bookstest::Notice;
using bookstest::Received;
using bookstest::Send;

// Drives a notebook control on a GUI thread with messages, mouse clicks and keys, and compares its
// page order, top page and page windows with the expected ones. The owner's procedure records
// notifications in Received(), which a test empties with Take() before a step whose notifications
// it checks. Two of the tests share gBook, which BuildBook fills on the GUI thread and the test
// thread reads once Gui is constructed. Click positions are computed from the constants below, so
// these must agree with the sizes MakeBook sets.
constexpr USHORT kBook = 30;
// Placed at 10, 10, the book ends at 470 and 310, inside the 500 by 340 owner, so points clicked
// on it are not cut off.
constexpr LONG kWidth = 460;
constexpr LONG kHeight = 300;
constexpr USHORT kTabWidth = 100;
constexpr USHORT kTabHeight = 30;

// The default style puts the major tabs on the right and the minor tabs along the bottom; MajorTab
// and MinorTab compute their points for that layout.
HWND MakeBook(HWND owner, ULONG style = BKS_MAJORTABRIGHT | BKS_BACKPAGESBR | BKS_SPIRALBIND) {
  const HWND book = WinCreateWindow(owner, WC_NOTEBOOK, "", WS_VISIBLE | WS_TABSTOP | style, 10, 10,
                                    kWidth, kHeight, owner, HWND_TOP, kBook, nullptr, nullptr);
  // Explicit tab sizes keep the click points independent of the control's defaults.
  for (USHORT which : {BKA_MAJORTAB, BKA_MINORTAB})
    WinSendMsg(book, BKM_SETDIMENSIONS, MPFROM2SHORT(kTabWidth, kTabHeight), MPFROMSHORT(which));
  WinSendMsg(book, BKM_SETDIMENSIONS, MPFROM2SHORT(20, 15), MPFROMSHORT(BKA_PAGEBUTTON));
  return book;
}

// Returns the new page's id, or 0 when the insert is refused. The relative page counts for
// BKA_NEXT and BKA_PREV; the calls with BKA_FIRST and BKA_LAST pass 0.
ULONG Insert(HWND book, ULONG relative, USHORT style, USHORT order) {
  return ULONG(Send(book, BKM_INSERTPAGE, MPFROMLONG(relative), MPFROM2SHORT(style, order)));
}
// The order goes in the low half here and the style in the high half, the reverse of Insert. The
// result is signed: a page id, 0 when there is no such page, or a negative error when the starting
// page is unknown. A nonzero style limits the search to pages with that kind of tab.
LONG PageId(HWND book, ULONG page, USHORT order, USHORT style = 0) {
  return Send(book, BKM_QUERYPAGEID, MPFROMLONG(page), MPFROM2SHORT(order, style));
}
LONG Top(HWND book) { return PageId(book, 0, BKA_TOP); }

// Every page id from the first on.
std::vector<ULONG> Pages(HWND book) {
  std::vector<ULONG> ids;
  // Stops at 0 after the last page and also at a negative error, which the signed id keeps from
  // looking like a huge page number.
  for (LONG id = PageId(book, 0, BKA_FIRST); id > 0; id = PageId(book, ULONG(id), BKA_NEXT))
    ids.push_back(ULONG(id));
  return ids;
}

std::string TabText(HWND book, ULONG page, ULONG msg = BKM_QUERYTABTEXT) {
  // Room for 31 characters and the ending zero, more than the texts set here need. The query runs
  // before the buffer is read, and a negative answer becomes "<error>", which differs from an
  // empty text.
  char buffer[32] = {};
  BOOKTEXT text{buffer, sizeof buffer};
  return Send(book, msg, MPFROMLONG(page), MPFROMP(&text)) >= 0 ? buffer : "<error>";
}

TEST(NotebookPages, InsertQueryCountAndDelete) {
  Gui gui([](HWND owner) { MakeBook(owner); });
  const HWND book = gui.item(kBook);
  ASSERT_NE(book, NULLHANDLE);
  EXPECT_EQ(Top(book), 0);
  EXPECT_EQ(Send(book, BKM_QUERYPAGECOUNT, MPFROMLONG(0), MPFROMSHORT(BKA_END)), 0);

  // As the settings window builds its notebook: the first page, then each after the last.
  const ULONG general = Insert(book, 0, BKA_MAJOR | BKA_AUTOPAGESIZE | BKA_STATUSTEXTON, BKA_FIRST);
  ASSERT_NE(general, 0u);
  EXPECT_EQ(Received().Take().back(), (Notice{kBook, BKN_PAGESELECTED, 0, 0, general}))
      << "the first page comes on top";
  const ULONG unzip = Insert(book, general, BKA_MINOR | BKA_AUTOPAGESIZE, BKA_NEXT);
  const ULONG zip = Insert(book, unzip, BKA_MINOR | BKA_AUTOPAGESIZE, BKA_NEXT);
  const ULONG paths = Insert(book, zip, BKA_MAJOR | BKA_AUTOPAGESIZE, BKA_NEXT);
  const ULONG last = Insert(book, 0, BKA_MAJOR, BKA_LAST);
  // Inserted last but placed ahead of zip, so page order and id order differ from here on.
  const ULONG before = Insert(book, zip, BKA_MINOR, BKA_PREV);
  EXPECT_EQ(Insert(book, 9999, BKA_MAJOR, BKA_NEXT), 0u) << "no such page to follow";
  EXPECT_EQ(Insert(book, 0, BKA_MAJOR, 0x4000), 0u) << "no such order";
  EXPECT_EQ(Pages(book), (std::vector<ULONG>{general, unzip, before, zip, paths, last}));
  EXPECT_EQ(Top(book), LONG(general));

  EXPECT_EQ(PageId(book, 0, BKA_LAST), LONG(last));
  // The style filter skips before and zip, which are minor pages, and stops at paths.
  EXPECT_EQ(PageId(book, unzip, BKA_NEXT, BKA_MAJOR), LONG(paths));
  EXPECT_EQ(PageId(book, paths, BKA_PREV, BKA_MINOR), LONG(zip));
  EXPECT_EQ(PageId(book, last, BKA_NEXT), 0) << "none after the last";
  EXPECT_EQ(PageId(book, 9999, BKA_NEXT), BOOKERR_INVALID_PARAMETERS);
  EXPECT_EQ(Send(book, BKM_QUERYPAGECOUNT, MPFROMLONG(0), MPFROMSHORT(BKA_END)), 6);
  // A major count takes in the page itself and the minor pages up to the next major tab: general,
  // unzip, before and zip make 4. For unzip the minor count is 1, because the next page has a
  // minor tab of its own.
  EXPECT_EQ(Send(book, BKM_QUERYPAGECOUNT, MPFROMLONG(general), MPFROMSHORT(BKA_MAJOR)), 4);
  EXPECT_EQ(Send(book, BKM_QUERYPAGECOUNT, MPFROMLONG(unzip), MPFROMSHORT(BKA_MINOR)), 1);
  EXPECT_EQ(Send(book, BKM_QUERYPAGECOUNT, MPFROMLONG(9999), MPFROMSHORT(BKA_END)),
            BOOKERR_INVALID_PARAMETERS);
  EXPECT_EQ(Send(book, BKM_QUERYPAGESTYLE, MPFROMLONG(unzip)), BKA_MINOR | BKA_AUTOPAGESIZE);

  // Texts and data.
  ASSERT_TRUE(Send(book, BKM_SETTABTEXT, MPFROMLONG(general), MPFROMP("~General")));
  ASSERT_TRUE(Send(book, BKM_SETSTATUSLINETEXT, MPFROMLONG(general), MPFROMP("Page 1 of 6")));
  EXPECT_EQ(TabText(book, general), "~General");
  EXPECT_EQ(TabText(book, general, BKM_QUERYSTATUSLINETEXT), "Page 1 of 6");
  EXPECT_FALSE(Send(book, BKM_SETTABTEXT, MPFROMLONG(9999), MPFROMP("x")));
  EXPECT_EQ(TabText(book, 9999), "<error>");
  int record = 0;
  ASSERT_TRUE(Send(book, BKM_SETPAGEDATA, MPFROMLONG(zip), MPFROMP(&record)));
  // Sent with WinSendMsg directly, since Send converts its result to LONG and could lose part of a
  // pointer.
  EXPECT_EQ(WinSendMsg(book, BKM_QUERYPAGEDATA, MPFROMLONG(zip), MPVOID), MPFROMP(&record))
      << "page data keeps a whole pointer";
  EXPECT_EQ(Send(book, BKM_QUERYPAGEDATA, MPFROMLONG(9999)), BOOKERR_INVALID_PARAMETERS);

  // Deleting: a tab takes the pages under it; the top page's successor comes on top.
  Received().Take();
  ASSERT_TRUE(Send(book, BKM_DELETEPAGE, MPFROMLONG(unzip), MPFROMSHORT(BKA_TAB)));
  EXPECT_EQ(Pages(book), (std::vector<ULONG>{general, before, zip, paths, last}))
      << "a minor tab takes only itself when the next page has a tab";
  // The major tab takes before and zip with it, the minor pages standing between general and
  // paths.
  ASSERT_TRUE(Send(book, BKM_DELETEPAGE, MPFROMLONG(general), MPFROMSHORT(BKA_TAB)));
  EXPECT_EQ(Pages(book), (std::vector<ULONG>{paths, last}));
  EXPECT_EQ(Top(book), LONG(paths));
  const std::vector<Notice> notices = Received().Take();
  // One deletion for unzip, three for general, before and zip in page order, then the selection of
  // paths. Deleting unzip selected nothing, because general stayed on top.
  ASSERT_EQ(notices.size(), 5u);
  EXPECT_EQ(notices[3], (Notice{kBook, BKN_PAGEDELETED, ULONG_PTR(&record)})) << "zip's data";
  // The page turned from is 0, as the old top page no longer exists.
  EXPECT_EQ(notices[4], (Notice{kBook, BKN_PAGESELECTED, 0, 0, paths}));
  EXPECT_FALSE(Send(book, BKM_DELETEPAGE, MPFROMLONG(unzip), MPFROMSHORT(BKA_SINGLE)));
  ASSERT_TRUE(Send(book, BKM_DELETEPAGE, MPFROMLONG(0), MPFROMSHORT(BKA_ALL)));
  EXPECT_TRUE(Pages(book).empty());
  EXPECT_EQ(Top(book), 0);
  // The two refused inserts took no id, so before still holds the highest one, and emptying the
  // notebook does not restart the numbering.
  EXPECT_EQ(Insert(book, 0, BKA_MAJOR, BKA_LAST), before + 1) << "ids are never reused";
}

// Page windows of the GUI thread: statics without a parent.
struct Book {
  HWND book = NULLHANDLE;
  // Parallel to windows: entry i of both belongs to the i-th page inserted.
  std::vector<ULONG> pages;
  std::vector<HWND> windows;
};
// Global because the build function runs on the GUI thread while the checks run on the test
// thread. BuildBook resets it first, so no handles of an earlier test remain.
Book gBook;

// Makes five pages in three sections: page 1 is major with minor pages 2 and 3 under it, and pages
// 4 and 5 are major. Major tabs 0, 1 and 2 therefore stand for pages[0], pages[3] and pages[4].
void BuildBook(HWND owner) {
  gBook = {};
  gBook.book = MakeBook(owner);
  const USHORT styles[] = {BKA_MAJOR, BKA_MINOR, BKA_MINOR, BKA_MAJOR, BKA_MAJOR};
  ULONG previous = 0;
  for (size_t i = 0; i < std::size(styles); ++i) {
    const std::string name = "Page " + std::to_string(i + 1);
    const USHORT style = styles[i] | BKA_AUTOPAGESIZE | BKA_STATUSTEXTON;
    previous = Insert(gBook.book, previous, style, i == 0 ? BKA_FIRST : BKA_NEXT);
    // Created hidden, 40 by 40 and on the desktop, so the parent, size and visibility checked
    // later must come from the notebook.
    const HWND window =
        WinCreateWindow(HWND_DESKTOP, WC_STATIC, name.c_str(), SS_TEXT | DT_CENTER | DT_VCENTER, 0,
                        0, 40, 40, NULLHANDLE, HWND_TOP, USHORT(100 + i), nullptr, nullptr);
    WinSendMsg(gBook.book, BKM_SETPAGEWINDOWHWND, MPFROMLONG(previous), MPFROMHWND(window));
    WinSendMsg(gBook.book, BKM_SETTABTEXT, MPFROMLONG(previous), MPFROMP(name.c_str()));
    const std::string status = "Status of page " + std::to_string(i + 1);
    WinSendMsg(gBook.book, BKM_SETSTATUSLINETEXT, MPFROMLONG(previous), MPFROMP(status.c_str()));
    gBook.pages.push_back(previous);
    gBook.windows.push_back(window);
  }
}

// The middle of the k-th major tab: they stack down the right edge from the top.
POINTL MajorTab(int k) {
  // Window coordinates start at the bottom left, so stacking from the top subtracts from the
  // height. For k = 1 the tab's top is 300 - 8 - 32 = 260, and the point is 410, 245.
  const LONG top = kHeight - 8 - k * (kTabHeight + 2);
  return {kWidth - kTabWidth / 2, top - kTabHeight / 2};
}
// The middle of the k-th minor tab of the top page's section, along the bottom edge.
POINTL MinorTab(int k) { return {14 + k * (kTabWidth + 2) + kTabWidth / 2, kTabHeight / 2}; }

std::vector<bool> Showing() {
  std::vector<bool> out;
  for (HWND w : gBook.windows) out.push_back(WinIsWindowShowing(w) != FALSE);
  return out;
}

TEST(NotebookWindows, PageWindowsFillThePageRectangleOneAtATime) {
  Gui gui(BuildBook);
  const HWND book = gBook.book;
  RECTL page{0, 0, kWidth, kHeight};
  // TRUE turns the notebook's rectangle into the page's in place; FALSE, used below, goes back and
  // must give exactly the starting rectangle.
  ASSERT_TRUE(Send(book, BKM_CALCPAGERECT, MPFROMP(&page), MPFROMLONG(TRUE)));
  EXPECT_GT(page.xRight - page.xLeft, kWidth / 2);
  EXPECT_GT(page.yTop - page.yBottom, kHeight / 2);
  EXPECT_LE(page.xRight, kWidth - kTabWidth) << "the major tabs lie right of the page";
  EXPECT_GE(page.yBottom, kTabHeight) << "the minor tabs and status line lie below it";
  RECTL back = page;
  ASSERT_TRUE(Send(book, BKM_CALCPAGERECT, MPFROMP(&back), MPFROMLONG(FALSE)));
  const RECTL whole{0, 0, kWidth, kHeight};
  EXPECT_TRUE(WinEqualRect(NULLHANDLE, &back, &whole));

  SWP swp{};
  ASSERT_TRUE(WinQueryWindowPos(gBook.windows[0], &swp));
  // Now a child of the book, so its position below is in the book's coordinates and can be
  // compared with the page rectangle.
  EXPECT_EQ(WinQueryWindow(gBook.windows[0], QW_PARENT), book);
  EXPECT_EQ(swp.x, page.xLeft);
  EXPECT_EQ(swp.y, page.yBottom);
  EXPECT_EQ(swp.cx, page.xRight - page.xLeft);
  EXPECT_EQ(swp.cy, page.yTop - page.yBottom);
  EXPECT_EQ(Showing(), (std::vector<bool>{true, false, false, false, false}));
  EXPECT_EQ(HWNDFROMMP(WinSendMsg(book, BKM_QUERYPAGEWINDOWHWND, MPFROMLONG(gBook.pages[0]), 0)),
            gBook.windows[0]);

  ASSERT_TRUE(Send(book, BKM_TURNTOPAGE, MPFROMLONG(gBook.pages[3])));
  EXPECT_EQ(Showing(), (std::vector<bool>{false, false, false, true, false}));
  ASSERT_TRUE(WinQueryWindowPos(gBook.windows[3], &swp));
  EXPECT_EQ(swp.cx, page.xRight - page.xLeft) << "sized on turning";
  EXPECT_FALSE(Send(book, BKM_TURNTOPAGE, MPFROMLONG(9999)));

  // A window taken off its page is hidden and left alone.
  ASSERT_TRUE(Send(book, BKM_SETPAGEWINDOWHWND, MPFROMLONG(gBook.pages[3]), MPFROMHWND(0)));
  EXPECT_FALSE(WinIsWindowShowing(gBook.windows[3]));
  EXPECT_TRUE(WinIsWindow(NULLHANDLE, gBook.windows[3]));
  // The notebook refuses itself as a page window.
  EXPECT_FALSE(Send(book, BKM_SETPAGEWINDOWHWND, MPFROMLONG(gBook.pages[3]), MPFROMHWND(book)));

  // A bigger notebook: the top page's window grows with it.
  WinSetWindowPos(book, NULLHANDLE, 0, 0, kWidth, kHeight + 20, SWP_SIZE);
  // Page four is on top but has no window left, so the first page is turned up again to read a
  // placed window. The tabs and status line keep their height, so the page gains all 20 pels.
  ASSERT_TRUE(Send(book, BKM_TURNTOPAGE, MPFROMLONG(gBook.pages[0])));
  ASSERT_TRUE(WinQueryWindowPos(gBook.windows[0], &swp));
  EXPECT_EQ(swp.cy, page.yTop - page.yBottom + 20);
}

TEST(NotebookInput, TabsPageButtonsAndKeysTurnThePages) {
  Gui gui(BuildBook);
  const HWND book = gBook.book;
  const auto& ids = gBook.pages;
  Received().Take();
  // Empties the whole list but returns just the completed turns; pending notices are dropped with
  // the rest, so each call reports the turns since the last one.
  const auto turns = [] {
    std::vector<std::pair<ULONG, ULONG>> out;
    for (const Notice& n : Received().Take()) {
      if (n.code == BKN_PAGESELECTED) out.emplace_back(n.pageFrom, n.pageTo);
    }
    return out;
  };
  using Turns = std::vector<std::pair<ULONG, ULONG>>;

  ASSERT_TRUE(bookstest::ClickAt(book, MajorTab(1)));
  EXPECT_EQ(Top(book), LONG(ids[3])) << "the second major tab is the fourth page";
  EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), book);
  EXPECT_EQ(turns(), (Turns{{ids[0], ids[3]}}));
  ASSERT_TRUE(bookstest::ClickAt(book, MajorTab(0)));
  // Taken raw instead of through turns, because the order matters here: the owner is asked first
  // and told of the turn afterwards.
  const std::vector<Notice> both = Received().Take();
  ASSERT_EQ(both.size(), 2u);
  EXPECT_EQ(both[0], (Notice{kBook, BKN_PAGESELECTEDPENDING, 0, ids[3], ids[0]}));
  EXPECT_EQ(both[1], (Notice{kBook, BKN_PAGESELECTED, 0, ids[3], ids[0]}));

  // The minor tabs of the first section: pages two and three.
  ASSERT_TRUE(bookstest::ClickAt(book, MinorTab(1)));
  // Minor tab 0 is page two and tab 1 page three, at 14 + 102 + 50 = 166 across. The tabs shown
  // belong to the first section, which the click before brought to the top.
  EXPECT_EQ(Top(book), LONG(ids[2]));
  bookstest::Screenshot("books_notebook");

  // An owner that refuses the turn while it is pending keeps the page.
  Received().Take();
  // OwnerProc answers the pending notice for this page by setting its new page id to 0. The
  // notebook then stays where it is and sends no BKN_PAGESELECTED.
  bookstest::RefusedPage() = ids[4];
  ASSERT_TRUE(bookstest::ClickAt(book, MajorTab(2)));
  EXPECT_EQ(Top(book), LONG(ids[2]));
  EXPECT_TRUE(turns().empty());
  // Lifted before the keys are tried, since Ctrl+PageDown has to reach this same page.
  bookstest::RefusedPage() = 0;

  // Keys: Alt+PageDown any next page, Ctrl+PageDown the next major tab, arrows on the tabs.
  ASSERT_TRUE(Os2TestKey("Alt+PageDown"));
  ASSERT_TRUE(Os2TestKey("Ctrl+PageDown"));
  EXPECT_EQ(turns(), (Turns{{ids[2], ids[3]}, {ids[3], ids[4]}}));
  ASSERT_TRUE(Os2TestKey("Ctrl+PageDown"));
  EXPECT_EQ(Top(book), LONG(ids[4])) << "no major tab after the last";
  ASSERT_TRUE(Os2TestKey("Left"));
  ASSERT_TRUE(Os2TestKey("Home"));
  // Left goes back one major tab, from page five to page four, and Home goes to the first. The
  // Ctrl+PageDown that found no further tab added no turn to the list.
  EXPECT_EQ(turns(), (Turns{{ids[4], ids[3]}, {ids[3], ids[0]}}));
  ASSERT_TRUE(Os2TestKey("Alt+PageUp"));
  EXPECT_EQ(Top(book), LONG(ids[0])) << "none before the first";

  // The page buttons at the lower right of the page: previous, then next.
  RECTL page{0, 0, kWidth, kHeight};
  Send(book, BKM_CALCPAGERECT, MPFROMP(&page), MPFROMLONG(TRUE));
  // Ten pels below the page, which falls within the row of 15-pel-high buttons.
  const LONG y = page.yBottom - 10;
  const LONG right = page.xRight;  // the buttons end two pels inside the page's edge
  // Buttons are 20 wide, so the next button spans right - 22 to right - 2 and this click lands in
  // it; right - 30 lands in the previous button beside it.
  ASSERT_TRUE(bookstest::ClickAt(book, {right - 10, y}));
  // The page buttons step through minor pages too, unlike Ctrl+PageDown, which would have gone to
  // page four.
  EXPECT_EQ(Top(book), LONG(ids[1]));
  ASSERT_TRUE(bookstest::ClickAt(book, {right - 30, y}));
  EXPECT_EQ(Top(book), LONG(ids[0]));
}

}  // namespace
