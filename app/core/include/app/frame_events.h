// What the program's dialog windows share in wiring their events.
#pragma once
#include "gui/events.h"

// An event procedure that runs a procedure without arguments and answers 0, for the
// events that need nothing of the event record: e.on("AddFrame.Create", Run<AddCreate>).
template <void (*Procedure)()>
LONG Run(GuiEvent&) {
  Procedure();
  return 0;
}
