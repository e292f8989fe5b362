// The kernel: its one instance with the desktop and object windows, handle lookup and the
// calling thread's last error (kept by the drawing layer, which sets it too).
#include "kernel.h"

#include <cstdio>
#include <cstdlib>

#include "gpi/system.h"
#include "screen/screen.h"

namespace os2pm {

namespace {

// Names of the kernel's own classes of the desktop and the object window.
constexpr const char* kDesktopClass = "#32766";
constexpr const char* kObjectClass = "#32767";

// True on the thread that is starting the kernel, so that what it calls may use K().
thread_local bool tStarting = false;

const WindowClass* AddKernelClass(Kernel& k, const char* name) {
  auto cls = std::make_shared<WindowClass>();
  cls->name = name;
  cls->proc = WinDefWindowProc;
  cls->system = true;
  const WindowClass* raw = cls.get();
  k.classes[name] = std::move(cls);
  return raw;
}

HWND AddRootWindow(Kernel& k, const WindowClass* cls, LONG cx, LONG cy) {
  auto w = std::make_shared<Window>();
  w->hwnd = k.nextHandle++;
  w->cls = cls;
  w->proc = cls->proc;
  w->style = WS_VISIBLE;
  w->cx = cx;
  w->cy = cy;
  HWND hwnd = w->hwnd;
  k.windows[hwnd] = std::move(w);
  return hwnd;
}

bool Start(Kernel& k) {
  tStarting = true;
  ConnectScreen();
  const LONG cx = os2screen::Width();
  const LONG cy = os2screen::Height();
  {
    std::lock_guard lock(k.mutex);
    RegisterSystemClassesLocked();
    k.desktop = AddRootWindow(k, AddKernelClass(k, kDesktopClass), cx, cy);
    k.desktopCx = cx;
    k.desktopCy = cy;
    // The object window is never shown; its children are windows without a screen.
    k.object = AddRootWindow(k, AddKernelClass(k, kObjectClass), 0, 0);
    k.windows[k.object]->style = 0;
  }
  tStarting = false;
  return true;
}

}  // namespace

Kernel& K() {
  // Never destroyed: threads may still use windows while the process exits.
  static Kernel* const kernel = new Kernel;
  if (!tStarting) {
    static const bool started = Start(*kernel);
    (void)started;
  }
  return *kernel;
}

HWND RealHandle(HWND hwnd) {
  if (hwnd == HWND_DESKTOP) return K().desktop;
  if (hwnd == HWND_OBJECT) return K().object;
  return hwnd;
}

std::shared_ptr<Window> FindWindowShared(HWND hwnd) {
  Kernel& k = K();
  auto it = k.windows.find(RealHandle(hwnd));
  if (it == k.windows.end() || it->second->destroyed) return nullptr;
  return it->second;
}

Window* FindWindow(HWND hwnd) {
  Kernel& k = K();
  auto it = k.windows.find(RealHandle(hwnd));
  if (it == k.windows.end() || it->second->destroyed) return nullptr;
  return it->second.get();
}

Window* FindWindowOrErrorLocked(HWND hwnd) {
  Window* w = FindWindow(hwnd);
  if (w == nullptr) SetLastError(PMERR_INVALID_HWND);
  return w;
}

std::string ClassKey(PCSZ pszClassName) {
  if (pszClassName == nullptr) return {};
  const auto value = reinterpret_cast<ULONG_PTR>(pszClassName);
  if ((value & ~ULONG_PTR{0xFFFF}) == 0xFFFF0000u) return "#" + std::to_string(value & 0xFFFF);
  // "#0001" and "#1" name the same predefined class.
  if (pszClassName[0] == '#' && pszClassName[1] != '\0') {
    char* end = nullptr;
    const unsigned long n = std::strtoul(pszClassName + 1, &end, 10);
    if (end != nullptr && *end == '\0' && n <= 0xFFFF) return "#" + std::to_string(n);
  }
  return pszClassName;
}

std::string WindowTextLocked(const Window& w) { return w.text; }

void SetLastError(ULONG code, ULONG severity) { os2gpi::SetLastError(code, severity); }

}  // namespace os2pm

ERRORID WinGetLastError(HAB) { return os2gpi::TakeLastError(); }
