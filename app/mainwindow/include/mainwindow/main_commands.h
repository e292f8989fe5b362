// The main window's commands: what its buttons, pop-up menu and accelerators run. Each
// checks what it needs (an archive, an outside program, a selection), says in a message
// box what is missing, opens the operation's window modally or starts a worker thread,
// and puts the buttons and menu items back afterwards. All run on the GUI thread but
// SaveTo, which runs on ThdSaveTo.
#pragma once
#include "gui/string.h"
#include "os2.h"

// Asks for the name of a new archive and makes it CurrentArchive (the file itself is made
// later by the add). Returns CurrentArchive, unchanged when the dialog was cancelled. A file
// of the chosen name is deleted, unless keepReplaced: then it stays until its caller puts a
// whole new archive in its place (CheckOut's re-zip).
GuiString CeateZip(bool keepReplaced = false);
// 1 when CurrentArchive is Nothing or "", else 0.
SHORT NullFileName();
// The id of the main list ListZipM (its property 1).
SHORT ListZipMID();

// New archive: CeateZip, then the add when a new name was chosen.
void MainNew();
// Save As: copies the archive to a name the user chooses (ThdSaveTo) and opens the copy.
void MainSaveTo();
// The work of Save As, on ThdSaveTo.
void SaveTo();
// Worker thread of Save As; result 0.
void ThdSaveTo();
// Deletes the archive file itself after a question, and clears the window.
void MainFileDelete();
// The current archive's file is gone: no archive, the window emptied, the buttons set.
void MainArchiveGone();

// Switches the main list between extended and multiple selection, with the menu check
// mark, box 3024 and OptExtendedListStyle.
void MainExtendedSelection();
// Select every line of ListZipM, or none; the selection counter counts once at the end.
void MainSelectAll();
void MainSelectNone();

// Commands that open the windows of the other operations, each after checking what it
// needs (those of the extraction, self-extractor and CheckOut windows stand with their
// windows).
void MainSearch();          // SearchFrame
void MainViewSelected();    // ThdView
void MainPrintSelected();   // PrintFrame
void MainDeleteSelected();  // DeleteFrame
void MainAdd();             // AddFrame, after CeateZip when there is no archive

// The comment viewer over the main window: both comments brought up to date, then shown
// when the archive has one. Reached from the Comments button, the menu and the open.
void MainViewComments();
