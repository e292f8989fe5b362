// Opening archives as a user meets it: the built program started on archives of awkward
// names and contents made by the real Zip, its list and totals read through pmctl.
#include <fcntl.h>
#include <sys/stat.h>

#include <thread>

#include "quillarn_session.h"

using namespace quillarn_test;

namespace {

constexpr int kMain = 3000;
constexpr int kList = 3014;
constexpr int kTotals = 3020;

class OpenEndToEnd : public QuillarnSession {
 protected:
  // An archive made by the real Zip in the test's folder from files of these names and
  // texts (written under src/, which is emptied first).
  std::filesystem::path MakeArchive(const std::string& archive,
                                    const std::vector<std::pair<std::string, std::string>>& files) {
    const std::filesystem::path src = dir_ / "src";
    std::filesystem::remove_all(src);
    std::vector<std::string> argv = {"/usr/bin/zip", "-q", "-X", "-D", (dir_ / archive).string(),
                                     "--"};
    for (const auto& [name, text] : files) {
      const std::filesystem::path p = src / name;
      std::filesystem::create_directories(p.parent_path());
      std::ofstream(p) << text;
      argv.push_back(name);
    }
    const std::filesystem::path cwd = std::filesystem::current_path();
    std::filesystem::current_path(src);
    Result r = pmctl_test::RunProgram(argv, pmctl_test::Environment({}));
    std::filesystem::current_path(cwd);
    EXPECT_EQ(r.code, 0) << r.err;
    return dir_ / archive;
  }

  std::string Field(int id, const std::string& key, int frame = kMain) {
    auto w = Control(frame, id);
    return w && w->count(key) ? w->at(key) : "<none>";
  }
  // The list's member names in the order shown (the name column starts at 28).
  std::vector<std::string> Names() {
    std::vector<std::string> names;
    const std::string items = Field(kList, "items");
    for (const std::string& raw :
         pmctl_test::JsonReader(items).Elements().value_or(std::vector<std::string>{})) {
      const std::string line = pmctl_test::JsonReader("{\"v\":" + raw + "}").Object()->at("v");
      names.push_back(line.size() > 28 ? line.substr(28) : "");
    }
    return names;
  }
};

TEST_F(OpenEndToEnd, AnArchiveNamedLikeAPatternListsOnlyItself) {
  MakeArchive("a.zip", {{"from-a.txt", "a"}});
  MakeArchive("b.zip", {{"from-b.txt", "b"}});
  const auto own = MakeArchive("[ab].zip", {{"own.txt", "own"}});
  Start({DrivePath(own)});
  ASSERT_TRUE(TextBecomes(kMain, kTotals, "(3 bytes in 1 files/dirs)", 30))
      << Field(kTotals, "text") << Output();
  EXPECT_EQ(Names(), std::vector<std::string>{"own.txt"});
}

}  // namespace
