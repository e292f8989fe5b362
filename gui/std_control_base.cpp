// The records of the standard classes under the runtime's nine extending classes, and
// the answers the nine share.
#include <array>
#include <mutex>

#include "gui/app.h"
#include "gui/events.h"
#include "gui/std_controls.h"

namespace {

// Keeps, for each extended control class, its runtime name, the standard class beneath it and a
// record of that class's style, procedure and window-word size. GuiRefreshBaseClass fills a record
// from the window system, and GuiStdControlDefault later takes the procedure from it, so the
// refresh has to come first. Control procedures try GuiStdControlAnswer before their own handling
// and end in GuiStdControlDefault.
struct Names {
  PCSZ runtime;
  PCSZ standard;
};
// Rows are found by position through Index, so their order must follow the numbering of
// GuiStdClass.
const std::array<Names, GUI_STD_CLASS_COUNT> kNames = {{
    {"GUIBUTTON", WC_BUTTON},
    {"GUIENTRYFIELD", WC_ENTRYFIELD},
    {"GUIMLE", WC_MLE},
    {"GUILISTBOX", WC_LISTBOX},
    {"GUICOMBOBOX", WC_COMBOBOX},
    {"GUISTATIC", WC_STATIC},
    {"GUISPINBUTTON", WC_SPINBUTTON},
    {"GUINOTEBOOK", WC_NOTEBOOK},
    {"GUISLIDER", WC_SLIDER},
}};

std::mutex recordsMutex;
std::array<GuiBaseClass, GUI_STD_CLASS_COUNT> records;

size_t Index(GuiStdClass cls) noexcept { return static_cast<size_t>(cls); }

}  // namespace

PCSZ GuiStdClassName(GuiStdClass cls) noexcept { return kNames[Index(cls)].runtime; }
PCSZ GuiStdBaseClassName(GuiStdClass cls) noexcept { return kNames[Index(cls)].standard; }

// Returns a copy made under the lock, so the caller can go on using it while another thread
// refreshes the record.
GuiBaseClass GuiBaseClassOf(GuiStdClass cls) noexcept {
  std::lock_guard lock(recordsMutex);
  return records[Index(cls)];
}

void GuiRefreshBaseClass(GuiStdClass cls) noexcept {
  CLASSINFO info{};
  // If the query fails, the record keeps its previous contents.
  if (!WinQueryClassInfo(GuiGetApp().anchorBlock, kNames[Index(cls)].standard, &info)) return;
  std::lock_guard lock(recordsMutex);
  records[Index(cls)] = GuiBaseClass{info.flClassStyle, info.pfnWindowProc, info.cbWindowData};
}

// True means result holds the final answer; on false, result is untouched and the caller handles
// the message itself.
bool GuiStdControlAnswer(GuiStdClass cls, PFNWP ownProc, PCSZ kind, HWND window, ULONG message,
                         MPARAM second, MRESULT& result) noexcept {
  switch (message) {
    case WM_GUIDATAINDEX:
      // The low word is the first offset behind the standard class's own window words.
      result = MRFROMLONG(MAKELONG(GuiBaseClassOf(cls).windowWords, 1));
      return true;
    case WM_GUIGETWINDOW: {
      result = nullptr;
      auto* target = static_cast<GuiWindowRef*>(PVOIDFROMMP(second));
      if (target == nullptr) return true;
      // A null kind leaves the kind already in the target unchanged.
      if (kind != nullptr) GuiSetKind(*target, kind);
      target->id = WinQueryWindowUShort(window, QWS_ID);
      target->window = window;
      target->client = window;
      target->parent = WinQueryWindow(window, QW_PARENT);
      target->procedure = ownProc;
      return true;
    }
    default:
      return false;
  }
}

MRESULT GuiStdControlDefault(GuiStdClass cls, HWND window, ULONG message, MPARAM first,
                             MPARAM second) noexcept {
  return GuiControlProc(GuiBaseClassOf(cls).procedure, window, message, first, second);
}
