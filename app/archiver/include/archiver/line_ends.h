// The comment's line ends between the program and its entries. The program keeps CR LF; a
// multi-line entry takes the text as it is given and ends a typed line with LF alone, so the
// windows give it LF line ends and take CR LF back from it.
#pragma once
#include "gui/string.h"

// Every CR LF as LF.
GuiString WithLfLineEnds(const GuiString& text);
// Every LF without a CR before it as CR LF.
GuiString WithCrLfLineEnds(const GuiString& text);
