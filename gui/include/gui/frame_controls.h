// The controls of one dialog frame by id, for the statements a window's code uses most:
// the control as a reference of its kind, a push button's enabled state, a check box's or
// radio button's check state. Each statement binds the control afresh, so one object made
// before the frame is loaded serves every load of it.
#pragma once
#include "os2.h"

#include "gui/window_ref.h"

class GuiFrameControls {
 public:
  explicit GuiFrameControls(const GuiWindowRef& frame) noexcept : frame_(frame) {}

  // The frame's control of the id, described as the kind ("Push Button", "Listbox", ...).
  GuiWindowRef control(LONG id, const char* kind) const noexcept;

  void enable(LONG id, bool on) const noexcept;  // a push button
  bool enabled(LONG id) const noexcept;
  // A check box's state; radio buttons name their kind.
  bool checked(LONG id, const char* kind = "Checkbox") const noexcept;
  void setChecked(LONG id, bool on, const char* kind = "Checkbox") const noexcept;

 private:
  const GuiWindowRef& frame_;
};
