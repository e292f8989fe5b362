// Window references compared as a whole, and the empty reference.
#include "gui/window_ref.h"

#include <cstring>

bool operator==(const GuiWindowRef& a, const GuiWindowRef& b) noexcept {
  return std::strcmp(a.kind, b.kind) == 0 && a.id == b.id && a.window == b.window &&
         a.client == b.client && a.parent == b.parent && a.procedure == b.procedure &&
         a.module == b.module;
}

GuiWindowRef GuiNoWindow() noexcept { return GuiWindowRef(); }
