// The Comments command of the main window.
#include "app/globals.h"
#include "app/procedure.h"
#include "app/utilities.h"
#include "archiver/ea_comments.h"
#include "gui/dir.h"
#include "main_commands_shared.h"
#include "mainwindow/main_buttons.h"
#include "mainwindow/main_commands.h"
#include "qlnls_texts.h"
#include "update/comments_window.h"

using namespace main_commands;

namespace {

}  // namespace

void MainViewComments() {
  EnterTracedProcedure("MainViewComments");
  ErrorAction = "Comments";
  ErrorOrigin = "Main";
  ErrorProgram = CommittedSettings.UnZipProgram;
  GuiKill(ErrorFile);
  if (GuiLen(CurrentArchive) == 0) return;
  if (QueryExists(CurrentArchive) != 0) {
    InformationBox(MainFrame, TXT_FILE_NOT_FOUND_CAPTION,
                   NamedText(CurrentArchive, TXT_ARCHIVE_MISSING));
    return;
  }
  // With the comments read and none there, nothing runs and no window opens: the buttons
  // are left as they stand instead of being held and set again at once.
  const bool nothingToDo = !CommentsNeeded && !EACommentsNeeded && GuiLen(ArchiveComment) == 0 &&
                           GuiLen(ArchiveEAText) == 0;
  if (!nothingToDo) MainDisableZipChangeButtons();
  ErrorActivity = "*extracting comments*";
  if (ExtractAndSetCommentsPresent() == 0 && HasComment != 0) RunCommentsFrame();
  SetMainButtons();
}
