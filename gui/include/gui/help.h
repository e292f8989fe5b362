// The help statements over the help instance of GuiApp: the help library each frame wants,
// its setup before every request, and the general, index, contents and panel requests.
#pragma once
#include "os2.h"

// The id of the program's help table.
inline constexpr USHORT GUI_HELP_TABLE = 4000;

// Selects the help library of the next help request: with a name, that file and the module
// of its help table; without (null), the application's help file and the program.
void GuiSetHelpLibrary(const char* name, HMODULE module) noexcept;

// Gives the help instance the current help library when it changed since the last load, and
// associates the instance with the main frame.
void GuiHelpSetup() noexcept;

// Help requests; each does nothing while GuiApp has no help instance.
void GuiHelpGeneral() noexcept;
void GuiHelpIndex() noexcept;
void GuiHelpContents() noexcept;
void GuiHelpPanel(USHORT panelId) noexcept;
