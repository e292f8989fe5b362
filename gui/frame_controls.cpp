// The controls of one dialog frame by id.
#include "gui/frame_controls.h"

#include "gui/frame.h"
#include "gui/properties.h"
#include "gui/std_controls.h"

// Reads and sets the enabled and check state of one frame's controls by id. Each call binds a
// fresh reference through GuiControlFromId and passes it to the property functions, so no control
// handle is kept between calls.
GuiWindowRef GuiFrameControls::control(LONG id, const char* kind) const noexcept {
  GuiWindowRef control;
  GuiControlFromId(frame_, control, id, kind);
  return control;
}

// The kind is fixed here, but GuiControlFromId finds anything other than a menu by its id alone.
void GuiFrameControls::enable(LONG id, bool on) const noexcept {
  GuiSetProperty(control(id, "Push Button"), GUIPROP_ENABLED, on ? 1 : 0);
}

bool GuiFrameControls::enabled(LONG id) const noexcept {
  return GuiGetPropertyLong(control(id, "Push Button"), GUIPROP_ENABLED) != 0;
}

bool GuiFrameControls::checked(LONG id, const char* kind) const noexcept {
  return GuiGetPropertyLong(control(id, kind), GUIPROP_CHECKSTATE) != 0;
}

void GuiFrameControls::setChecked(LONG id, bool on, const char* kind) const noexcept {
  GuiSetProperty(control(id, kind), GUIPROP_CHECKSTATE, on ? 1 : 0);
}
