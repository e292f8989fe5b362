// CommentsFrame: the read-only viewer of the archive's two comments, ArchiveComment and
// ArchiveEAText, switched by its two radio buttons.
#pragma once
#include "os2.h"

MRESULT CommentsFrameDlgProc(HWND window, ULONG message, MPARAM first, MPARAM second);

// Runs the viewer modally over MainFrame; false when it could not be loaded.
bool RunCommentsFrame();

// Its event procedures.
void CommentsFrameCreate();
void CommentsFrameRBCommentsClick();
void CommentsFrameRBEAClick();
void CommentsFrameOKButtonClick();
void CommentsFrameHelpButtonClick();
void CommentsFrameDestroy();
