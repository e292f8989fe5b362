// AddCmntsFrame: the editor of the archive comment. It edits ArchiveComment only; its
// callers compare it with the comment at the open and have Zip write a changed one.
#pragma once
#include "gui/file.h"
#include "gui/string.h"
#include "gui/window_ref.h"
#include "os2.h"

// The archive comment as the add window or CheckOut found it; a different ArchiveComment
// was edited.
extern GuiString ArchiveCommentAtOpen;
// Set when the add window's OK wrote an edited comment to CommentsFile; the add takes it.
extern LONG CommentChanged;

// The directory the Load dialog opens in, kept for the whole run ("" at start-up).
extern GuiString LastCommentDirectory;

MRESULT AddCmntsFrameDlgProc(HWND window, ULONG message, MPARAM first, MPARAM second);

// Runs the editor modally over the owner; false when it could not be loaded.
bool RunAddCmntsFrame(const GuiWindowRef& owner);

// The text that loading the file appends: every line read, without its line end, followed
// by CR LF (a file ending in a line end gives one more, empty, line; an empty file gives
// nothing). Answers GuiFileOk, GuiFileWrongType for a file holding characters that are no
// text (zero bytes, other control characters than tab, form feed and the line ends),
// GuiFileBufferOverflow for a file longer than an archive comment can be, or the file's code.
GuiFileErrorCode ReadCommentFile(const GuiString& file, GuiString& text);

// Its event procedures.
void AddCmntsFrameCreate();
void AddCmntsFrameOKButtonClick();
void AddCmntsFrameCancelButtonClick();
void AddCmntsFrameClearButtonClick();
void AddCmntsFrameLoadCommentClick();
void AddCmntsFrameHelpButtonClick();
void AddCmntsFrameDestroy();
