// MoveZipFileToRepository: the archive copied into the repository directory and, once the
// copy is whole, deleted at its former place.
#include <array>

#include "app/globals.h"
#include "app/procedure.h"
#include "app/utilities.h"
#include "app/window_placement.h"
#include "extract/extraction.h"
#include "gui/dir.h"

namespace {

class OpenFile {
 public:
  explicit OpenFile(const GuiString& name) {
    ULONG action = 0;
    ok_ = DosOpen(name.text(), &handle_, &action, 0, FILE_NORMAL,
                  OPEN_ACTION_OPEN_IF_EXISTS | OPEN_ACTION_FAIL_IF_NEW,
                  OPEN_FLAGS_SEQUENTIAL | OPEN_SHARE_DENYWRITE | OPEN_ACCESS_READONLY,
                  nullptr) == NO_ERROR;
  }
  ~OpenFile() {
    if (ok_) DosClose(handle_);
  }
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;
  bool ok() const { return ok_; }
  // The next piece into the buffer: its length, 0 at the end, -1 on a failed read.
  LONG Read(char* buffer, ULONG size) {
    ULONG got = 0;
    if (DosRead(handle_, buffer, size, &got) != NO_ERROR) return -1;
    return LONG(got);
  }

 private:
  HFILE handle_ = 0;
  bool ok_ = false;
};

// The two files hold the same bytes.
bool SameContent(const GuiString& a, const GuiString& b) {
  if (QueryFileSize(a) != QueryFileSize(b)) return false;
  OpenFile first(a), second(b);
  if (!first.ok() || !second.ok()) return false;
  static constexpr ULONG kPiece = 65536;
  std::array<char, kPiece> one{}, two{};
  for (;;) {
    const LONG n = first.Read(one.data(), kPiece);
    if (n < 0) return false;
    LONG m = 0;
    while (m < n) {
      const LONG got = second.Read(two.data() + m, ULONG(n - m));
      if (got <= 0) return false;
      m += got;
    }
    if (n == 0) return second.Read(two.data(), 1) == 0;
    if (std::char_traits<char>::compare(one.data(), two.data(), size_t(n)) != 0) return false;
  }
}

}  // namespace

void MoveZipFileToRepository() {
  EnterTracedProcedure("MoveZipFileToRepository");
  GuiString directory = GuiTrim(CommittedSettings.ZipFileRepository);
  if (directory.isNothing() || GuiLen(directory) == 0 || FileDoesExist(CurrentArchive) == 0)
    return;
  if (GuiLen(directory) > 3 && GuiRight(directory, 1) == GuiString("\\"))
    directory = GuiLeft(directory, GuiLen(directory) - 1);
  if (QueryPathExists(directory) != 0 && GuiLen(CreatePath(directory)) == 0) return;
  const GuiString archive = CurrentArchive;
  SplitPath(archive);
  GuiString name = SplitName;
  if (!SplitExtension.isNothing()) name = name + "." + SplitExtension;
  const GuiString full = FullPath(directory);
  if (full.isNothing()) return;
  const GuiString target =
      GuiRight(full, 1) == GuiString("\\") ? full + name : full + "\\" + name;
  // The repository is the archive's own folder: a copy onto itself would lose it.
  if (GuiUCase(target) == GuiUCase(FullPath(archive))) return;
  const bool targetExisted = FileDoesExist(target) != 0;
  // Copied by the system, not through the command processor, so no name is ever read as
  // part of a command; the original goes only once the copy holds every byte.
  if (DosCopy(archive.text(), target.text(), DCPY_EXISTING) != NO_ERROR ||
      FileDoesExist(target) == 0 || !SameContent(archive, target)) {
    if (!targetExisted) GuiKill(target);
    return;
  }
  GuiKill(archive);
  CurrentArchive = target;
  SetFrameTitle(MainFrame, CurrentArchive);
}
