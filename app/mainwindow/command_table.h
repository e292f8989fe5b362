// The main window's commands, one row each: the menu item that an accelerator also gives,
// the push button, what each runs, when SetMainButtons enables them and whether a running
// operation holds them. The menu, the buttons and the dispatch all read this table.
#pragma once
#include <span>

#include "os2.h"

// When SetMainButtons enables a command's item and button.
enum class CommandNeed : unsigned char {
  Unchanged,           // SetMainButtons leaves them as they are
  Always,              // enabled every time
  Archive,             // CurrentArchive is a name
  Lines,               // the list has lines
  Selection,           // the list has a selected line
  NotAllSelected,      // the list has lines, and not all of them are selected
  SomeSelected,        // at least one line is selected
  Comment,             // the archive has a comment
  SelectionOrComment,  // a selected line or a comment
};

struct MainCommand {
  USHORT item;        // the menu item id; 0: a button alone
  LONG button;        // the push button's control id; 0: a menu item alone
  void (*command)();  // run by the item through DoMenuCommand; null: a submenu
  void (*click)();    // the button's Click event; null: no button
  CommandNeed need;
  bool held;         // disabled by MainDisableZipChangeButtons until SetMainButtons
  bool archiveFree;  // enabled by MainFrame.Create: it needs no archive
};

std::span<const MainCommand> MainCommands();

// The row of a menu item or of a button; null when the id has none.
const MainCommand* MainCommandOfItem(USHORT item);
const MainCommand* MainCommandOfButton(LONG button);
