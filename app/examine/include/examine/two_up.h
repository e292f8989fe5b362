// The two-up print stream: a plain text file turned into PCL for a LaserJet that prints two
// pages of 55 lines side by side on one landscape Letter sheet, each page with a centred
// header (file name and date) and a centred page-number footer.
#pragma once
#include "gui/string.h"
#include "os2.h"

// Appends the stream for the text file at input to the file at output (created when
// missing) and answers 0. The title's date is the current local time in the locale's
// "%x %X %p" form, taken once at the start. Files that cannot be opened are not reported:
// an unreadable input writes nothing, an output that cannot be opened takes no writes.
LONG TwoUp(const GuiString& input, const GuiString& output);

// TwoUp with the date text of the title given (the caller's clock).
LONG TwoUp(const GuiString& input, const GuiString& output, const GuiString& dateText);
