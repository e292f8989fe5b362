// The built program driven through pmctl on archives that it changes: the windows'
// controls read back, frames waited for, and the archive read with the real UnZip.
#pragma once
#include <sys/xattr.h>

#include <cstdint>
#include <map>
#include <thread>

#include "testsupport/host_run.h"
#include "testsupport/processes.h"
#include "testsupport/quillarn_session.h"

namespace quillarn_test {

inline constexpr int kCommentViewer = 3090;

// An EAT_ASCII value as the comment attributes store it.
inline std::string AsciiValue(const std::string& text) {
  return std::string{'\xFD', '\xFF', char(text.size() & 0xFF), char(text.size() >> 8)} + text +
         std::string(1, '\0');
}

inline std::string Attribute(const std::filesystem::path& file, const char* name) {
  char value[4096];
  const ssize_t n = getxattr(file.c_str(), name, value, sizeof value);
  return n < 0 ? "<none>" : std::string(value, size_t(n));
}

// The file's bytes, read in one piece (large archives too).
inline std::string FileBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::error_code error;
  const auto size = std::filesystem::file_size(file, error);
  if (!in || error) return "";
  std::string bytes(size, '\0');
  in.read(bytes.data(), std::streamsize(size));
  return bytes;
}

using Tree = std::map<std::string, std::string>;  // path: bytes ("/" at the end: a folder)

// A digest of the file's bytes (64-bit FNV-1a), read a block at a time, for files too large
// to hold twice in memory.
inline std::uint64_t FileDigest(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::vector<char> block(1 << 20);
  std::uint64_t hash = 14695981039346656037ull;
  while (in.read(block.data(), std::streamsize(block.size())) || in.gcount() > 0) {
    for (std::streamsize i = 0; i < in.gcount(); ++i)
      hash = (hash ^ static_cast<unsigned char>(block[size_t(i)])) * 1099511628211ull;
  }
  return hash;
}

class UpdateSession : public QuillarnSession {
 protected:
  void SetUp() override {
    QuillarnSession::SetUp();
    std::filesystem::create_directories(temporary());
    setenv("TMPDIR", temporary().c_str(), 1);
  }
  void TearDown() override {
    unsetenv("TMPDIR");
    QuillarnSession::TearDown();
  }
  std::filesystem::path temporary() const { return dir_ / "tmp"; }

  // Waits until a showing window's text holds the words.
  bool Says(const std::string& words) {
    for (int i = 0; i < 100; ++i) {
      for (const Fields& w : Windows())
        if (w.at("visible") == "true" && w.at("text").find(words) != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
  }
  // The open shows the archive's comment attributes first (AutoComments is on).
  void CloseCommentViewer() {
    ASSERT_TRUE(Shows(kCommentViewer, 30)) << Output() << Pmctl({"windows"}).out;
    Do({"click", "3053", "--frame", std::to_string(kCommentViewer)});
    ASSERT_TRUE(Gone(kCommentViewer));
  }
  // The members of the archive as the real UnZip names them, sorted.
  std::vector<std::string> Members(const std::filesystem::path& archive) {
    const Result r = pmctl_test::RunProgram({"/usr/bin/unzip", "-Z1", archive.string()},
                                            pmctl_test::Environment({}));
    std::vector<std::string> names;
    std::istringstream lines(r.out);
    for (std::string line; std::getline(lines, line);) names.push_back(line);
    std::sort(names.begin(), names.end());
    return names;
  }
  // The archive extracted by the real UnZip into a folder of its own, read back whole.
  Tree Extracted(const std::filesystem::path& archive, const std::string& password = "") {
    const std::filesystem::path into = dir_ / ("x" + std::to_string(++extractions_));
    std::vector<std::string> argv = {"/usr/bin/unzip", "-qq"};
    if (!password.empty()) argv.insert(argv.end(), {"-P", password});
    argv.insert(argv.end(), {archive.string(), "-d", into.string()});
    const Result r = pmctl_test::RunProgram(argv, pmctl_test::Environment({}));
    EXPECT_EQ(r.code, 0) << r.err;
    Tree out;
    if (!std::filesystem::exists(into)) return out;
    for (const auto& e : std::filesystem::recursive_directory_iterator(into)) {
      const std::string rel = std::filesystem::relative(e.path(), into).string();
      out[e.is_directory() ? rel + "/" : rel] = e.is_directory() ? "" : FileBytes(e.path());
    }
    return out;
  }
  // The bare zip run in the folder: its options, the archive, and the names after "--".
  void BareZip(const std::filesystem::path& in, std::vector<std::string> options,
               const std::filesystem::path& archive, const std::vector<std::string>& names) {
    std::vector<std::string> argv = {"/usr/bin/env", "-C", in.string(), "/usr/bin/zip", "-q"};
    argv.insert(argv.end(), options.begin(), options.end());
    argv.insert(argv.end(), {archive.string(), "--"});
    argv.insert(argv.end(), names.begin(), names.end());
    const Result r = pmctl_test::RunProgram(argv, pmctl_test::Environment({}));
    ASSERT_EQ(r.code, 0) << r.err << r.out;
  }
  // An archive of members, each a file named so and holding "member " and its name, with
  // an archive comment, made by the real Zip in a folder of its own below the test's.
  std::filesystem::path ZipWithComment(const std::string& archiveName,
                                       const std::vector<std::string>& members,
                                       const std::string& comment) {
    const std::filesystem::path src = dir_ / ("src-" + archiveName);
    std::filesystem::create_directories(src);
    std::vector<std::string> argv = {"/usr/bin/zip", "-q", (dir_ / archiveName).string()};
    for (const std::string& name : members) {
      std::ofstream(src / name) << "member " << name;
      argv.push_back(name);
    }
    std::ofstream(dir_ / "comment.in") << comment << "\n";
    EXPECT_EQ(testsupport::RunHost(argv, src.string()), 0);
    EXPECT_EQ(testsupport::RunHost({"/usr/bin/zip", "-q", "-z", argv[2]}, src.string(),
                                   (dir_ / "comment.in").string()),
              0);
    return dir_ / archiveName;
  }
  // A printer in the system profile on a port that prints into a file of the test's, so
  // that the print window opens.
  void WriteFilePrinterProfile() {
    const std::filesystem::path profile = home() / ".config" / "os2" / "OS2SYS.INI";
    std::filesystem::create_directories(profile.parent_path());
    std::ofstream(profile) << "# OS/2 profile, text form 1\n[PM_SPOOLER_PRINTER]\n"
                              "File printer=LPT2;IBMNULL.File device;\n"
                              "[PM_SPOOLER_PORT]\nLPT2=file:"
                           << DrivePath(dir_ / "lpt2.prn") << "\n";
  }

  // Zip's temporary files ("zi" and six characters) anywhere under the test's folder.
  std::vector<std::string> ZipTemporaries() {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::recursive_directory_iterator(dir_)) {
      const std::string name = e.path().filename().string();
      if (name.size() == 8 && name.rfind("zi", 0) == 0) out.push_back(e.path().string());
    }
    return out;
  }

  // The Zip processes with the file's full path among their arguments: a Zip still at work
  // on it. The name alone would also find the Zips of other tests that run meanwhile.
  static std::vector<std::string> ProcessesOn(const std::filesystem::path& file) {
    const std::string argument = std::string(1, '\0') + file.string() + '\0';
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator("/proc")) {
      const std::string line = testsupport::CommandLineOf(e.path().filename().string());
      std::string program = line.substr(0, line.find('\0'));
      program = program.substr(program.find_last_of('/') + 1);
      for (char& c : program) c = char(std::tolower(static_cast<unsigned char>(c)));
      const bool zip = program == "zip" || program == "zip.exe";
      if (zip && line.find(argument) != std::string::npos) out.push_back(line);
    }
    return out;
  }
  // Fills the file with random bytes (Zip can make nothing smaller of them).
  static void RandomFile(const std::filesystem::path& file, int megabytes) {
    std::ifstream random("/dev/urandom", std::ios::binary);
    std::ofstream out(file, std::ios::binary);
    std::vector<char> block(1 << 20);
    for (int i = 0; i < megabytes; ++i) {
      random.read(block.data(), std::streamsize(block.size()));
      out.write(block.data(), std::streamsize(block.size()));
    }
  }

  int extractions_ = 0;
};

}  // namespace quillarn_test
