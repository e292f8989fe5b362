// What the X11 tests read of host windows with Xlib on a connection of their own: the
// root's children by title, a window's properties and its place. Include it after the
// layer's headers (Xlib's macros, None and Bool, would clash with them).
#pragma once
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <array>
#include <string>
#include <vector>

namespace x11probe {

// The 32-bit values of a property (atoms, windows, cardinals).
inline std::vector<long> Longs(Display* display, ::Window w, const char* property) {
  Atom type;
  int format;
  unsigned long count, after;
  unsigned char* data = nullptr;
  std::vector<long> value;
  if (XGetWindowProperty(display, w, XInternAtom(display, property, False), 0, 1024, False,
                         AnyPropertyType, &type, &format, &count, &after, &data) == Success &&
      data && format == 32)
    value.assign(reinterpret_cast<long*>(data), reinterpret_cast<long*>(data) + count);
  if (data) XFree(data);
  return value;
}

// The text of a property of 8-bit values.
inline std::string Text(Display* display, ::Window w, const char* property) {
  Atom type;
  int format;
  unsigned long count, after;
  unsigned char* data = nullptr;
  std::string value;
  if (XGetWindowProperty(display, w, XInternAtom(display, property, False), 0, 1024, False,
                         AnyPropertyType, &type, &format, &count, &after, &data) == Success &&
      data && format == 8)
    value.assign(reinterpret_cast<char*>(data), count);
  if (data) XFree(data);
  return value;
}

// The root's children, bottom to top, whose _NET_WM_NAME is title (any title when empty).
inline std::vector<::Window> Titled(Display* display, const std::string& title) {
  ::Window root, parent, *children = nullptr;
  unsigned count = 0;
  std::vector<::Window> found;
  if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count))
    return found;
  for (unsigned i = 0; i < count; ++i) {
    const std::string name = Text(display, children[i], "_NET_WM_NAME");
    if (!name.empty() && (title.empty() || name == title)) found.push_back(children[i]);
  }
  if (children) XFree(children);
  return found;
}

inline ::Window FindTitled(Display* display, const std::string& title) {
  const std::vector<::Window> found = Titled(display, title);
  return found.empty() ? 0 : found.front();
}

// A window's place on the root (x, y, width, height), and whether it shows.
inline std::array<int, 4> Place(Display* display, ::Window w, bool* viewable = nullptr) {
  XWindowAttributes a{};
  XGetWindowAttributes(display, w, &a);
  if (viewable) *viewable = a.map_state == IsViewable;
  return {a.x, a.y, a.width, a.height};
}

}  // namespace x11probe
