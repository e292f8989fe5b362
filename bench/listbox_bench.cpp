// List box speed: inserting 100,000 items with updating turned off, painting a scrolled
// list of 100 and of 100,000 items (the same cost is the aim), and walking the selection
// of 100,000 selected items with LM_QUERYSELECTION. Everything runs on the thread that
// owns the list, as the program's main list does.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "os2/pmctls.h"
#include "os2/pmwin.h"

namespace {

constexpr LONG kMany = 100000;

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
  static void Fill(HWND list, LONG n) {
    WinEnableWindowUpdate(list, FALSE);
    for (LONG i = 0; i < n; ++i) {
      const std::string text =
          std::to_string(1000 + i) + "  12-31-98  23:59  dir/member" + std::to_string(i) + ".txt";
      WinSendMsg(list, LM_INSERTITEM, MPFROMLONG(LIT_END), MPFROMP(text.c_str()));
    }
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

void BM_Insert100000(benchmark::State& state) {
  Gui& gui = Gui::Get();
  const HWND list = gui.MakeList(0);
  for (auto _ : state) {
    Gui::Fill(list, kMany);
    state.PauseTiming();
    WinSendMsg(list, LM_DELETEALL, MPVOID, MPVOID);
    Gui::Pump();
    state.ResumeTiming();
  }
  WinDestroyWindow(list);
}
BENCHMARK(BM_Insert100000)->Name("InnerRoutine/ListBoxInsert100000")->Unit(benchmark::kMillisecond);

// One full repaint of the list scrolled to its middle.
void BM_PaintScrolled(benchmark::State& state) {
  Gui& gui = Gui::Get();
  const LONG n = LONG(state.range(0));
  const HWND list = gui.MakeList(n);
  WinSendMsg(list, LM_SETTOPINDEX, MPFROMLONG(n / 2), MPVOID);
  WinSendMsg(list, LM_SELECTITEM, MPFROMLONG(n / 2 + 3), MPFROMLONG(TRUE));
  Gui::Pump();
  for (auto _ : state) {
    WinInvalidateRect(list, nullptr, FALSE);
    WinUpdateWindow(list);
  }
  WinDestroyWindow(list);
}
BENCHMARK(BM_PaintScrolled)->Name("InnerRoutine/ListBoxPaintScrolled")->Arg(100)->Arg(kMany)->Unit(benchmark::kMicrosecond);

// The selection walk of a list whose 100,000 items are all selected.
void BM_QuerySelection100000(benchmark::State& state) {
  Gui& gui = Gui::Get();
  const HWND list = gui.MakeList(kMany, LS_MULTIPLESEL);
  for (LONG i = 0; i < kMany; ++i) WinSendMsg(list, LM_SELECTITEM, MPFROMLONG(i), MPFROMLONG(TRUE));
  Gui::Pump();
  for (auto _ : state) {
    LONG found = 0;
    for (LONG i =
             LONG(LONGFROMMR(WinSendMsg(list, LM_QUERYSELECTION, MPFROMLONG(LIT_FIRST), MPVOID)));
         i >= 0; i = LONG(LONGFROMMR(WinSendMsg(list, LM_QUERYSELECTION, MPFROMLONG(i), MPVOID))))
      ++found;
    if (found != kMany) state.SkipWithError("the walk missed items");
  }
  WinDestroyWindow(list);
}
BENCHMARK(BM_QuerySelection100000)->Name("InnerRoutine/ListBoxQuerySelection100000")->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
