// The boundary between the program and the layer: the layer's own extensions (the Os2*
// names and the types that go with them) stand in os2/host.h and os2/pmtest.h only, never
// in the OS/2 headers, and the program (gui/, app/, install/, tests aside) uses one only
// where the allow-list below names the file and says why no OS/2 way serves there.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path kSource = QUILLARN_SOURCE_DIR;
const std::vector<std::string> kExtensionHeaders = {"os2/host.h", "os2/pmtest.h"};

// The files of the program that may use an extension, each with the names it uses.
struct Allowed {
  const char* file;
  std::set<std::string> names;
  const char* why;
};
const std::vector<Allowed> kAllowList = {
    {"app/archiver/pipe_readers.cpp",
     {"Os2FindSessionByTitle", "Os2SessionPaste", "Os2SessionPasteSecret"},
     // The OS/2 way, a paste through the clipboard, would hand the password to the host's
     // clipboard, which the layer mirrors.
     "SendPW types the answer into the session's terminal"},
    {"app/archiver/command_line.cpp",
     {"Os2HostName"},
     // A name that Zip reads from a list file, or relative to its directory, reaches no
     // translation of the layer, and OS/2 names cannot hold every host character.
     "Zip is given the host's own bytes of the names it reads from disk"},
    {"app/update/add_thread.cpp",
     {"Os2NamesTooLong"},
     // DosFindFirst leaves out the names that no OS/2 name can reach; Zip must still be
     // given them.
     "An add of a folder's files carries every name in it"},
    {"app/archiver/prompts.cpp",
     {"Os2FindSessionByTitle", "Os2SessionWaitsForInput"},
     // OS/2 tells no program whether another one is blocked reading its terminal.
     "a question counts only while the child waits for its answer"},
    {"app/examine/archive_search.cpp",
     {"Os2Folder", "Os2FolderEntry"},
     // OS/2 file systems have no links or mounts: here the walk enters no link and none of
     // the kernel's own file systems, and a folder may be mounted below itself; and
     // DosFindFirst reads every entry's status, where the walk needs only the archives'.
     "the drive walk knows a directory it has been in and reads each folder once"},
    {"gui/dir.cpp",
     {"Os2DeleteDirTree"},
     // OS/2 names stop at 259 characters and DosFindFirst leaves out the host names that
     // OS/2 cannot carry: a walk by names can neither reach nor empty such a tree.
     "the tree removal goes by open folders, however deep the tree"},
    {"app/mainwindow/command_line.cpp",
     {"Os2PathFromHost"},
     // A file manager or the desktop's opener hands the program the host's path of a file.
     "an archive named by its host path opens as the file of its drive path"},
    {"app/core/settings.cpp",
     {"Os2ProfileLinkRefused"},
     // OS/2 file systems have no links; here the settings file's place may hold one that
     // leads nowhere or into another user's file.
     "the start-up refuses a settings file that is a link it never follows"},
    {"app/mainwindow/archive_identity.cpp",
     {"Os2FileIdentity", "Os2QueryFileIdentity"},
     // OS/2 names a file only by its path; here another file can take that path under the
     // program, and links give one file many paths.
     "the listed archive is told from a file renamed over it, and two names from one file"},
    {"app/archiver/zip_runs.cpp",
     {"Os2HostPath"},
     // OS/2 files have one name and no links, and its rename does not replace a file;
     // here Zip writes into a linked archive's file itself, and a new archive must take
     // the old one's name in one step.
     "a linked archive is kept and put back, and a new archive replaces the old at once"},
    {"app/core/startup.cpp",
     {"Os2CreatePrivateDir"},
     // OS/2 has no owners of files; this host's other users must not read the work files.
     "the work directory is readable by its owner only"},
};

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The text without its comments and string literals, so that only code counts.
std::string CodeOf(const std::string& text) {
  std::string code;
  code.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text.compare(i, 2, "//") == 0) {
      while (i < text.size() && text[i] != '\n') ++i;
      code += '\n';
    } else if (text.compare(i, 2, "/*") == 0) {
      const size_t end = text.find("*/", i + 2);
      const size_t stop = end == std::string::npos ? text.size() : end + 2;
      for (; i < stop; ++i)
        if (text[i] == '\n') code += '\n';
      --i;
    } else if (text[i] == '\'' &&
               (code.empty() || !std::isalnum(static_cast<unsigned char>(code.back())))) {
      code += "''";
      for (++i; i < text.size() && text[i] != '\'' && text[i] != '\n'; ++i)
        if (text[i] == '\\') ++i;
    } else if (text[i] == '"' && !code.ends_with("include ")) {
      code += "\"\"";
      for (++i; i < text.size() && text[i] != '"' && text[i] != '\n'; ++i)
        if (text[i] == '\\') ++i;
    } else {
      code += text[i];
    }
  }
  return code;
}

const std::regex kExtensionName(R"(\b(Os2[A-Z]\w*|OS2_\w+|PFNOS2\w*|PFNBEEPHOOK)\b)");

// Every extension name the headers declare.
std::set<std::string> ExtensionNames() {
  std::set<std::string> names;
  for (const std::string& header : kExtensionHeaders) {
    const std::string code = CodeOf(ReadFile(kSource / "os2/include" / header));
    for (std::sregex_iterator it(code.begin(), code.end(), kExtensionName), end; it != end; ++it)
      names.insert(it->str());
  }
  return names;
}

bool IsSource(const fs::path& path) {
  static const std::set<std::string> kEndings = {".cpp", ".h", ".c", ".rc", ".in"};
  return kEndings.count(path.extension().string()) != 0;
}

bool InTestFolder(const fs::path& relative) {
  for (const fs::path& part : relative)
    if (part == "tests" || part == "fuzz") return true;
  return false;
}

TEST(Boundary, TheOs2HeadersDeclareNoExtension) {
  const std::set<std::string> extensions(kExtensionHeaders.begin(), kExtensionHeaders.end());
  std::vector<std::string> found;
  for (const auto& entry : fs::recursive_directory_iterator(kSource / "os2/include")) {
    if (!entry.is_regular_file()) continue;
    const std::string relative = entry.path().lexically_relative(kSource / "os2/include").string();
    if (extensions.count(relative) != 0) continue;
    const std::string code = CodeOf(ReadFile(entry.path()));
    for (std::sregex_iterator it(code.begin(), code.end(), kExtensionName), end; it != end; ++it)
      found.push_back(relative + ": " + it->str());
  }
  EXPECT_TRUE(found.empty()) << ::testing::PrintToString(found);
  EXPECT_GT(ExtensionNames().size(), 20u);  // the scan reads the extension headers
}

TEST(Boundary, TheProgramUsesExtensionsOnlyWhereAllowed) {
  const std::set<std::string> names = ExtensionNames();
  std::map<std::string, std::set<std::string>> allowed;
  for (const Allowed& entry : kAllowList) allowed[entry.file] = entry.names;
  const std::regex include(R"(#\s*include\s*[<"]os2/(host|pmtest)\.h[>"])");
  std::vector<std::string> misuses;
  std::map<std::string, std::set<std::string>> used;
  for (const char* folder : {"gui", "app", "install"}) {
    for (const auto& entry : fs::recursive_directory_iterator(kSource / folder)) {
      const std::string relative = entry.path().lexically_relative(kSource).string();
      if (!entry.is_regular_file() || !IsSource(entry.path()) ||
          InTestFolder(entry.path().lexically_relative(kSource)))
        continue;
      const std::string code = CodeOf(ReadFile(entry.path()));
      const auto it = allowed.find(relative);
      if (std::regex_search(code, include) && it == allowed.end())
        misuses.push_back(relative + ": includes an extension header");
      for (std::sregex_iterator m(code.begin(), code.end(), kExtensionName), end; m != end; ++m) {
        if (names.count(m->str()) == 0) continue;
        if (it == allowed.end() || it->second.count(m->str()) == 0)
          misuses.push_back(relative + ": " + m->str());
        else
          used[relative].insert(m->str());
      }
    }
  }
  EXPECT_TRUE(misuses.empty()) << ::testing::PrintToString(misuses);
  // An entry that is no longer needed leaves the list.
  for (const Allowed& entry : kAllowList)
    EXPECT_EQ(used[entry.file], entry.names) << entry.file << ": " << entry.why;
}

}  // namespace
