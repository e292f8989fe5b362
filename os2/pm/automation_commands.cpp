// The commands of the automation, as the client pmctl sends them: windows, wait, click,
// menu, type, key, select and screenshot.
#include <charconv>
#include <cmath>
#include <functional>
#include <map>
#include <optional>

#include "automation.h"
#include "key_names.h"

namespace os2pm {

namespace {

constexpr double kDefaultWaitSeconds = 10;
// At this limit the time-out is 86,400,000 milliseconds, which a 32-bit ULONG holds, so the
// conversion in TimeoutOption cannot overflow.
constexpr double kLongestWaitSeconds = 24 * 3600;

// A command's arguments: the options it knows ("--frame ID") and the rest in order.
struct Arguments {
  // Keyed by the option with its dashes; an option given twice keeps the last value.
  std::map<std::string, std::string> options;
  std::vector<std::string> positional;
};

// The line end is added here, so callers pass their messages without one.
AutomationAnswer Usage(const std::string& message) { return {kAutomationUsage, message + "\n"}; }

AutomationAnswer Failed(const std::string& message) { return {kAutomationFailed, message + "\n"}; }

// Splits the arguments; "--" ends the options. Empty when an option is unknown or lacks
// its value (the message says which).
std::optional<Arguments> Split(const std::vector<std::string>& args, size_t first,
                               std::initializer_list<const char*> known, std::string& error) {
  Arguments out;
  bool optionsEnded = false;
  for (size_t i = first; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (!optionsEnded && a == "--") {
      // The first "--" is dropped and what follows is positional, even with leading dashes: "type
      // -- --x" types "--x". A second "--" is then an ordinary argument.
      optionsEnded = true;
    } else if (!optionsEnded && a.size() > 2 && a.compare(0, 2, "--") == 0) {
      bool isKnown = false;
      for (const char* k : known) isKnown = isKnown || a == k;
      if (!isKnown) {
        error = "unknown option " + a;
        return std::nullopt;
      }
      if (i + 1 >= args.size()) {
        error = "option " + a + " needs a value";
        return std::nullopt;
      }
      // The next argument is the value whatever it looks like: "--text --frame" looks for the text
      // "--frame". The increment keeps the loop from reading the value again as an argument.
      out.options[a] = args[++i];
    } else {
      out.positional.push_back(a);
    }
  }
  return out;
}

// A window id or a list index: decimal, or hexadecimal after "0x".
std::optional<ULONG> ParseNumber(const std::string& text) {
  // A bare "0x" is too short to count as hexadecimal; it is read as decimal, stops at the "x" and
  // is refused.
  const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
  const char* begin = text.data() + (hex ? 2 : 0);
  const char* end = text.data() + text.size();
  ULONG value = 0;
  auto [ptr, ec] = std::from_chars(begin, end, value, hex ? 16 : 10);
  // The whole text must be consumed: "0x1F" gives 31, while "12a", "-1", " 5", an empty text and a
  // value too large for ULONG are all refused.
  if (begin == end || ec != std::errc() || ptr != end) return std::nullopt;
  return value;
}

// The value of a numeric option, 0 when it is absent; false for a bad number.
bool NumberOption(const Arguments& a, const char* name, ULONG& value, std::string& error) {
  // Absent and an explicit 0 look the same to the caller. One that needs a different default must
  // test for the option first, as Click does for --button.
  value = 0;
  auto it = a.options.find(name);
  if (it == a.options.end()) return true;
  auto n = ParseNumber(it->second);
  if (!n) {
    error = std::string("bad number for ") + name + ": " + it->second;
    return false;
  }
  value = *n;
  return true;
}

// The pointer refers to the string inside the map, so it is valid only while the Arguments object
// lives unchanged. A null pointer means the option is absent; an empty value gives an empty
// string.
const char* OptionText(const Arguments& a, const char* name) {
  auto it = a.options.find(name);
  return it == a.options.end() ? nullptr : it->second.c_str();
}

// The --timeout in milliseconds (kDefaultWaitSeconds without one); false for a bad one.
bool TimeoutOption(const Arguments& a, ULONG& ms, std::string& error) {
  double seconds = kDefaultWaitSeconds;
  if (const char* t = OptionText(a, "--timeout")) {
    char* end = nullptr;
    seconds = std::strtod(t, &end);
    // An empty text needs its own test, because strtod then stops at once on the terminating NUL,
    // as it does after a complete number. The finite test catches NaN, which would slip through
    // both range comparisons.
    if (*t == '\0' || *end != '\0' || !std::isfinite(seconds) || seconds < 0 ||
        seconds > kLongestWaitSeconds) {
      error = std::string("bad time-out: ") + t;
      return false;
    }
  }
  // Fractions of a second count: "1.5" gives 1500, and "0.0004" rounds to 0.
  ms = static_cast<ULONG>(std::llround(seconds * 1000));
  return true;
}

AutomationAnswer Windows(const std::vector<std::string>& args) {
  // Compared directly rather than through Split, which demands a value after each option, while
  // --menus has none.
  const bool menus = args.size() == 2 && args[1] == "--menus";
  if (args.size() != 1 && !menus) return Usage("usage: windows [--menus]");
  return {kAutomationDone, Os2TestWindowsJson(menus)};
}

AutomationAnswer Wait(const std::vector<std::string>& args, const std::atomic<bool>* stop) {
  std::string error;
  auto a = Split(args, 1, {"--frame", "--id", "--class", "--text", "--timeout"}, error);
  if (!a) return Usage(error);
  if (!a->positional.empty())
    return Usage(
        "usage: wait [--frame ID] [--id ID] [--class NAME] "
        "[--text TEXT] [--timeout SECONDS]");
  ULONG frame = 0, id = 0;
  if (!NumberOption(*a, "--frame", frame, error) || !NumberOption(*a, "--id", id, error)) {
    return Usage(error);
  }
  ULONG ms = 0;
  if (!TimeoutOption(*a, ms, error)) return Usage(error);
  HWND found =
      WaitForWindow(frame, id, OptionText(*a, "--class"), OptionText(*a, "--text"), ms, stop);
  // A wait cut short by stop ends here too and gives the same answer as a time-out.
  if (found == NULLHANDLE) return Failed("time-out: no showing window matches");
  Os2WindowInfo info{};
  // The window is looked up again for its description, and it may have been destroyed since the
  // match; that is a failure, not a time-out.
  if (Os2TestWindow(found, info)) return {kAutomationDone, WindowInfoJson(info) + "\n"};
  return Failed("the window went away");
}

// The window "ID [--frame ID]" names; the answer is set when there is none.
HWND TargetWindow(const Arguments& a, const std::string& idText, AutomationAnswer& answer) {
  std::string error;
  ULONG frame = 0;
  auto id = ParseNumber(idText);
  if (!id) {
    answer = Usage("bad window id: " + idText);
    return NULLHANDLE;
  }
  if (!NumberOption(a, "--frame", frame, error)) {
    answer = Usage(error);
    return NULLHANDLE;
  }
  // A frame of 0 means none was given, so with id 0 as well nothing would single out a window.
  if (*id == 0 && frame == 0) {
    answer = Usage("window id 0 needs --frame");
    return NULLHANDLE;
  }
  HWND hwnd = Os2TestFind(frame, *id, nullptr, nullptr);
  // The answer is written only on the paths that return NULLHANDLE, so callers use it only then.
  if (hwnd == NULLHANDLE) answer = Failed("no showing window with id " + idText);
  return hwnd;
}

AutomationAnswer Click(const std::vector<std::string>& args) {
  std::string error;
  auto a = Split(args, 1, {"--frame", "--button", "--at"}, error);
  if (!a) return Usage(error);
  if (a->positional.size() != 1)
    return Usage("usage: click ID [--frame ID] [--button 1|2|3] [--at X,Y]");
  ULONG button = 1;
  // Without this test NumberOption would replace the default button 1 by 0. An explicit "--button
  // 0" does get there and fails the range check.
  if (a->options.count("--button")) {
    if (!NumberOption(*a, "--button", button, error)) return Usage(error);
    if (button < 1 || button > 3) return Usage("bad button: " + a->options["--button"]);
  }
  std::optional<std::pair<ULONG, ULONG>> at;
  if (const char* text = OptionText(*a, "--at")) {
    const std::string point = text;
    const size_t comma = point.find(',');
    auto x = comma == std::string::npos ? std::nullopt : ParseNumber(point.substr(0, comma));
    auto y = comma == std::string::npos ? std::nullopt : ParseNumber(point.substr(comma + 1));
    // "10,20" splits into 10 and 20; "1,2,3" leaves "2,3" for y, which is no number, so it is
    // refused. The limit is the largest coordinate a signed 16-bit SHORT holds, the form in which
    // mouse messages carry it.
    if (!x || !y || *x > 0x7FFF || *y > 0x7FFF) return Usage("bad point: " + point);
    at = std::make_pair(*x, *y);
  }
  // The window is searched only after the arguments have passed, so a malformed command gives the
  // usage code 2 even when the window is missing too.
  AutomationAnswer answer;
  HWND hwnd = TargetWindow(*a, a->positional[0], answer);
  if (hwnd == NULLHANDLE) return answer;
  const bool clicked = at ? Os2TestClickAt(hwnd, button, LONG(at->first), LONG(at->second))
                          : Os2TestClick(hwnd, button);
  if (!clicked) return Failed("the click did not complete");
  return {};
}

AutomationAnswer Menu(const std::vector<std::string>& args) {
  std::string error;
  // With no known options, an argument that starts with "--" and is longer than that is refused as
  // an unknown option.
  auto a = Split(args, 1, {}, error);
  if (!a) return Usage(error);
  if (a->positional.size() != 1) return Usage("usage: menu ITEMID");
  auto id = ParseNumber(a->positional[0]);
  // Item ids are 16-bit values, and 0 is not accepted as one.
  if (!id || *id == 0 || *id > 0xFFFF) return Usage("bad menu item id: " + a->positional[0]);
  HWND menu = NULLHANDLE;
  Os2MenuItemInfo item{};
  // Looking the item up first lets the answer tell a missing item from a disabled one before
  // anything is chosen.
  if (!FindShowingMenuItem(*id, menu, item)) {
    return Failed("no showing menu holds item " + a->positional[0]);
  }
  if (!item.enabled) return Failed("menu item " + a->positional[0] + " is disabled");
  if (!Os2TestMenuSelect(*id)) return Failed("the menu item cannot be chosen");
  return {};
}

AutomationAnswer Select(const std::vector<std::string>& args) {
  std::string error;
  auto a = Split(args, 1, {"--frame"}, error);
  if (!a) return Usage(error);
  if (a->positional.size() < 2) return Usage("usage: select ID INDEX... [--frame ID]");
  std::vector<LONG> indexes;
  for (size_t i = 1; i < a->positional.size(); ++i) {
    auto n = ParseNumber(a->positional[i]);
    // The limit is the largest 32-bit signed value, so the cast to LONG cannot turn an index
    // negative.
    if (!n || *n > 0x7FFFFFFF) return Usage("bad index: " + a->positional[i]);
    indexes.push_back(static_cast<LONG>(*n));
  }
  AutomationAnswer answer;
  HWND hwnd = TargetWindow(*a, a->positional[0], answer);
  if (hwnd == NULLHANDLE) return answer;
  std::vector<LONG> selected;
  if (!Os2TestSelect(hwnd, indexes, &selected)) return Failed("the items cannot be selected");
  // The list's own selection, as "windows" lists it.
  std::string shown = "[";
  // A comma goes in once something follows the bracket: 2 and 5 give "[2,5]", and an empty
  // selection gives "[]".
  for (LONG index : selected) shown += (shown.size() > 1 ? "," : "") + std::to_string(index);
  return {kAutomationDone, shown + "]\n"};
}

AutomationAnswer Type(const std::vector<std::string>& args) {
  std::string error;
  // Text beginning with "--" must be preceded by a separate "--". Text with spaces must arrive as
  // one argument, since exactly one is accepted.
  auto a = Split(args, 1, {}, error);
  if (!a) return Usage(error);
  if (a->positional.size() != 1) return Usage("usage: type TEXT");
  if (!Os2TestType(a->positional[0].c_str())) return Failed("the text cannot be typed");
  return {};
}

AutomationAnswer Key(const std::vector<std::string>& args) {
  // Split is not used, so a key name beginning with dashes reaches ParseKeyName instead of being
  // taken for an option.
  if (args.size() != 2) return Usage("usage: key KEY");
  KeyStroke stroke;
  // The stroke itself is not used afterwards: parsing here only separates a misspelt name (code 2)
  // from a key that could not be delivered (code 1).
  if (!ParseKeyName(args[1], stroke)) return Usage("unknown key: " + args[1]);
  if (!Os2TestKey(args[1].c_str())) return Failed("the key did not complete");
  return {};
}

// Waits until every queue has handled its input and painted what it has to.
AutomationAnswer Idle(const std::vector<std::string>& args) {
  std::string error;
  auto a = Split(args, 1, {"--timeout"}, error);
  if (!a) return Usage(error);
  if (!a->positional.empty()) return Usage("usage: idle [--timeout SECONDS]");
  ULONG ms = 0;
  if (!TimeoutOption(*a, ms, error)) return Usage(error);
  // This must come before the blocking call: if the process ends during it, ProcessEnding then
  // answers with code 0 instead of "the program ended".
  NoteCommandDelivered();  // a program that ends meanwhile has nothing left to do
  if (!Os2TestIdle(ms))
    return Failed("time-out: the program is still busy");
  return {};
}

AutomationAnswer Screenshot(const std::vector<std::string>& args) {
  if (args.size() != 2 || args[1].empty()) return Usage("usage: screenshot FILE.png");
  if (!Os2TestScreenshot(args[1].c_str())) return Failed("cannot write " + args[1]);
  return {};
}

}  // namespace

AutomationAnswer RunAutomationCommand(const std::vector<std::string>& args,
                                      const std::atomic<bool>* stop) {
  // An empty request decodes successfully to no arguments, so this case can arrive over the
  // socket, and args[0] must not be read before it is excluded.
  if (args.empty()) return Usage("no command");
  const std::string& command = args[0];
  if (command == "windows") return Windows(args);
  if (command == "wait") return Wait(args, stop);
  if (command == "click") return Click(args);
  if (command == "menu") return Menu(args);
  if (command == "type") return Type(args);
  if (command == "key") return Key(args);
  if (command == "select") return Select(args);
  if (command == "screenshot") return Screenshot(args);
  if (command == "idle") return Idle(args);
  return Usage("unknown command: " + command);
}

}  // namespace os2pm
