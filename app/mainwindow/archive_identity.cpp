// The identity of the listed archive, kept at the open and compared before the commands
// that act on the archive for the user.
#include "mainwindow/archive_identity.h"

#include <mutex>
#include <optional>
#include <string>

#include "app/globals.h"
#include "main_commands_shared.h"
#include "mainwindow/main_events.h"
#include "os2/host.h"
#include "qlnls_texts.h"

namespace {

struct ListedArchive {
  std::string name;  // CurrentArchive as the open listed it
  Os2FileIdentity identity;
};

// Written by the open's thread, read by the commands on the main window's thread.
std::mutex ListedMutex;
std::optional<ListedArchive> Listed;

std::optional<Os2FileIdentity> IdentityOf(const GuiString& name) {
  if (name.isNothing()) return std::nullopt;
  Os2FileIdentity identity;
  if (Os2QueryFileIdentity(name.text(), identity) != NO_ERROR) return std::nullopt;
  return identity;
}

}  // namespace

void MainRememberListedArchive() {
  const GuiString name = CurrentArchive;
  const std::optional<Os2FileIdentity> identity = IdentityOf(name);
  const std::lock_guard<std::mutex> lock(ListedMutex);
  Listed.reset();
  if (identity) Listed = ListedArchive{name.text(), *identity};
}

bool MainListedArchiveChanged() {
  const GuiString name = CurrentArchive;
  std::optional<ListedArchive> listed;
  {
    const std::lock_guard<std::mutex> lock(ListedMutex);
    listed = Listed;
  }
  if (!listed || name.isNothing() || listed->name != name.text()) return false;
  const std::optional<Os2FileIdentity> now = IdentityOf(name);
  return now && *now != listed->identity;
}

bool MainReopenIfArchiveChanged() {
  if (!MainListedArchiveChanged()) return false;
  main_commands::InformationBox(MainFrame, TXT_ARCHIVE_CHANGED_CAPTION,
                                main_commands::NamedText(CurrentArchive, TXT_ARCHIVE_CHANGED));
  ArchiveToOpen = CurrentArchive;
  MainFrameOpenButtonClick();
  return true;
}

bool NamesReachOneFile(const GuiString& a, const GuiString& b) {
  const std::optional<Os2FileIdentity> first = IdentityOf(a), second = IdentityOf(b);
  return first && second && first->SameFileAs(*second);
}
