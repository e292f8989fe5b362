// The help manager inside the window system: help instances (an object window each,
// whose procedure answers the HM_ messages on the thread that made it), their help
// tables and libraries, and the help window that shows panels.
#pragma once
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "help_file.h"
#include "kernel.h"
#include "os2/pmhelp.h"

namespace os2pm {

namespace help {

// A help table: for each frame id its subtable (control id and panel) and the frame's
// extended help panel.
struct TableEntry {
  USHORT frameId = 0;
  USHORT extPanel = 0;
  std::vector<std::pair<USHORT, USHORT>> subitems;
};
using HelpTable = std::vector<TableEntry>;

// help_instance.cpp: whether the window is a help instance; F1 for a frame whose focus
// window is focus, handed to the frame's help instance (false: the frame has none).
bool IsHelpInstance(HWND hwnd);
bool RequestFrameHelp(HWND frame, HWND focus);

// help_tables.cpp: the table a HELPINIT or HM_LOAD_HELP_TABLE / HM_CREATE_HELP_TABLE
// names (a resource of hmod, or a table in memory): 0, or the HMERR_ code.
ULONG LoadResourceTable(HMODULE hmod, USHORT id, HelpTable& out);
ULONG ReadMemoryTable(const HELPTABLE* table, HelpTable& out);
const TableEntry* FindEntry(const HelpTable& table, USHORT frameId);

// help_library.cpp: the libraries of a blank-separated list of names: 0, or the HMERR_
// code of the first that cannot be found, read or understood (out is then unchanged).
using Library = std::shared_ptr<const os2help::Document>;
ULONG LoadLibraries(const std::string& names, std::vector<Library>& out);
// The OS/2 file name the library name stands for, or "" when none is found.
std::string FindLibraryFile(const std::string& name);

// A page the help window shows: a panel of a library (kept alive with it), or the
// contents and index pages made from the libraries.
using Page = std::shared_ptr<const os2help::Panel>;

struct Instance {
  HWND hwnd = NULLHANDLE;  // the instance's object window
  std::string title;
  bool showPanelId = false;
  std::vector<Library> libraries;
  HelpTable table;
  HWND active = NULLHANDLE;  // HM_SET_ACTIVE_WINDOW
  USHORT helpForHelp = 0;
  HWND frame = NULLHANDLE;  // the help window, made for the first panel
};

// help_window.cpp: the instance's help window.
void ShowPage(Instance& instance, Page page);
void HideHelpWindow(const Instance& instance);
void DestroyHelpWindow(Instance& instance);
void RetitleHelpWindow(const Instance& instance);
// Messages the help window sends to its instance.
constexpr ULONG kHelpInformMessage = WM_HELPBASE + 0x10;  // mp1 the inform link's res

// help_pages.cpp: the contents and index pages of the libraries.
Page ContentsPage(const std::vector<Library>& libraries);
Page IndexPage(const std::vector<Library>& libraries);

}  // namespace help
}  // namespace os2pm
