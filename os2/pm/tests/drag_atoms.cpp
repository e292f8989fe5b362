// Atom tables: names without regard to case, use counts, integer atoms, and the system
// table that other running programs of the user share.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "os2.h"
#include "testsupport/temp_home.h"

namespace {

class AtomsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // A runtime directory of this test's own: the system table file lives there.
    static const testsupport::TempDir dir("drag_atoms");
    ::chmod(dir.path().c_str(), 0700);
    ::setenv("XDG_RUNTIME_DIR", dir.path().c_str(), 1);
  }
};

std::string Name(HATOMTBL table, ATOM atom) {
  char buffer[300];
  ULONG n = WinQueryAtomName(table, atom, buffer, sizeof buffer);
  return std::string(buffer, n);
}

TEST_F(AtomsTest, NamesCountsAndDeletion) {
  HATOMTBL table = WinCreateAtomTable(0, 0);
  ASSERT_NE(table, NULLHANDLE);
  const ATOM a = WinAddAtom(table, "Quillarn");
  EXPECT_GE(a, 0xC000u);
  EXPECT_EQ(WinAddAtom(table, "QUILLARN"), a) << "names match without regard to case";
  EXPECT_EQ(WinFindAtom(table, "quillarn"), a);
  EXPECT_EQ(WinQueryAtomUsage(table, a), 2u);
  EXPECT_EQ(Name(table, a), "Quillarn") << "the first spelling is kept";
  EXPECT_EQ(WinQueryAtomLength(table, a), 8u);

  char small[4];
  EXPECT_EQ(WinQueryAtomName(table, a, small, sizeof small), 3u);
  EXPECT_STREQ(small, "Qui");

  EXPECT_NE(WinAddAtom(table, "Other"), a);
  EXPECT_EQ(WinDeleteAtom(table, a), 0u);
  EXPECT_EQ(WinQueryAtomUsage(table, a), 1u);
  EXPECT_EQ(WinDeleteAtom(table, a), 0u);
  EXPECT_EQ(WinFindAtom(table, "Quillarn"), 0u) << "the last use takes the atom";
  EXPECT_EQ(WinQueryAtomUsage(table, a), 0u);
  EXPECT_EQ(WinDeleteAtom(table, a), a) << "a deleted atom cannot be deleted again";

  EXPECT_EQ(WinDestroyAtomTable(table), NULLHANDLE);
  EXPECT_EQ(WinAddAtom(table, "Late"), 0u) << "a destroyed table";
  EXPECT_EQ(WinDestroyAtomTable(table), table);
}

TEST_F(AtomsTest, IntegerAtomsAndBadNames) {
  HATOMTBL table = WinCreateAtomTable(0, 0);
  EXPECT_EQ(WinAddAtom(table, "#123"), 123u);
  EXPECT_EQ(WinAddAtom(table, MAKEINTATOM(77)), 77u);
  EXPECT_EQ(WinFindAtom(table, "#123"), 123u);
  EXPECT_EQ(WinQueryAtomUsage(table, 123), 65535u);
  EXPECT_EQ(Name(table, 123), "#123");
  EXPECT_EQ(WinDeleteAtom(table, 123), 0u);
  struct Case {
    const char* name;
  } bad[] = {{""}, {"#"}, {"#0"}, {"#49152"}, {"#12a"}, {"#-1"}};
  for (const Case& c : bad) EXPECT_EQ(WinAddAtom(table, c.name), 0u) << '"' << c.name << '"';
  EXPECT_EQ(WinAddAtom(table, nullptr), 0u);
  EXPECT_EQ(WinAddAtom(table, std::string(256, 'x').c_str()), 0u);
  EXPECT_NE(WinAddAtom(table, std::string(255, 'x').c_str()), 0u);
  WinDestroyAtomTable(table);
}

// Runs fn in a child process, which ends (or waits on release first).
pid_t InChild(void (*fn)(), int* releaseFd = nullptr) {
  int ready[2], release[2];
  if (pipe(ready) != 0 || pipe(release) != 0) return -1;
  pid_t pid = fork();
  if (pid == 0) {
    close(ready[0]);
    close(release[1]);
    fn();
    char c = 1;
    (void)!write(ready[1], &c, 1);
    if (releaseFd) (void)!read(release[0], &c, 1);
    _exit(0);
  }
  close(ready[1]);
  close(release[0]);
  char c;
  (void)!read(ready[0], &c, 1);
  close(ready[0]);
  if (releaseFd) {
    *releaseFd = release[1];
  } else {
    close(release[1]);
  }
  return pid;
}

TEST_F(AtomsTest, SystemTableIsSharedAndEndedUsersAreTakenBack) {
  const HATOMTBL sys = WinQuerySystemAtomTable();
  // Another running program adds; this one sees its use and adds one more.
  int release = -1;
  pid_t other = InChild([] { WinAddAtom(WinQuerySystemAtomTable(), "SharedName"); }, &release);
  ASSERT_GT(other, 0);
  const ATOM shared = WinFindAtom(sys, "sharedname");
  ASSERT_NE(shared, 0u);
  EXPECT_EQ(WinQueryAtomUsage(sys, shared), 1u);
  EXPECT_EQ(WinAddAtom(sys, "SharedName"), shared);
  EXPECT_EQ(WinQueryAtomUsage(sys, shared), 2u);
  close(release);
  waitpid(other, nullptr, 0);
  // While this program still uses it, the count does not fall back, so the next user's
  // count is never one a running program already has.
  EXPECT_EQ(WinQueryAtomUsage(sys, shared), 2u);
  EXPECT_EQ(WinAddAtom(sys, "SharedName"), shared);
  EXPECT_EQ(WinQueryAtomUsage(sys, shared), 3u);

  // An atom whose only users ended without deleting it is taken back.
  pid_t gone = InChild([] {
    HATOMTBL t = WinQuerySystemAtomTable();
    WinAddAtom(t, "LeftBehind");
    WinAddAtom(t, "LeftBehind");
  });
  waitpid(gone, nullptr, 0);
  EXPECT_EQ(WinFindAtom(sys, "LeftBehind"), 0u);
  const ATOM fresh = WinAddAtom(sys, "LeftBehind");
  EXPECT_EQ(WinQueryAtomUsage(sys, fresh), 1u);
  EXPECT_EQ(WinDestroyAtomTable(sys), sys) << "the system table stays";
}

}  // namespace
