// The registration of the main window's services.
#include "app/main_window_services.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace {

// Keeps one atomic, non-owning pointer that SetMainWindowServices replaces and MainWindow hands
// out as a reference.
std::atomic<MainWindowServices*> registered{nullptr};

}  // namespace

void SetMainWindowServices(MainWindowServices* services) { registered.store(services); }

MainWindowServices& MainWindow() {
  MainWindowServices* services = registered.load();
  // Storing nullptr brings this state back; the process ends here because a reference cannot be
  // made from null.
  if (services == nullptr) {
    std::fputs(
        "Quillarn: the main window's services were asked for before they were "
        "registered\n",
        stderr);
    std::abort();
  }
  return *services;
}
