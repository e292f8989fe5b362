// Speed on the program's real road, timed as a user waits for it: the built program on the
// memory screen, driven through pmctl, with archives of 1,000 to 200,000 stored members.
// - Start: the program started with a 10,000-member archive on its command line until its
//   totals are painted, against the bare `unzip -lqq` into a file (the work of the open's
//   own child).
// - Open: Enter in the open dialog until the totals show and the program has painted,
//   against the same bare listing of the archive opened.
// - Sort: the sort key until the status shows the sort done and the list is painted, each
//   key order, against the 0.2 s aim.
// - Select all and none: the click until the count shows, against the 0.1 s aim.
// - Windows: `pmctl windows` with the whole list, against the 0.1 s aim at 50,000 items.
// - Memory: the program's high-water mark after open, sort and select of 100,000 members
//   against the 32 MiB aim.
// Per-member costs at 10,000 and 200,000 show whether the cost grows linearly.
// Each timed step ends on a state only it can make, and its result is checked after the
// time (the list's lines and their order, the selection); a step that does not get there
// within 15 s fails its part, whose figures say FAILED with what the window showed.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "quillarn_driver.h"

namespace {

using namespace quillarn_bench;

constexpr int kRounds = 5, kOpenRounds = 25;  // the open is quick and its ratio noisy: more rounds
constexpr int kMain = 3000, kFileDialog = 256, kFileName = 258;
constexpr int kTotals = 3020, kActivity = 3030, kSelection = 3031, kAll = 3022, kNone = 3023;
constexpr int kList = 3014;
constexpr double kStartAim = 1.2, kOpenAim10k = 1.2, kOpenAim50k = 1.1, kSortAim = 0.2;
constexpr double kSelectAim = 0.1, kWindowsAim = 0.1, kMemoryAimMiB = 32;

// Member i of an archive of n: "dNN/sub/fileNNNNNN.EXT" of 0 to 3 bytes, its date spread
// over twenty years from 2000 and its time over the day. The file numbers are a
// permutation of 0 to n-1, so no two members have the same name.
struct Member {
  long index, directory, number, extension;  // extension: an index into kExtensions
  int year, month, day, hour, minute;        // year: since 1980, as the archive keeps it
  static constexpr const char* kExtensions[] = {"txt", "c", "h", "doc", "dat"};
  static Member At(long i, long n) {
    return {i,
            i % 50,
            (i * 7919) % n,
            i % 5,
            int(20 + (i / 336) % 20),
            int(1 + (i / 28) % 12),
            int(1 + i % 28),
            int(i % 24),
            int(i % 60)};
  }
  std::string Path() const {
    char path[64];
    std::snprintf(path, sizeof path, "d%02ld/sub/file%06ld.%s", directory, number,
                  kExtensions[extension]);
    return path;
  }
  size_t Bytes() const { return size_t(index % 4); }
};

// An archive of n stored members (Member::At), written directly (ZIP64 end records above
// 65,535 members). Answers the totals text the main window shows for it.
class ArchiveWriter {
 public:
  static std::string Write(const fs::path& path, long n) {
    ArchiveWriter w;
    std::uint64_t bytes = 0;
    for (long i = 0; i < n; ++i) {
      const Member m = Member::At(i, n);
      const std::string data(m.Bytes(), 'x');
      const std::uint16_t date = std::uint16_t((m.year << 9) | (m.month << 5) | m.day);
      const std::uint16_t time = std::uint16_t((m.hour << 11) | (m.minute << 5));
      w.Add(m.Path(), data, date, time);
      bytes += data.size();
    }
    w.Finish(path);
    return "(" + std::to_string(bytes) + " bytes in " + std::to_string(n) + " files/dirs)";
  }

 private:
  static std::uint32_t Crc(const std::string& data) {
    std::uint32_t c = 0xFFFFFFFFu;
    for (unsigned char b : data) {
      c ^= b;
      for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
    }
    return ~c;
  }
  static void Put(std::string& out, std::uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(char((v >> (8 * i)) & 0xFF));
  }
  void Add(const std::string& name, const std::string& data, std::uint16_t date,
           std::uint16_t time) {
    const std::uint32_t crc = Crc(data);
    const std::uint64_t offset = body_.size();
    Put(body_, 0x04034b50, 4), Put(body_, 10, 2), Put(body_, 0, 2), Put(body_, 0, 2);
    Put(body_, time, 2), Put(body_, date, 2), Put(body_, crc, 4);
    Put(body_, data.size(), 4), Put(body_, data.size(), 4);
    Put(body_, name.size(), 2), Put(body_, 0, 2);
    body_ += name + data;
    Put(central_, 0x02014b50, 4), Put(central_, 0x031E, 2), Put(central_, 10, 2);
    Put(central_, 0, 2), Put(central_, 0, 2), Put(central_, time, 2), Put(central_, date, 2);
    Put(central_, crc, 4), Put(central_, data.size(), 4), Put(central_, data.size(), 4);
    Put(central_, name.size(), 2), Put(central_, 0, 2), Put(central_, 0, 2);
    Put(central_, 0, 2), Put(central_, 0, 2), Put(central_, 0100644u << 16, 4);
    Put(central_, offset, 4);
    central_ += name;
    ++count_;
  }
  void Finish(const fs::path& path) {
    const std::uint64_t cdOffset = body_.size(), cdSize = central_.size();
    std::string end;
    const bool zip64 = count_ > 0xFFFF;
    if (zip64) {
      const std::uint64_t at = cdOffset + cdSize;
      Put(end, 0x06064b50, 4), Put(end, 44, 8), Put(end, 45, 2), Put(end, 45, 2);
      Put(end, 0, 4), Put(end, 0, 4), Put(end, count_, 8), Put(end, count_, 8);
      Put(end, cdSize, 8), Put(end, cdOffset, 8);
      Put(end, 0x07064b50, 4), Put(end, 0, 4), Put(end, at, 8), Put(end, 1, 4);
    }
    const std::uint64_t entries = zip64 ? 0xFFFF : count_;
    Put(end, 0x06054b50, 4), Put(end, 0, 2), Put(end, 0, 2);
    Put(end, entries, 2), Put(end, entries, 2), Put(end, cdSize, 4), Put(end, cdOffset, 4);
    Put(end, 0, 2);
    std::ofstream(path, std::ios::binary) << body_ << central_ << end;
  }
  std::string body_, central_;
  std::uint64_t count_ = 0;
};

// The sort orders, each with its key and the order of its lines as sort keys: the parts
// compared in turn, each ending in the archive index that makes every key distinct.
enum class Order { Name, Path, Date, Extension, Archive };
struct OrderInfo {
  Order order;
  const char* name;
  const char* key;
};
constexpr OrderInfo kOrders[] = {{Order::Name, "name, date, path", "Alt+Shift+N"},
                                 {Order::Path, "path, name, date", "Alt+Shift+P"},
                                 {Order::Date, "date, name, path", "Alt+Shift+D"},
                                 {Order::Extension, "extension, name", "Alt+Shift+E"},
                                 {Order::Archive, "archive order", "Alt+Shift+O"}};

using SortKey = std::array<long, 5>;
SortKey KeyOf(const Member& m, Order order) {
  static constexpr long kExtensionRank[] = {4, 0, 3, 2, 1};  // c, dat, doc, h, txt
  const long date = (((long(m.year) * 13 + m.month) * 32 + m.day) * 24 + m.hour) * 60 + m.minute;
  switch (order) {
    case Order::Name:
      return {m.number, date, m.directory, m.index, 0};
    case Order::Path:
      return {m.directory, m.number, date, m.index, 0};
    case Order::Date:
      return {date, m.number, m.directory, m.index, 0};
    case Order::Extension:
      return {kExtensionRank[m.extension], m.number, date, m.directory, m.index};
    case Order::Archive:
      break;
  }
  return {m.index, 0, 0, 0, 0};
}

// The member paths of the first and the last line of n members listed in the order.
std::pair<std::string, std::string> FirstAndLast(long n, Order order) {
  Member first = Member::At(0, n), last = first;
  SortKey low = KeyOf(first, order), high = low;
  for (long i = 1; i < n; ++i) {
    const Member m = Member::At(i, n);
    const SortKey key = KeyOf(m, order);
    if (key < low) low = key, first = m;
    if (key > high) high = key, last = m;
  }
  return {first.Path(), last.Path()};
}

// The JSON string that starts at the quote at `at`, decoded (\u escapes to Latin-1 or '?');
// `at` ends after its closing quote.
std::string JsonString(const std::string& json, size_t& at) {
  std::string out;
  for (++at; at < json.size() && json[at] != '"'; ++at) {
    if (json[at] != '\\' || at + 1 >= json.size()) {
      out += json[at];
      continue;
    }
    const char c = json[++at];
    if (c == 'u' && at + 4 < json.size()) {
      const long code = std::strtol(json.substr(at + 1, 4).c_str(), nullptr, 16);
      out += code < 0x100 ? char(code) : '?';
      at += 4;
    } else {
      out += c == 'n' ? '\n' : c == 't' ? '\t' : c == 'r' ? '\r' : c;
    }
  }
  ++at;
  return out;
}

// What one window of the automation's JSON shows: its text, whether it is enabled, and a
// list's items and the indexes of its selected items.
struct Shown {
  bool enabled = false;
  std::string text;
  std::vector<std::string> items;
  size_t selected = 0;
  static Shown Parse(const std::string& json) {
    Shown w;
    size_t at = json.find(",\"text\":\"");
    if (at == std::string::npos) return w;
    at += 8;
    w.text = JsonString(json, at);
    const size_t enabled = json.find(",\"enabled\":", at);
    w.enabled = enabled != std::string::npos && json.compare(enabled + 11, 4, "true") == 0;
    at = json.find(",\"items\":[", at);
    if (at == std::string::npos) return w;
    for (at += 10; at < json.size() && json[at] == '"';) {
      w.items.push_back(JsonString(json, at));
      if (at < json.size() && json[at] == ',') ++at;
    }
    const size_t selected = json.find(",\"selected\":[", at);
    const size_t close = json.find(']', selected);
    if (selected != std::string::npos && close != selected + 13)
      w.selected =
          size_t(std::count(json.begin() + long(selected) + 13, json.begin() + long(close), ',')) +
          1;
    return w;
  }
};

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

// The program's road as the user meets it, through the shared driver's Program. Every wait
// is for a state that only the step it follows can make, and lasts at most kStepLimit
// seconds; a step that does not reach its state throws StepFailed with what the window
// showed instead.
class Road {
 public:
  static constexpr int kStepLimit = 15;

  Road(const fs::path& root, const fs::path& binaries) : program_(root, binaries) {}
  ~Road() { program_.Kill(); }
  // Starts the program on the archive until its totals show.
  void Start(const fs::path& archive, const std::string& totals) {
    program_.Start(archive);
    WaitText("the start", kTotals, totals);
    totals_ = totals;
    WaitButtons("the start", true, false);
  }
  void Stop() { program_.Stop(); }

  // Enter in the open dialog until the totals show and the window is painted: the wait for
  // the totals ends once the main window's thread has handled its messages and painted.
  // The open clears the totals first, and each open timed is of another archive than the
  // one before, so only this open shows these totals. After the time the list's lines are
  // counted and the buttons waited for.
  double Open(const fs::path& archive, const std::string& totals, long members) {
    const std::string step = "the open of " + archive.filename().string();
    if (totals == totals_) throw StepFailed(step + ": the archive shown has the same totals");
    Do(step, {"click", "1", "--frame", std::to_string(kMain)});
    const std::string dialog = std::to_string(kFileDialog);
    Do(step, {"wait", "--frame", dialog, "--timeout", std::to_string(kStepLimit)});
    Do(step, {"click", std::to_string(kFileName), "--frame", dialog});
    Do(step, {"key", "End"});
    Do(step, {"key", "Shift+Home"});
    Do(step, {"type", DrivePath(archive)});
    const auto start = Clock::now();
    Do(step, {"key", "Enter"});
    WaitText(step, kTotals, totals);
    const double seconds = Seconds(Clock::now() - start);
    totals_ = totals;
    Idle(step);
    const Shown list = Look(kList);
    if (long(list.items.size()) != members)
      throw StepFailed(step + ": the list should show " + std::to_string(members) + " lines; " +
                       Seen());
    WaitButtons(step + " (its end)", true, false);
    return seconds;
  }
  // Opens the archive unless the window shows it already.
  void Show(const fs::path& archive, const std::string& totals, long members) {
    if (totals != totals_) Open(archive, totals, members);
  }
  // One `idle` on the idle program: the driver's own round trip.
  double RoundTrip() {
    const auto start = Clock::now();
    Idle("the round trip");
    return Seconds(Clock::now() - start);
  }
  // A click on All, with the count field empty, until it shows the count of every line and
  // all is painted; then, outside the time, until the selection counter has set the buttons
  // (None enabled, All disabled), as a person sees them before the next click.
  double SelectAll(const std::string& countText) {
    const std::string step = "select all";
    const Shown count = Look(kSelection);
    if (!count.text.empty())
      throw StepFailed(step + ": the count field shows " + Quoted(count.text) + " before it");
    const auto start = Clock::now();
    Do(step, {"click", std::to_string(kAll), "--frame", std::to_string(kMain)});
    WaitText(step, kSelection, countText);
    Idle(step);
    const double seconds = Seconds(Clock::now() - start);
    WaitButtons(step, false, true);
    return seconds;
  }
  // A click on None, with the count shown, until the count field is empty and all is
  // painted; then, outside the time, until All is enabled and None disabled.
  double SelectNone() {
    const std::string step = "select none";
    const Shown count = Look(kSelection);
    if (count.text.empty()) throw StepFailed(step + ": the count field is empty before it");
    const auto start = Clock::now();
    Do(step, {"click", std::to_string(kNone), "--frame", std::to_string(kMain)});
    WaitText(step, kSelection, "");
    Idle(step);
    const double seconds = Seconds(Clock::now() - start);
    WaitButtons(step, true, false);
    return seconds;
  }
  // The sort key until the sort shows done and the list is painted. The done text stays
  // from the sort before, so the activity field is first made to show All's help line:
  // All, None and All clicked (each once the counter has set the buttons) move the pointer
  // across two buttons; the sort then starts on a list whose every line is selected. After
  // the time the list's first and last lines are checked against the order (unless asked
  // not to), and the buttons must be back (All enabled) for the step to have ended.
  double Sort(const OrderInfo& order, const std::string& doneText, long members,
              const std::string& countText, bool check = true) {
    const std::string step = std::string("the sort by ") + order.name;
    ClearSelection(step + " (All and None before it)");
    Do(step, {"click", std::to_string(kAll), "--frame", std::to_string(kMain)});
    WaitText(step + " (All before it)", kSelection, countText);
    WaitButtons(step + " (All before it)", false, true);
    WaitText(step + " (All's help line before it)", kActivity, kAllHelpLine);
    Idle(step);
    const auto start = Clock::now();
    Do(step, {"key", order.key});
    WaitText(step, kActivity, doneText);
    Idle(step);
    const double seconds = Seconds(Clock::now() - start);
    if (check) CheckOrder(step, order.order, members);
    WaitButtons(step + " (its end)", true, false);
    return seconds;
  }
  // The list's first and last lines those of the order, and every member listed.
  void CheckOrder(const std::string& step, Order order, long members) {
    const auto [first, last] = FirstAndLast(members, order);
    const Shown list = Look(kList);
    const auto ends = [](const std::string& line, const std::string& path) {
      return line.size() >= path.size() &&
             line.compare(line.size() - path.size(), path.size(), path) == 0;
    };
    if (long(list.items.size()) != members || !ends(list.items.front(), first) ||
        !ends(list.items.back(), last))
      throw StepFailed(step + ": the list should show " + std::to_string(members) + " lines from " +
                       first + " to " + last + "; " + Seen());
  }
  // Clicks All and None outside the time, each once the selection counter has set the
  // buttons, until the count field is empty and All enabled.
  void ClearSelection(const std::string& step) {
    Do(step, {"click", std::to_string(kAll), "--frame", std::to_string(kMain)});
    WaitButtons(step, false, true);
    Do(step, {"click", std::to_string(kNone), "--frame", std::to_string(kMain)});
    WaitText(step, kSelection, "");
    WaitButtons(step, true, false);
  }
  // `pmctl windows` run as a shell runs it; the list must show every line, all selected.
  double Windows(long members) {
    std::string out;
    const auto start = Clock::now();
    const int code = program_.PmctlProcess({"windows"}, &out);
    const double seconds = Seconds(Clock::now() - start);
    const size_t at = out.find("\"id\":" + std::to_string(kList) + ",");
    const size_t begin = at == std::string::npos ? 0 : out.rfind('\n', at) + 1;
    const Shown list =
        Shown::Parse(at == std::string::npos ? "" : out.substr(begin, out.find('\n', at) - begin));
    if (code != 0 || long(list.items.size()) != members || long(list.selected) != members)
      throw StepFailed("pmctl windows: code " + std::to_string(code) + ", the list with " +
                       std::to_string(list.items.size()) + " items, " +
                       std::to_string(list.selected) + " selected, not " + std::to_string(members));
    return seconds;
  }
  // The program's high-water mark of resident memory and its resident memory now, in MiB.
  double HighWaterMiB() const { return StatusMiB("VmHWM:"); }
  double ResidentMiB() const { return StatusMiB("VmRSS:"); }

  // The pmctl command, which must succeed.
  std::string Do(const std::string& step, const std::vector<std::string>& args) {
    std::string out;
    if (program_.Pmctl(args, &out) == 0) return out;
    std::string command;
    for (const auto& a : args) command += " " + a;
    throw StepFailed(step + ": pmctl" + command + " answered " + Quoted(Trimmed(out)) + "; " +
                     Seen());
  }
  void Idle(const std::string& step) {
    Do(step, {"idle", "--timeout", std::to_string(kStepLimit)});
  }

 private:
  static constexpr const char* kAllHelpLine = "Selects every member in the list";

  static std::string Trimmed(std::string text) {
    while (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
  }
  // The main window's child with the id as the automation shows it now (not found: empty).
  Shown Look(int id) {
    std::string out;
    if (program_.Pmctl({"wait", "--frame", std::to_string(kMain), "--id", std::to_string(id),
                        "--timeout", "0"},
                       &out) != 0)
      return {};
    return Shown::Parse(out);
  }
  // What the main window shows: the fields and buttons the road waits on, and the list.
  std::string Seen() {
    const Shown activity = Look(kActivity), count = Look(kSelection), totals = Look(kTotals);
    const Shown all = Look(kAll), none = Look(kNone), list = Look(kList);
    std::string seen = "the window shows: activity " + Quoted(activity.text) + ", count " +
                       Quoted(count.text) + ", totals " + Quoted(totals.text) + ", All " +
                       (all.enabled ? "enabled" : "disabled") + ", None " +
                       (none.enabled ? "enabled" : "disabled") + ", the list " +
                       std::to_string(list.items.size()) + " lines";
    if (!list.items.empty())
      seen += " from " + Quoted(list.items.front()) + " to " + Quoted(list.items.back()) + ", " +
              std::to_string(list.selected) + " selected";
    return seen;
  }
  // Until the field shows the text, kStepLimit seconds at most.
  void WaitText(const std::string& step, int id, const std::string& text) {
    std::string out;
    if (program_.Pmctl({"wait", "--frame", std::to_string(kMain), "--id", std::to_string(id),
                        "--text", text, "--timeout", std::to_string(kStepLimit)},
                       &out) == 0)
      return;
    throw StepFailed(step + ": no " + Quoted(text) + " in window " + std::to_string(id) +
                     " within " + std::to_string(kStepLimit) + " s; " + Seen());
  }
  // Until All and None are enabled as asked, as a person waits to click: a sort holds the
  // buttons until its thread's end is handled, and the selection counter's thread sets
  // them after it has counted, so neither is covered by `idle`.
  void WaitButtons(const std::string& step, bool allEnabled, bool noneEnabled) {
    const auto deadline = Clock::now() + std::chrono::seconds(kStepLimit);
    while (Look(kAll).enabled != allEnabled || Look(kNone).enabled != noneEnabled) {
      if (Clock::now() > deadline)
        throw StepFailed(step + ": All not " + (allEnabled ? "enabled" : "disabled") +
                         " or None not " + (noneEnabled ? "enabled" : "disabled") + " within " +
                         std::to_string(kStepLimit) + " s; " + Seen());
      usleep(2000);
    }
  }
  double StatusMiB(const std::string& field) const {
    std::ifstream status("/proc/" + std::to_string(program_.pid()) + "/status");
    for (std::string line; std::getline(status, line);)
      if (line.rfind(field, 0) == 0) return std::stod(line.substr(field.size())) / 1024;
    return 0;
  }
  Program program_;
  std::string totals_;
};

struct Archive {
  fs::path path;
  std::string totals;
};

std::string SelectedText(long n, const std::string& totals) {
  const std::string bytes = totals.substr(1, totals.find(' ') - 1);
  return std::to_string(n) + " selected, " + bytes + " bytes";
}

std::string Members(long n) { return Thousands(n) + " members"; }

// The per-line cost at 200,000 over that at 10,000, when both were timed.
void NoteGrowth(std::vector<std::string>& notes, const std::string& what,
                const std::map<long, Figure*>& bySize) {
  const auto at = [&](long n) {
    const auto it = bySize.find(n);
    return it == bySize.end() || it->second->failed() ? 0.0 : it->second->ours() / double(n);
  };
  if (at(10000) <= 0 || at(200000) <= 0) return;
  char line[160];
  std::snprintf(line, sizeof line, "%s: %.2f us a line at 10,000, %.2f at 200,000 (ratio %.2f)",
                what.c_str(), 1e6 * at(10000), 1e6 * at(200000), at(200000) / at(10000));
  notes.push_back(line);
}

}  // namespace

int main(int argc, char** argv) {
  Bench bench("program_road_bench",
              "Times the program's start, open, sort, selection, window list and memory on the\n"
              "memory screen through pmctl, against the bare unzip listing and the aims.",
              QUILLARN_BIN_DIR);
  bool openOnly = false, startOnly = false;
  bench.Flag("--open", "time the start and the opens alone", &openOnly);
  bench.Flag("--start", "time the start alone", &startOnly);
  bench.Parse(argc, argv);
  const bool quick = bench.quick();
  char pattern[] = "/tmp/road-bench-XXXXXX";
  if (!mkdtemp(pattern)) return 1;
  const fs::path root = pattern;
  // The quick form: one round at 1,000 and 10,000 members, its memory at 10,000.
  const std::vector<long> all =
      quick ? std::vector<long>{1000, 10000} : std::vector<long>{1000, 10000, 50000, 200000};
  const long memorySize = quick ? 10000 : 100000;
  std::map<long, Archive> archives;
  for (long n : startOnly ? std::vector<long>{10000} : all) {
    const fs::path path = root / ("m" + std::to_string(n) + ".zip");
    archives[n] = {path, ArchiveWriter::Write(path, n)};
  }
  if (!openOnly && !startOnly && !archives.count(memorySize)) {
    const fs::path path = root / ("m" + std::to_string(memorySize) + ".zip");
    archives[memorySize] = {path, ArchiveWriter::Write(path, memorySize)};
  }
  const int rounds = bench.Rounds(kRounds), openRounds = bench.Rounds(kOpenRounds);
  std::vector<long> sortSizes;
  for (long n : all)
    if (n >= 10000) sortSizes.push_back(n);
  std::vector<std::string> notes;

  // A part without a program starts one on the archive given, which differs from the one
  // the part opens first; a part whose step fails ends the program, left in whatever state
  // that step found it.
  std::unique_ptr<Road> program;
  int programs = 0;
  const auto fresh = [&] {
    program = std::make_unique<Road>(root / ("program" + std::to_string(++programs)), bench.bin());
  };
  const auto part = [&](const std::string& name, long startOn, const std::vector<Figure*>& figures,
                        const std::function<void()>& body) {
    if (!bench.Part(
            name,
            [&] {
              if (!program) {
                fresh();
                program->Start(archives[startOn].path, archives[startOn].totals);
              }
              body();
            },
            figures))
      program.reset();
  };

  // The start from a command line, each round a new run of the same program folder.
  const long startSize = 10000;
  Figure& start = bench.Add("Start with " + Members(startSize) +
                                " on the command line, to the painted totals",
                            "unzip -lqq > file", kStartAim);
  bench.Part(
      "the starts",
      [&] {
        Program starting(root / "starting", bench.bin());
        const Archive& archive = archives[startSize];
        for (int round = 0; round < openRounds; ++round) {
          const auto begin = Clock::now();
          if (RunInto({"/usr/bin/unzip", "-lqq", archive.path.string()}, root / "bare.txt") != 0)
            throw StepFailed("the bare unzip -lqq failed");
          const double reference = Seconds(Clock::now() - begin);
          start.Pair(starting.StartTimed(archive.path, archive.totals), reference);
          starting.Stop();
        }
      },
      {&start});

  if (startOnly) {
    fs::remove_all(root);
    return bench.Finish();
  }

  // Open against the bare listing into a file.
  std::map<long, Figure*> opens;
  for (long n : all) {
    const double aim = n == 10000 ? kOpenAim10k : n == 50000 ? kOpenAim50k : 0;
    opens[n] = &bench.Add("Open " + Members(n) + ", Enter in the open dialog to the painted totals",
                          "unzip -lqq > file", aim);
  }
  std::vector<Figure*> openFigures;
  for (const auto& [n, figure] : opens) openFigures.push_back(figure);
  std::vector<double> trips;
  part("the opens", 10000, openFigures, [&] {
    for (int round = 0; round < openRounds; ++round) {
      for (long n : all) {
        const auto begin = Clock::now();
        if (RunInto({"/usr/bin/unzip", "-lqq", archives[n].path.string()}, root / "bare.txt") != 0)
          throw StepFailed("the bare unzip -lqq failed");
        const double reference = Seconds(Clock::now() - begin);
        opens[n]->Pair(program->Open(archives[n].path, archives[n].totals, n), reference);
      }
    }
    for (int i = 0; i < 9; ++i) trips.push_back(program->RoundTrip());
  });
  if (!trips.empty()) {
    char line[200];
    std::snprintf(line, sizeof line,
                  "The driver's part of each step: a command through the one pmctl that reads "
                  "them, a round trip of %.1f ms",
                  1000 * Median(trips));
    notes.push_back(line);
  }
  NoteGrowth(notes, "open", opens);

  if (!openOnly) {
    // Sorts, selections and the window list at each size.
    std::map<std::string, std::map<long, Figure*>> sorts;
    std::map<long, Figure*> allFigures, noneFigures, windowFigures;
    for (long n : sortSizes) {
      std::vector<Figure*> figures;
      for (const auto& order : kOrders) {
        sorts[order.name][n] = &bench.Add(std::string("Sort ") + Members(n) + " by " + order.name +
                                              ", the key to the repainted list",
                                          "", kSortAim);
        figures.push_back(sorts[order.name][n]);
      }
      allFigures[n] = &bench.Add("Select all of " + Members(n) + ", the click to the count", "",
                                 kSelectAim);
      noneFigures[n] = &bench.Add("Select none of " + Members(n) + ", the click to the count", "",
                                  kSelectAim);
      windowFigures[n] = &bench.Add("pmctl windows with " + Members(n) + " listed", "",
                                    n <= 50000 ? kWindowsAim : 0);
      figures.insert(figures.end(), {allFigures[n], noneFigures[n], windowFigures[n]});
      part("the sorts and selections of " + Members(n), 1000, figures, [&] {
        const std::string count = SelectedText(n, archives[n].totals);
        program->Show(archives[n].path, archives[n].totals, n);
        const std::string done = "Sorting " + archives[n].path.filename().string() + " done";
        for (int round = 0; round < rounds; ++round) {
          // The count field is empty here: after the open, or after the round before.
          allFigures[n]->Sample(program->SelectAll(count));
          windowFigures[n]->Sample(program->Windows(n));
          noneFigures[n]->Sample(program->SelectNone());
          for (const auto& order : kOrders)
            sorts[order.name][n]->Sample(program->Sort(order, done, n, count));
          program->ClearSelection("the selection cleared after the round");
        }
      });
    }
    for (const auto& [name, bySize] : sorts) NoteGrowth(notes, std::string("sort by ") + name, bySize);
    NoteGrowth(notes, "select all", allFigures);
    NoteGrowth(notes, "select none", noneFigures);
    NoteGrowth(notes, "pmctl windows", windowFigures);

    // Memory: a fresh program opens, sorts and selects the members. Only the steps' own
    // waits run before the high-water mark is read: the list's lines are read after it,
    // since the automation's copy of them would count in it.
    program.reset();
    Figure& memory = bench.Add("Memory with " + Members(memorySize) +
                                   " listed, sorted by each key and all selected",
                               "", kMemoryAimMiB, Figure::Unit::MiB);
    part("the memory of " + Members(memorySize), memorySize, {&memory}, [&] {
      program->Idle("the start");
      const Archive& archive = archives[memorySize];
      const std::string count = SelectedText(memorySize, archive.totals);
      const std::string done = "Sorting " + archive.path.filename().string() + " done";
      for (const auto& order : kOrders) program->Sort(order, done, memorySize, count, false);
      program->ClearSelection("the selection cleared after the sorts");
      program->SelectAll(count);
      memory.Sample(program->HighWaterMiB());
      program->CheckOrder("the sorts", Order::Archive, memorySize);
      program->Stop();
    });
  }
  program.reset();
  fs::remove_all(root);
  const int code = bench.Finish();
  for (const std::string& note : notes) std::printf("  (%s)\n", note.c_str());
  return code;
}
