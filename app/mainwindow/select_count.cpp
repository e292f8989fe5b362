// The selection counter: a thread that counts the selected lines of the main list and the
// sizes they stand for, shows both under the list and in status field 2, and waits for the
// next change of the selection.
#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstring>
#include <limits>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

#include "dialogs/main_window_ids.h"
#include "app/exception_report.h"
#include "app/globals.h"
#include "app/procedure.h"
#include "app/window_placement.h"
#include "archiver/run_prog.h"
#include "gui/frame.h"
#include "gui/list.h"
#include "gui/properties.h"
#include "mainwindow/main_buttons.h"
#include "qlnls_texts.h"

namespace {

// The counter's flags are written by the GUI thread and read by the counter.
SHORT Flag(SHORT& flag) { return std::atomic_ref<SHORT>(flag).load(); }
void SetFlag(SHORT& flag, SHORT value) { std::atomic_ref<SHORT>(flag).store(value); }

// The exact sizes of the shown listing's lines whose size column is scaled, by line text;
// read by the counter thread, replaced by the GUI thread at the end of an open.
std::mutex ScaledSizesLock;
std::unordered_map<std::string, std::uint64_t> ScaledSizes;

bool StopAsked() { return Flag(SelectCountStop) == 1; }
bool RestartAsked() { return Flag(SelectCountRestart) == 1; }

bool CounterRunning() {
  const GuiThread* record = ThdMainSelectCountHandle.record();
  return record != nullptr && GuiThreadAlive(record);
}

GuiString NumberText(std::uint64_t value) { return GuiString(std::to_string(value)); }

void ShowCount(const GuiString& staticText, const GuiString& fieldText) {
  GuiWindowRef count;
  GuiControlFromId(MainFrame, count, IDC_MAIN_SELECTION_COUNT, "Static Text");
  GuiSetPropertyText(count, GUIPROP_TEXT, staticText);
  MainSetStatusFieldText(IDC_MAIN_STATUS_SELECTION, fieldText);
}

// MainListLineSize of a line's text (it holds no NUL).
std::uint64_t LineSize(std::string_view text) {
  const size_t width = std::min<size_t>(text.size(), 10);
  size_t i = 0;
  while (i < width && text[i] == ' ') ++i;
  constexpr std::uint64_t most = std::numeric_limits<std::uint64_t>::max();
  std::uint64_t value = 0;
  for (; i < width && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
    const std::uint64_t digit = static_cast<std::uint64_t>(text[i] - '0');
    value = value > (most - digit) / 10 ? most : value * 10 + digit;
  }
  // A size too wide for the column is shown scaled by 1024 per unit letter.
  const char* units = "KMGTP";
  const char* unit = i < width ? std::strchr(units, text[i]) : nullptr;
  if (unit != nullptr) {
    {
      std::lock_guard lock(ScaledSizesLock);
      if (const auto found = ScaledSizes.find(std::string(text)); found != ScaledSizes.end())
        return found->second;
    }
    for (const char* u = units; u <= unit; ++u) value = value > most / 1024 ? most : value * 1024;
  }
  return value;
}

enum class CountEnd { Done, Restart, Stop };

// Counts the selected lines of ListZipM in one pass of the list on its own thread; leaves
// off early when asked to stop or restart.
CountEnd CountSelection(std::uint64_t& n, std::uint64_t& total) {
  GuiWindowRef list;
  GuiControlFromId(MainFrame, list, IDC_MAIN_LIST, "Listbox");
  n = 0;
  total = 0;
  CountEnd end = CountEnd::Done;
  GuiListVisit(list, true, [&](LONG, std::string_view line, bool) {
    if (StopAsked()) end = CountEnd::Stop;
    else if (RestartAsked()) end = CountEnd::Restart;
    if (end != CountEnd::Done) return false;
    const std::uint64_t size = LineSize(line);
    total = size > std::numeric_limits<std::uint64_t>::max() - total
                ? std::numeric_limits<std::uint64_t>::max()
                : total + size;
    ++n;
    return true;
  });
  if (end != CountEnd::Done) return end;
  if (StopAsked()) return CountEnd::Stop;
  return RestartAsked() ? CountEnd::Restart : CountEnd::Done;
}

}  // namespace

std::uint64_t MainListLineSize(const GuiString& line) {
  return line.isNothing() ? 0 : LineSize(line.text());
}

void MainListRememberSizes(const std::vector<GuiString>& lines,
                           const std::vector<std::uint64_t>& sizes) {
  std::unordered_map<std::string, std::uint64_t> scaled;
  for (size_t i = 0; i < lines.size() && i < sizes.size(); ++i)
    if (sizes[i] >= 10'000'000'000ULL && !lines[i].isNothing()) scaled[lines[i].text()] = sizes[i];
  std::lock_guard lock(ScaledSizesLock);
  ScaledSizes = std::move(scaled);
}

void SelectCountHold() {
  ULONG posts = 0;  // the system wants somewhere to put the count
  if (SelectionChanged != 0) DosResetEventSem(SelectionChanged, &posts);
  const bool running = CounterRunning();
  if (running) GuiThreadSuspend(ThdMainSelectCountHandle);
  SetFlag(SelectCountRestart, 1);
  if (running) GuiThreadResume(ThdMainSelectCountHandle);
}

void SelectCountRelease() {
  const bool running = CounterRunning();
  if (running) GuiThreadSuspend(ThdMainSelectCountHandle);
  if (SelectionChanged != 0) DosPostEventSem(SelectionChanged);
  if (running) GuiThreadResume(ThdMainSelectCountHandle);
}

void MainRequestSelectCount() {
  SelectCountHold();
  SelectCountRelease();
}

void ThdMainSelectCount() {
  EnterTracedProcedure("ThdMainSelectCount");
  ExceptionReportRegistration registration;
  const GuiString selectedText = WLS(TXT_SELECTION_SELECTED);
  const GuiString bytesText = WLS(TXT_SELECTION_BYTES);
  // Returning ends the thread with result 0, as its stop asks; the runtime posts the end.
  while (!StopAsked()) {
    ShowCount("", "");
    if (StopAsked()) return;
    std::uint64_t n = 0, total = 0;
    const CountEnd end = CountSelection(n, total);
    if (end == CountEnd::Stop) return;
    if (end == CountEnd::Restart) {
      SetFlag(SelectCountRestart, 0);
      continue;
    }
    if (n > 0) {
      const GuiString count = NumberText(n);
      const GuiString bytes = NumberText(total);
      ShowCount(count + GuiChr(13) + bytes,
                count + " " + selectedText + ", " + bytes + " " + bytesText);
    }
    if (StopAsked()) return;
    MainPostButtonStates();
    if (StopAsked()) return;
    if (SelectionChanged == 0) return;
    ULONG posts = 0;
    DosResetEventSem(SelectionChanged, &posts);
    // A request made just before the reset lost its post, but its flag is still there.
    if (RestartAsked()) {
      SetFlag(SelectCountRestart, 0);
      continue;
    }
    if (DosWaitEventSem(SelectionChanged, SEM_INDEFINITE_WAIT) != NO_ERROR) return;
  }
}
