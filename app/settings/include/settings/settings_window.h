// The Settings window SettingsFrame (template 3142): a notebook of six pages that edit a
// working copy of the settings, committed to CommittedSettings and the settings file when
// the window closes; and the main window's Settings command that opens it.
#pragma once
#include "app/globals.h"
#include "gui/string.h"
#include "os2.h"

// The working copy: set from CommittedSettings when the window opens, edited by the pages
// and the parameter windows, compared and copied back when it closes.
extern ProgramSettings WorkingSettings;
// The working twin of WorkLocation ("ZIP" / "Work Location"), which ProgramSettings lacks.
extern GuiString WorkingWorkLocation;

// The main window's button 3009 and menu item 2050: runs SettingsFrame modally.
void MainFrameSettingsButtonClick();

MRESULT SettingsFrameDlgProc(HWND window, ULONG message, MPARAM first, MPARAM second);

// The commit: every working value that differs goes into CommittedSettings (with the
// follow-ups a change needs), and each changed text or number setting is written to the
// settings file at once. False when the file could not be opened or a key not written;
// the settings in memory are committed either way, and nothing is written through a
// handle the open did not give.
bool CommitWorkingSettings();

// A path as the paths page hands it to the working copy: trimmed, and a root's only
// backslash dropped ("C:\" becomes "C:", "\" becomes "").
GuiString NormalizeSettingsPath(const GuiString& path);
