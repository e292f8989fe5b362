// List box speed: inserting 100,000 items with updating turned off, painting a scrolled
// list of 100 and of 100,000 items (the same cost is the aim), and walking the selection
// of 100,000 selected items with LM_QUERYSELECTION, each against a reference timed right
// after it. Everything runs on the thread that owns the list, as the program's main list
// does.
#include <stdlib.h>

#include <string>
#include <vector>

#include "bench_harness.h"
#include "os2/pmctls.h"
#include "os2/pmwin.h"

namespace {

using namespace quillarn_bench;

constexpr int kRounds = 9, kPaints = 20;

// The memory screen, a queue on this thread and a visible window to hold the lists.
class Gui {
 public:
  static Gui& Get() {
    static Gui gui;
    return gui;
  }
  // A list box of 300 x 400 pels filled with n items "n  date  name".
  HWND MakeList(LONG n, ULONG style = 0) {
    const HWND list = WinCreateWindow(owner_, WC_LISTBOX, "", WS_VISIBLE | style, 10, 10, 300, 400,
                                      owner_, HWND_TOP, 1, nullptr, nullptr);
    Fill(list, n);
    return list;
  }
  static std::string ItemText(LONG i) {
    return std::to_string(1000 + i) + "  12-31-98  23:59  dir/member" + std::to_string(i) + ".txt";
  }
  static void Fill(HWND list, LONG n) {
    WinEnableWindowUpdate(list, FALSE);
    for (LONG i = 0; i < n; ++i)
      WinSendMsg(list, LM_INSERTITEM, MPFROMLONG(LIT_END), MPFROMP(ItemText(i).c_str()));
    WinEnableWindowUpdate(list, TRUE);
    Pump();
  }
  static void Pump() {
    QMSG qmsg;
    while (WinPeekMsg(NULLHANDLE, &qmsg, NULLHANDLE, 0, 0, PM_REMOVE))
      WinDispatchMsg(NULLHANDLE, &qmsg);
  }

 private:
  Gui() {
    ::setenv("PM_SCREEN", "headless", 1);
    hab_ = WinInitialize(0);
    hmq_ = WinCreateMsgQueue(hab_, 0);
    WinRegisterClass(hab_, "ListBench", WinDefWindowProc, 0, 0);
    owner_ = WinCreateWindow(HWND_DESKTOP, "ListBench", "", WS_VISIBLE, 0, 0, 800, 600, NULLHANDLE,
                             HWND_TOP, 1, nullptr, nullptr);
  }
  HAB hab_ = NULLHANDLE;
  HMQ hmq_ = NULLHANDLE;
  HWND owner_ = NULLHANDLE;
};

// Inserting n items with updating off, against copying the same texts into a vector.
void Insert(Bench& bench, LONG n) {
  Figure& figure = bench.Add("Insert " + Thousands(n) + " items with updating off",
                             "the same texts copied into a vector of strings", 0);
  bench.Part(
      "the inserts",
      [&] {
        Gui& gui = Gui::Get();
        const HWND list = gui.MakeList(0);
        for (int round = 0; round < bench.Rounds(kRounds); ++round) {
          auto start = Clock::now();
          Gui::Fill(list, n);
          const double ours = Seconds(Clock::now() - start);
          if (LONG(LONGFROMMR(WinSendMsg(list, LM_QUERYITEMCOUNT, MPVOID, MPVOID))) != n)
            throw StepFailed("the list does not hold every item");
          WinSendMsg(list, LM_DELETEALL, MPVOID, MPVOID);
          Gui::Pump();
          start = Clock::now();
          std::vector<std::string> copies;
          for (LONG i = 0; i < n; ++i) copies.push_back(Gui::ItemText(i));
          figure.Pair(ours, Seconds(Clock::now() - start));
        }
        WinDestroyWindow(list);
      },
      {&figure});
}

// One full repaint of a long list scrolled to its middle, against that of a short one: a
// long list costs no more to paint.
void Paint(Bench& bench, LONG n, LONG few) {
  Figure& figure = bench.Add("Repaint a list of " + Thousands(n) + " items scrolled to its middle",
                             "the same of a list of " + Thousands(few), 1.1);
  bench.Part(
      "the paints",
      [&] {
        Gui& gui = Gui::Get();
        const auto scrolled = [&](LONG items) {
          const HWND list = gui.MakeList(items);
          WinSendMsg(list, LM_SETTOPINDEX, MPFROMLONG(items / 2), MPVOID);
          WinSendMsg(list, LM_SELECTITEM, MPFROMLONG(items / 2 + 3), MPFROMLONG(TRUE));
          Gui::Pump();
          return list;
        };
        const HWND many = scrolled(n), short_ = scrolled(few);
        const auto paint = [](HWND list) {
          const auto start = Clock::now();
          for (int i = 0; i < kPaints; ++i) {
            WinInvalidateRect(list, nullptr, FALSE);
            WinUpdateWindow(list);
          }
          return Seconds(Clock::now() - start);
        };
        for (int round = 0; round < bench.Rounds(kRounds); ++round) {
          const double ours = paint(many);
          figure.Pair(ours, paint(short_));
        }
        WinDestroyWindow(many);
        WinDestroyWindow(short_);
      },
      {&figure});
}

// The selection walk of a list whose n items are all selected, one LM_QUERYSELECTION an
// item, against the same number of LM_QUERYITEMCOUNT, the cheapest message there is.
void Walk(Bench& bench, LONG n) {
  Figure& figure = bench.Add("Walk the selection of " + Thousands(n) + " selected items",
                             "as many LM_QUERYITEMCOUNT messages", 0);
  bench.Part(
      "the selection walks",
      [&] {
        Gui& gui = Gui::Get();
        const HWND list = gui.MakeList(n, LS_MULTIPLESEL);
        WinSendMsg(list, LM_SELECTRANGE, MPFROMLONG(0), MPFROMLONG(n - 1));
        Gui::Pump();
        for (int round = 0; round < bench.Rounds(kRounds); ++round) {
          auto start = Clock::now();
          LONG found = 0;
          for (LONG i = LONG(LONGFROMMR(
                   WinSendMsg(list, LM_QUERYSELECTION, MPFROMLONG(LIT_FIRST), MPVOID)));
               i >= 0;
               i = LONG(LONGFROMMR(WinSendMsg(list, LM_QUERYSELECTION, MPFROMLONG(i), MPVOID))))
            ++found;
          const double ours = Seconds(Clock::now() - start);
          if (found != n) throw StepFailed("the walk missed items");
          start = Clock::now();
          LONG counted = 0;
          for (LONG i = 0; i < n; ++i)
            counted += LONG(LONGFROMMR(WinSendMsg(list, LM_QUERYITEMCOUNT, MPVOID, MPVOID))) > 0;
          if (counted != n) throw StepFailed("the list lost its items");
          figure.Pair(ours, Seconds(Clock::now() - start));
        }
        WinDestroyWindow(list);
      },
      {&figure});
}

}  // namespace

int main(int argc, char** argv) {
  Bench bench("listbox_bench",
              "Times the layer's list box on its own thread, as the program's main list runs:\n"
              "inserting 100,000 items, repainting a scrolled list of 100,000 items and walking\n"
              "the selection of 100,000 selected items.");
  bench.Parse(argc, argv);
  const LONG many = bench.quick() ? 1000 : 100000;
  Insert(bench, many);
  Paint(bench, many, 100);
  Walk(bench, many);
  return bench.Finish();
}
