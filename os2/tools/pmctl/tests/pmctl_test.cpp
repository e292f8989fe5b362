// pmctl drives the demonstration program in a process of its own through its automation
// socket, on the headless screen.
#include "automation_wire.h"
#include "demo_session.h"

using namespace pmctl_test;

namespace {

// Width and height from a PNG file's header; nothing when it is not a PNG.
std::optional<std::pair<uint32_t, uint32_t>> PngSize(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // The signature takes bytes 0 to 7, the first chunk's length 8 to 11 and its type 12 to 15;
  // width follows at 16 and height at 20, so 24 bytes are enough. A shorter or unreadable file
  // fails the read and gives nothing.
  unsigned char h[24];
  if (!in.read(reinterpret_cast<char*>(h), sizeof h)) return std::nullopt;
  static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (std::memcmp(h, kSignature, 8) != 0 || std::memcmp(h + 12, "IHDR", 4) != 0) {
    return std::nullopt;
  }
  // PNG stores numbers high byte first: 00 00 04 00 gives 1024. The cast comes before the shift
  // because a byte of 0x80 or more, moved up 24 bits, does not fit an int.
  auto be = [&](int at) {
    return uint32_t(h[at]) << 24 | uint32_t(h[at + 1]) << 16 | uint32_t(h[at + 2]) << 8 | h[at + 3];
  };
  return std::make_pair(be(16), be(20));
}

class PmctlTest : public DemoSession {};

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

TEST_F(PmctlTest, ListsTheWindowsAsJsonLines) {
  StartDemo();
  Result r = Pmctl({"windows"});
  ASSERT_EQ(r.code, 0) << r.err;
  std::istringstream lines(r.out);
  std::string line;
  std::map<std::string, Fields> byId;
  while (std::getline(lines, line)) {
    // Each line has to parse as an object by itself; the assertion stops the test before a failed
    // parse is dereferenced.
    auto fields = JsonReader(line).Object();
    ASSERT_TRUE(fields) << line;
    for (const char* key : {"hwnd", "parent", "owner", "class", "id", "text", "visible", "enabled",
                            "x", "y", "cx", "cy"}) {
      EXPECT_EQ(fields->count(key), 1u) << key << " in " << line;
    }
    // The key must be there for buttons and absent for other classes, so the expected count is 1
    // or 0.
    EXPECT_EQ(fields->count("checked"), (*fields)["class"] == "WC_BUTTON" ? 1u : 0u) << line;
    byId[(*fields)["id"]] = *fields;
  }
  // Id 200 is the dialog; the program's standard window has id 100.
  EXPECT_EQ(byId["200"]["class"], "WC_FRAME");
  EXPECT_EQ(byId["200"]["text"], "Demonstration");
  EXPECT_EQ(byId["201"]["text"], "~Hello");
  EXPECT_EQ(byId["203"]["checked"], "0");
  EXPECT_EQ(byId["206"]["class"], "WC_STATIC");
  EXPECT_EQ(byId["206"]["text"], "Ready");
  EXPECT_EQ(byId["206"]["visible"], "true");
}

TEST_F(PmctlTest, ClicksTypesAndPressesKeys) {
  StartDemo();
  Result r = Pmctl({"click", "201", "--frame", "200"});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_TRUE(StatusBecomes("Hello pressed 1"));

  // The box starts unchecked, as the listing test sees, so one click turns it on.
  ASSERT_EQ(Pmctl({"click", "203", "--frame", "200"}).code, 0);
  EXPECT_TRUE(StatusBecomes("Loud on"));
  EXPECT_EQ((*DialogItem(203))["checked"], "1");

  // DialogProc collects the characters the dialog manager leaves unused, so the three keys end up
  // as one text.
  ASSERT_EQ(Pmctl({"type", "xy7"}).code, 0);
  EXPECT_TRUE(StatusBecomes("Typed: xy7"));

  // The dialog manager turns Esc into a DID_CANCEL command, which DialogProc reports in the status
  // text without closing the dialog.
  ASSERT_EQ(Pmctl({"key", "Esc"}).code, 0);
  EXPECT_TRUE(StatusBecomes("Cancel pressed"));
}

TEST_F(PmctlTest, WritesAScreenshotOfTheScreenSize) {
  StartDemo();
  const std::string png = dir_ + "/f.png";
  Result r = Pmctl({"screenshot", png});
  ASSERT_EQ(r.code, 0) << r.err;
  auto size = PngSize(png);
  ASSERT_TRUE(size);
  EXPECT_EQ(size->first, 1024u);
  EXPECT_EQ(size->second, 768u);
  // The directory does not exist, so the request is well formed but fails: code 1, where bad usage
  // gives 2 and an unanswered socket 3.
  EXPECT_EQ(Pmctl({"screenshot", dir_ + "/no/such/dir/f.png"}).code, 1);
}

TEST_F(PmctlTest, EndsOnSigtermWithExitZeroAndRemovesTheSocket) {
  StartDemo();
  struct stat st;
  // lstat does not follow a symbolic link, so the path itself must be the socket.
  ASSERT_EQ(lstat(socket_.c_str(), &st), 0);
  EXPECT_TRUE(S_ISSOCK(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  kill(demo_->pid(), SIGTERM);
  EXPECT_EQ(demo_->Exit(std::chrono::seconds(20)), 0) << DemoErrors();
  // Looked up after the exit, since the file is there as long as the program serves it.
  EXPECT_NE(lstat(socket_.c_str(), &st), 0);
  Result r = Pmctl({"windows"});
  EXPECT_EQ(r.code, 3);
  EXPECT_NE(r.err.find("no program answers"), std::string::npos) << r.err;
}

TEST_F(PmctlTest, QuitButtonEndsTheProgram) {
  StartDemo();
  // The button posts WM_QUIT, so the message loop ends and main destroys its windows before
  // returning 0.
  ASSERT_EQ(Pmctl({"click", "202", "--frame", "200"}).code, 0);
  EXPECT_EQ(demo_->Exit(std::chrono::seconds(20)), 0) << DemoErrors();
}

// Exit ends the process within the click's own message, while the click still waits for
// the program to settle: the click is answered done all the same, and the socket goes.
TEST_F(PmctlTest, AClickThatEndsTheProcessIsAnsweredDone) {
  StartDemo();
  Result r = Pmctl({"click", "207", "--frame", "200"});
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out, "") << "answered once";
  EXPECT_EQ(demo_->Exit(std::chrono::seconds(20)), 0) << DemoErrors();
  struct stat st;
  EXPECT_NE(lstat(socket_.c_str(), &st), 0);
}

TEST_F(PmctlTest, BadRequestsGetClearCodes) {
  StartDemo();
  struct Case {
    std::vector<std::string> args;
    int code;
  };
  // Code 2 marks a request that is malformed in itself, such as a missing or non-numeric argument;
  // code 1 marks one that reads well but that the program cannot carry out, such as an id it does
  // not have.
  const Case cases[] = {
      {{"frobnicate"}, 2},
      {{"click"}, 2},
      {{"click", "twelve", "--frame", "200"}, 2},
      {{"click", "999", "--frame", "200"}, 1},
      {{"click", "201", "--frame", "999"}, 1},
      {{"click", "201", "--bogus", "1"}, 2},
      {{"key", "Hyper+Q"}, 2},
      {{"type"}, 2},
      {{"select", "201"}, 2},
      {{"select", "201", "0", "--frame", "200"}, 1},  // not a list
      {{"wait", "--timeout", "soon"}, 2},
      {{"wait", "--frame", "999", "--timeout", "0.2"}, 1},
      {{"wait", "--frame"}, 2},
  };
  for (const Case& c : cases) {
    Result r = Pmctl(c.args);
    EXPECT_EQ(r.code, c.code) << c.args[0] << " " << r.err;
    // A code alone is not enough: each refusal must also say something on the error output.
    EXPECT_FALSE(r.err.empty()) << c.args[0];
  }
  // The program still answers after all of them.
  EXPECT_TRUE(DialogItem(206));
}

TEST_F(PmctlTest, ReportsAMissingSocket) {
  Result r = Pmctl({"windows"});  // nothing listens at the socket path
  EXPECT_EQ(r.code, 3);
  EXPECT_NE(r.err.find(socket_), std::string::npos);

  r = RunProgram({PMCTL_PATH, "windows"}, Environment({{"PM_AUTOMATION", ""}}));
  EXPECT_EQ(r.code, 2);
  EXPECT_NE(r.err.find("PM_AUTOMATION"), std::string::npos);

  // Without a command pmctl prints its usage and counts that as a bad request.
  r = RunProgram({PMCTL_PATH}, Environment({}));
  EXPECT_EQ(r.code, 2);
  EXPECT_NE(r.err.find("usage"), std::string::npos);
}

TEST_F(PmctlTest, RefusesAPathThatIsNotASocket) {
  { std::ofstream(socket_) << "keep me"; }
  // The file is written before the start, so the program finds its socket path already taken.
  SpawnDemo();
  // The program says why and runs on without its automation, leaving the file alone.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  // The message comes from another process at a time of its own, so the output is polled every 20
  // ms until the deadline.
  while (DemoErrors().find("is not a socket") == std::string::npos) {
    ASSERT_LT(std::chrono::steady_clock::now(), deadline) << DemoErrors();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_FALSE(WaitExit(demo_->pid(), std::chrono::milliseconds(0)));
  EXPECT_EQ(Pmctl({"windows"}).code, 3);
  // The program is ended before the file is read, so the check also covers what its shutdown does
  // to the path.
  demo_.reset();
  std::ifstream in(socket_);
  std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(content, "keep me");
}

TEST_F(PmctlTest, TakesOverASocketLeftByAnEndedProgram) {
  {
    // A socket file whose server is gone, as a crash leaves it.
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr;
    ASSERT_TRUE(os2automation::SocketAddress(socket_, addr));
    // bind creates the socket file and close does not remove it, which leaves a path that nobody
    // listens on.
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    close(fd);
  }
  StartDemo();
  EXPECT_EQ(Pmctl({"windows"}).code, 0);
}

// A right click on the controls dialog's background opens its pop-up menu; "menu" then
// chooses an item of the showing menu, and "windows" lists the menu's items.
TEST_F(PmctlTest, RightClickOpensThePopupAndMenuChoosesAnItem) {
  StartDemo();
  // main loads this dialog after the first one, so its presence is awaited before positions are
  // read. Id 0 stands for the frame itself, here and in the click below.
  ASSERT_EQ(Pmctl({"wait", "--frame", "300", "--id", "0", "--timeout", "20"}).code, 0);
  std::map<std::string, Fields> byId;
  for (const std::string& line : Lines(Pmctl({"windows"}).out)) {
    auto fields = JsonReader(line).Object();
    // Hidden windows are left out, so they cannot replace a visible one with the same id.
    if (fields && (*fields)["visible"] == "true") byId[(*fields)["id"]] = *fields;
  }
  // An id that was not listed yields an empty text, on which stoi throws and the test fails.
  const auto n = [&](const char* id, const char* key) { return std::stoi(byId[id][key]); };
  // Between the buttons' group box and the spin button's label.
  const int x = (n("316", "x") + n("316", "cx") + n("320", "x")) / 2 - n("300", "x");
  // Listed positions are on the desktop and --at counts from the dialog, hence the subtraction.
  // With the label at y 400 and 20 high in a dialog at y 380, the click goes to 400 + 10 - 380 =
  // 30.
  const int y = n("320", "y") + n("320", "cy") / 2 - n("300", "y");
  const std::string at = std::to_string(x) + "," + std::to_string(y);
  ASSERT_EQ(Pmctl({"click", "0", "--frame", "300", "--button", "2", "--at", at}).code, 0);
  Result r = Pmctl({"wait", "--id", "500", "--class", "WC_MENU", "--timeout", "10"});
  ASSERT_EQ(r.code, 0) << r.err;
  auto menu = JsonReader(r.out.substr(0, r.out.find('\n'))).Object();
  ASSERT_TRUE(menu);
  // The items arrive as an array inside the menu's object and need a reader of their own.
  auto items = JsonReader((*menu)["menuitems"]).Elements();
  ASSERT_TRUE(items);
  ASSERT_EQ(items->size(), 3u);  // the separator is left out
  EXPECT_EQ((*JsonReader((*items)[1]).Object())["text"], "~Paste");
  EXPECT_EQ((*JsonReader((*items)[1]).Object())["enabled"], "true");

  ASSERT_EQ(Pmctl({"menu", "502"}).code, 0);
  // The answer shows in the controls dialog's own status text, 301, not in 206 of the first
  // dialog.
  EXPECT_EQ(Pmctl({"wait", "--frame", "300", "--id", "301", "--text", "menu=502"}).code, 0);
  struct Case {
    std::vector<std::string> args;
    int code;
  };
  // 70000 is a number but does not fit a 16-bit command id, hence 2. The place 5000,1 is well
  // formed but outside the control, hence 1.
  const Case cases[] = {
      {{"menu", "502"}, 1},  // the menu closed
      {{"menu"}, 2},
      {{"menu", "paste"}, 2},
      {{"menu", "70000"}, 2},
      {{"click", "301", "--frame", "300", "--button", "4"}, 2},
      {{"click", "301", "--frame", "300", "--at", "3"}, 2},
      {{"click", "301", "--frame", "300", "--at", "5000,1"}, 1},
  };
  for (const Case& c : cases) {
    Result bad = Pmctl(c.args);
    EXPECT_EQ(bad.code, c.code) << c.args.back() << " " << bad.err;
    EXPECT_FALSE(bad.err.empty());
  }
}

// pmctl --stdin answers each line's command in order, each framed by its code and the
// length of its text, and runs on past a failed command.
TEST_F(PmctlTest, ReadsCommandsFromStandardInputAndAnswersEach) {
  StartDemo();
  const std::string input = dir_ + "/commands";
  const auto answers = [&](const std::string& commands) {
    // The temporary stream closes at the end of this statement, so the commands are on disk before
    // the shell opens the file.
    std::ofstream(input) << commands;
    // The shell is there for the redirection; the paths go in as arguments, so they need no
    // quoting inside the script.
    Result r = RunProgram({"/bin/sh", "-c", "exec \"$0\" --socket \"$1\" --stdin < \"$2\"",
                           PMCTL_PATH, socket_, input},
                          Environment({}));
    EXPECT_EQ(r.code, 0) << r.err;
    std::vector<std::pair<int, std::string>> out;
    std::istringstream in(r.out);
    int code = 0;
    size_t length = 0;
    // The get takes the newline after the length, and then exactly that many bytes are read, so a
    // text may hold newlines itself. An answer "0 0" has an empty text.
    while (in >> code >> length && in.get() == '\n') {
      std::string text(length, '\0');
      in.read(text.data(), static_cast<std::streamsize>(length));
      out.emplace_back(code, text);
    }
    // Output that does not start with a code would stop the loop before the end and fail here.
    EXPECT_TRUE(in.eof()) << r.out;
    return out;
  };
  // Tabs separate the arguments, so "Hello pressed 1" stays one argument. The empty line is
  // answered too, and the line ending in a carriage return must type just xy7, as the wait after
  // it checks.
  const auto got = answers(
      "click\t201\t--frame\t200\n"
      "wait\t--frame\t200\t--id\t206\t--text\tHello pressed 1\t--timeout\t10\n"
      "\n"
      "click\t999\t--frame\t200\n"
      "type\txy7\r\n"
      "wait\t--frame\t200\t--id\t206\t--text\tTyped: xy7\t--timeout\t10\n"
      "windows\n");
  // The checks below index up to 6, so a wrong count has to stop the test here.
  ASSERT_EQ(got.size(), 7u);
  const int codes[] = {0, 0, 2, 1, 0, 0, 0};
  for (size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i].first, codes[i]) << i << got[i].second;
  EXPECT_NE(got[2].second.find("empty"), std::string::npos);
  EXPECT_FALSE(got[3].second.empty());
  EXPECT_GT(Lines(got[6].second).size(), 5u);
  EXPECT_NE(got[6].second.find("\"Demonstration\""), std::string::npos);

  demo_.reset();
  // With the program gone both commands are still answered, each with code 3, while pmctl itself
  // exits 0.
  for (const auto& [code, text] : answers("windows\nwindows\n")) {
    EXPECT_EQ(code, 3);
    EXPECT_NE(text.find("no program answers"), std::string::npos) << text;
  }
}

}  // namespace
