// Profiles written by several processes: a writer killed in the middle of a write leaves
// the previous file whole, and two writers at once lose nothing of each other's.
#include <dirent.h>
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "os2.h"
#include "prf/profile_text.h"
#include "prf/tests/prf_test_util.h"

namespace os2::prf {
namespace {

using namespace std::string_literals;

// The set-up, the child's loop and the check after the kill all run over this count, so no key the
// child writes escapes the check.
constexpr int kKeys = 50;

// Key and value carry the same index: 7 gives "k7" with "old-7" or "new-7". A value that ended up
// under another key therefore fails the check.
std::string KeyName(int i) { return "k" + std::to_string(i); }
std::string OldValue(int i) { return "old-" + std::to_string(i); }
std::string NewValue(int i) { return "new-" + std::to_string(i); }

// The temporary files of a profile's writers in its directory.
int TemporaryFiles(const std::string& dir, const std::string& profileName) {
  // For "kill.ini" the prefix is ".kill.ini.~". The rfind from position 0 can match only at the
  // start of a name, so the profile itself is not counted.
  const std::string prefix = "." + profileName + ".~";
  int count = 0;
  // A directory that cannot be opened counts as 0, the same answer as one without temporary files.
  if (DIR* d = ::opendir(dir.c_str())) {
    while (const dirent* e = ::readdir(d)) count += std::string(e->d_name).rfind(prefix, 0) == 0;
    ::closedir(d);
  }
  return count;
}

TEST(ProfileProcesses, WriterKilledMidWriteLeavesAWholeFile) {
  testsupport::TempHome home("prf-test");
  const std::string ballast(256 << 10, '\x5A');  // makes every write take a while
  {
    const HINI h = PrfOpenProfile(NULLHANDLE, "C:\\kill.ini");
    ASSERT_NE(h, NULLHANDLE);
    for (int i = 0; i < kKeys; ++i)
      ASSERT_TRUE(PrfWriteProfileString(h, "Keys", KeyName(i).c_str(), OldValue(i).c_str()));
    ASSERT_TRUE(PrfWriteProfileData(h, "Ballast", "data", ballast.data(), ULONG(ballast.size())));
    PrfCloseProfile(h);
  }
  for (int round = 0; round < 4; ++round) {
    // The child leaves its loop only when a write fails. Otherwise it writes until it is killed.
    const pid_t child = test::StartChild([] {
      const HINI h = PrfOpenProfile(NULLHANDLE, "C:\\kill.ini");
      for (int pass = 0;; ++pass) {
        for (int i = 0; i < kKeys; ++i) {
          // Even passes write the new values and odd passes the old ones, so the file keeps
          // changing however long the child lives.
          const std::string value = pass % 2 ? OldValue(i) : NewValue(i);
          if (!PrfWriteProfileString(h, "Keys", KeyName(i).c_str(), value.c_str())) return false;
        }
      }
    });
    // This must stop the test before the kill below: kill with -1 signals every process the user
    // may signal, and with 0 the whole process group.
    ASSERT_GT(child, 0);
    // Kill the writer while one of its new files exists, that is in the middle of a write.
    std::this_thread::sleep_for(std::chrono::milliseconds(10 * round));
    // The loop polls without a pause because a temporary file may exist only briefly. The deadline
    // ends the wait if none ever shows up.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (TemporaryFiles(home.path(), "kill.ini") == 0 &&
           std::chrono::steady_clock::now() < deadline) {
    }
    ::kill(child, SIGKILL);
    EXPECT_EQ(test::WaitChild(child), -1) << "the writer ended by itself";

    ProfileTextError error;
    // The file is parsed directly, not through a profile handle, so a torn file is reported with
    // its line and reason.
    const auto data = ReadProfileText(test::ReadHostFile(home.Host("kill.ini")), &error);
    ASSERT_TRUE(data) << "round " << round << ", line " << error.line << ": " << error.reason;
    ASSERT_NE(data->Find("Ballast", "data"), nullptr);
    EXPECT_EQ(*data->Find("Ballast", "data"), ballast);
    for (int i = 0; i < kKeys; ++i) {
      const std::string* value = data->Find("Keys", KeyName(i));
      ASSERT_NE(value, nullptr) << KeyName(i);
      // The kill can fall before or after any key's turn, so both values are right, but nothing
      // between them. The NUL is part of the stored value.
      EXPECT_TRUE(*value == OldValue(i) + '\0' || *value == NewValue(i) + '\0') << *value;
    }

    // The lock went with the writer, and the next write clears what it left.
    const HINI h = PrfOpenProfile(NULLHANDLE, "C:\\kill.ini");
    ASSERT_NE(h, NULLHANDLE);
    EXPECT_TRUE(PrfWriteProfileString(h, "After", "round", std::to_string(round).c_str()));
    // Counted while the handle is still open, so closing it cannot be what removed the leftovers.
    EXPECT_EQ(TemporaryFiles(home.path(), "kill.ini"), 0);
    PrfCloseProfile(h);
  }
}

TEST(ProfileProcesses, TwoWritersAtOnceLoseNothing) {
  testsupport::TempHome home("prf-test");
  constexpr int kPerWriter = 150;
  // The id is captured by value, so each child has its own after the outer call has returned.
  auto writer = [](int id) {
    return [id] {
      const HINI h = PrfOpenProfile(NULLHANDLE, "C:\\shared.ini");
      if (h == NULLHANDLE) return false;
      for (int i = 0; i < kPerWriter; ++i) {
        // Keys run from "1-0" to "1-149" and from "2-0" to "2-149". They never collide, so a
        // missing one means that one writer saved over the other's work.
        const std::string key = std::to_string(id) + "-" + std::to_string(i);
        if (!PrfWriteProfileString(h, "Shared", key.c_str(), key.c_str())) return false;
      }
      // The comparison yields a bool, as the lambda's other returns do; its deduced return type
      // needs them to agree.
      return PrfCloseProfile(h) == TRUE;
    };
  };
  const pid_t first = test::StartChild(writer(1));
  const pid_t second = test::StartChild(writer(2));
  // Both children are started before either is waited for, so that their writes can overlap.
  EXPECT_EQ(test::WaitChild(first), 0);
  EXPECT_EQ(test::WaitChild(second), 0);

  const HINI h = PrfOpenProfile(NULLHANDLE, "C:\\shared.ini");
  ASSERT_NE(h, NULLHANDLE);
  ULONG size = 0;
  ASSERT_TRUE(PrfQueryProfileSize(h, "Shared", nullptr, &size));
  for (int id = 1; id <= 2; ++id) {
    for (int i = 0; i < kPerWriter; ++i) {
      const std::string key = std::to_string(id) + "-" + std::to_string(i);
      char buf[32] = {};
      // The answer counts the ending NUL: "1-0" gives 4.
      EXPECT_EQ(PrfQueryProfileString(h, "Shared", key.c_str(), nullptr, buf, sizeof buf),
                key.size() + 1);
      EXPECT_EQ(std::string(buf), key);
    }
  }
}

}  // namespace
}  // namespace os2::prf
