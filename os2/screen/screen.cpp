// The screen: its choice and size, the kept picture of the desktop with the part of it
// that is invalid, the title, the bell and the screen PS's canvas. The window system
// registered above it composes the picture.
#include "screen/screen.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

#include "gpi/canvas.h"
#include "gpi/system.h"
#include "screen/backend.h"
#include "screen/window_system.h"

namespace os2screen {

namespace {

constexpr LONG kDefaultWidth = 1024;
constexpr LONG kDefaultHeight = 768;

struct ScreenState {
  std::mutex startMutex;  // EnsureStarted and Shutdown
  std::atomic<bool> started{false};
  std::atomic<LONG> width{kDefaultWidth};
  std::atomic<LONG> height{kDefaultHeight};

  std::mutex backendMutex;
  std::shared_ptr<Backend> backend;

  std::atomic<WindowSystem*> windowSystem{nullptr};
  // Never held while calling the window system, which may be starting and waiting for
  // this screen.
  std::mutex hostMutex;
  std::weak_ptr<HostExchange> hostExchange;

  // Leaf lock: taken with or without the kernel's lock, never while taking another.
  std::mutex dirtyMutex;
  RECTL dirty{0, 0, 0, 0};

  std::mutex pictureMutex;  // the picture's pels; taken before the kernel's lock
  cairo_surface_t* picture = nullptr;
  // Compositions that took an invalid area and have not drawn it yet (with pictureMutex).
  int pendingDraws = 0;
  std::condition_variable drawn;

  std::mutex overlayMutex;
  std::shared_ptr<os2gpi::Canvas> overlay;

  std::mutex titleMutex;
  std::string title;
  std::atomic<ULONG> bells{0};
};

ScreenState& MakeState() {
  // The window manager starts the screen as it starts (for its size), so nothing here
  // may call it. The screen's threads end at exit; the state itself stays for threads
  // still running.
  static ScreenState* const state = new ScreenState;
  std::atexit(Shutdown);
  return *state;
}

ScreenState& S() {
  static ScreenState& state = MakeState();
  return state;
}

// "WIDTHxHEIGHT"; a missing or unreasonable value gives the default.
void ParseSize(const char* text, LONG& cx, LONG& cy) {
  cx = kDefaultWidth;
  cy = kDefaultHeight;
  if (!text) return;
  long w = 0, h = 0;
  char tail = 0;
  if (std::sscanf(text, "%ldx%ld%c", &w, &h, &tail) != 2) return;
  if (w < 64 || h < 64 || w > os2gpi::kMaxCanvasSide || h > os2gpi::kMaxCanvasSide) return;
  cx = LONG(w);
  cy = LONG(h);
}

enum class ScreenKind { Memory, Desktop, HostWindows };

// PM_SCREEN: "headless" the memory screen, "desktop" one host window holding the
// desktop, unset or "x11" a host window for each top-level window; without a DISPLAY
// the memory screen.
ScreenKind ChosenKind() {
  const char* kind = std::getenv("PM_SCREEN");
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) return ScreenKind::Memory;
  if (!kind || !*kind || std::strcmp(kind, "x11") == 0) return ScreenKind::HostWindows;
  if (std::strcmp(kind, "desktop") == 0) return ScreenKind::Desktop;
  if (std::strcmp(kind, "headless") == 0) return ScreenKind::Memory;
  std::fprintf(stderr, "PM_SCREEN=%s is none of x11, desktop and headless: using x11\n", kind);
  return ScreenKind::HostWindows;
}

std::shared_ptr<Backend> CurrentBackend() {
  std::lock_guard<std::mutex> lock(S().backendMutex);
  return S().backend;
}

RECTL Desktop() { return {0, 0, S().width.load(), S().height.load()}; }

// Takes the invalid area; a composition that gets one counts as pending until it drew it.
RECTL TakeDirty() {
  std::lock_guard<std::mutex> picture(S().pictureMutex);
  std::lock_guard<std::mutex> lock(S().dirtyMutex);
  RECTL area = S().dirty;
  S().dirty = {0, 0, 0, 0};
  if (!IsEmpty(area)) ++S().pendingDraws;
  return area;
}

std::shared_ptr<os2gpi::Canvas> CurrentOverlay() {
  std::lock_guard<std::mutex> lock(S().overlayMutex);
  return S().overlay;
}

}  // namespace

void SetWindowSystem(WindowSystem* windowSystem) {
  S().windowSystem = windowSystem;
  std::weak_ptr<HostExchange> exchange;
  {
    std::lock_guard<std::mutex> lock(S().hostMutex);
    exchange = S().hostExchange;
  }
  if (windowSystem && !exchange.expired()) windowSystem->SetHostExchange(exchange);
  // What was invalidated meanwhile waits for it.
  if (!S().started.load()) return;
  if (auto backend = CurrentBackend()) backend->Invalidated();
}

WindowSystem* RegisteredWindowSystem() { return S().windowSystem.load(); }

void SetHostExchange(std::weak_ptr<HostExchange> exchange) {
  {
    std::lock_guard<std::mutex> lock(S().hostMutex);
    S().hostExchange = exchange;
  }
  if (WindowSystem* windowSystem = S().windowSystem.load())
    windowSystem->SetHostExchange(std::move(exchange));
}

void EnsureStarted() {
  ScreenState& s = S();
  if (s.started.load(std::memory_order_acquire)) return;
  std::lock_guard<std::mutex> lock(s.startMutex);
  if (s.started.load()) return;
  LONG cx, cy;
  ParseSize(std::getenv("PM_SCREEN_SIZE"), cx, cy);
  std::unique_ptr<Backend> backend;
  const ScreenKind kind = ChosenKind();
  if (kind != ScreenKind::Memory) backend = MakeX11Backend(kind == ScreenKind::HostWindows, cx, cy);
  if (!backend) backend = MakeHeadlessBackend();
  s.width = cx;
  s.height = cy;
  {
    std::lock_guard<std::mutex> picture(s.pictureMutex);
    if (s.picture) cairo_surface_destroy(s.picture);
    s.picture = cairo_image_surface_create(CAIRO_FORMAT_RGB24, cx, cy);
  }
  {
    std::lock_guard<std::mutex> dirty(s.dirtyMutex);
    s.dirty = Desktop();
  }
  {
    std::lock_guard<std::mutex> b(s.backendMutex);
    s.backend = std::move(backend);
  }
  s.started.store(true, std::memory_order_release);
  os2gpi::SetPointerChangedHandler(&PointerChanged);
  if (auto b = CurrentBackend()) {
    std::lock_guard<std::mutex> title(s.titleMutex);
    if (!s.title.empty()) b->SetTitle(s.title);
  }
}

bool IsHeadless() {
  EnsureStarted();
  auto backend = CurrentBackend();
  return !backend || backend->headless();
}

LONG Width() {
  EnsureStarted();
  return S().width;
}

LONG Height() {
  EnsureStarted();
  return S().height;
}

void Invalidate(const RECTL& desktopRect) {
  EnsureStarted();
  const RECTL area = Intersect(desktopRect, Desktop());
  if (IsEmpty(area)) return;
  {
    std::lock_guard<std::mutex> lock(S().dirtyMutex);
    S().dirty = Union(S().dirty, area);
  }
  if (auto backend = CurrentBackend()) backend->Invalidated();
}

void WithDesktopPicture(const std::function<void(cairo_surface_t*, const RECTL&)>& use) {
  EnsureStarted();
  WindowSystem* const windowSystem = RegisteredWindowSystem();
  // The area is taken first: whatever changes after this is invalid again and waits for
  // the next composition.
  const RECTL area = windowSystem ? TakeDirty() : RECTL{0, 0, 0, 0};
  std::unique_ptr<Composition> composition;
  if (!IsEmpty(area)) composition = windowSystem->Compose(area, CurrentOverlay());
  std::unique_lock<std::mutex> lock(S().pictureMutex);
  if (!IsEmpty(area)) {
    if (S().picture) composition->Draw(S().picture);
    --S().pendingDraws;
    S().drawn.notify_all();
  }
  // A composition on another thread may still draw what it took: the picture is whole
  // once it has. It may wait for a window of this thread (a minimized frame naming its
  // icon), so the wait is bounded.
  S().drawn.wait_for(lock, std::chrono::milliseconds(250), [] { return S().pendingDraws == 0; });
  if (!S().picture) return;
  use(S().picture, composition ? composition->Area() : RECTL{0, 0, 0, 0});
}

cairo_surface_t* Compose() {
  cairo_surface_t* copy = nullptr;
  WithDesktopPicture([&](cairo_surface_t* picture, const RECTL&) {
    const int w = cairo_image_surface_get_width(picture);
    const int h = cairo_image_surface_get_height(picture);
    copy = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
    cairo_t* cr = cairo_create(copy);
    cairo_set_source_surface(cr, picture, 0, 0);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(copy);
  });
  return copy;
}

bool Screenshot(const std::string& hostPath) {
  cairo_surface_t* picture = Compose();
  if (!picture) return false;
  const bool ok = cairo_surface_write_to_png(picture, hostPath.c_str()) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(picture);
  return ok;
}

void SetTitle(const std::string& title) {
  {
    std::lock_guard<std::mutex> lock(S().titleMutex);
    S().title = title;
  }
  if (!S().started.load()) return;  // given to the screen when it starts
  if (auto backend = CurrentBackend()) backend->SetTitle(title);
}

std::string Title() {
  std::lock_guard<std::mutex> lock(S().titleMutex);
  return S().title;
}

void Bell(ULONG waType) {
  EnsureStarted();
  ++S().bells;
  if (auto backend = CurrentBackend()) backend->Bell(waType);
}

ULONG BellCount() { return S().bells; }

void PointerChanged() {
  if (!S().started.load()) return;
  if (auto backend = CurrentBackend()) backend->PointerChanged();
}

void ResizeDesktop(LONG cx, LONG cy) {
  ScreenState& s = S();
  cx = std::clamp<LONG>(cx, 1, os2gpi::kMaxCanvasSide);
  cy = std::clamp<LONG>(cy, 1, os2gpi::kMaxCanvasSide);
  if (!s.started.load() || (cx == s.width && cy == s.height)) return;
  {
    // The old picture's pels stay where they were (from the top row) until composed again.
    std::lock_guard<std::mutex> picture(s.pictureMutex);
    cairo_surface_t* resized = cairo_image_surface_create(CAIRO_FORMAT_RGB24, cx, cy);
    if (s.picture) {
      cairo_t* cr = cairo_create(resized);
      cairo_set_source_surface(cr, s.picture, 0, 0);
      cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
      cairo_paint(cr);
      cairo_destroy(cr);
      cairo_surface_destroy(s.picture);
    }
    s.picture = resized;
    s.width = cx;
    s.height = cy;
  }
  {
    std::lock_guard<std::mutex> dirty(s.dirtyMutex);
    s.dirty = Desktop();
  }
  if (WindowSystem* windowSystem = RegisteredWindowSystem()) windowSystem->DesktopResized(cx, cy);
  if (auto backend = CurrentBackend()) backend->Invalidated();
}

bool HostMoveResize(HWND hwnd, HostEdge edge, LONG x, LONG y) {
  if (!S().started.load()) return false;
  auto backend = CurrentBackend();
  return backend && backend->MoveResize(hwnd, edge, x, y);
}

std::shared_ptr<os2gpi::Canvas> ScreenOverlay() {
  EnsureStarted();
  std::lock_guard<std::mutex> lock(S().overlayMutex);
  if (!S().overlay) S().overlay = os2gpi::Canvas::Create(S().width, S().height);
  return S().overlay;
}

void Shutdown() {
  ScreenState& s = S();
  std::lock_guard<std::mutex> lock(s.startMutex);
  std::shared_ptr<Backend> backend;
  {
    std::lock_guard<std::mutex> b(s.backendMutex);
    backend = std::move(s.backend);
  }
  backend.reset();  // the X11 screen's thread ends here
  {
    std::lock_guard<std::mutex> picture(s.pictureMutex);
    if (s.picture) cairo_surface_destroy(s.picture);
    s.picture = nullptr;
  }
  {
    std::lock_guard<std::mutex> overlay(s.overlayMutex);
    s.overlay.reset();
  }
  s.started.store(false);
}

}  // namespace os2screen
