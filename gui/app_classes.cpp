// The runtime's fifteen window classes. Nine extend a window-system class (its style
// without CS_PUBLIC, its window words plus the runtime's 16 bytes right after them); six
// are the runtime's own, with 24 bytes of window words and the runtime data at offset 4
// (the picture button's at offset 8).
#include <array>
#include <cstring>

#include "gui/app.h"
#include "gui/events.h"
#include "gui/gauge.h"
#include "gui/pic_button.h"
#include "gui/properties.h"
#include "gui/std_controls.h"
#include "gui/status_bar.h"
#include "gui/timer_control.h"
#include "gui/xentry.h"

namespace {

struct ClassEntry {
  PCSZ name;
  PCSZ extends;          // the window-system class, or null for the runtime's own
  ULONG style;           // own classes only
  LONG ownWords;         // own classes: window words beyond the extended class's (or all)
  LONG dataOffset;       // own classes: offset of the runtime data
  PFNWP own;             // the class's own procedure
  PFNWP base = nullptr;  // filled at registration
};

constexpr ULONG kPaintStyles = CS_SYNCPAINT | CS_SIZEREDRAW;

std::array<ClassEntry, 15> classes = {{
    {"GUIBUTTON", WC_BUTTON, 0, GUI_RUNTIME_DATA_SIZE, -1, GuiButtonProc},
    {"GUIENTRYFIELD", WC_ENTRYFIELD, 0, GUI_RUNTIME_DATA_SIZE, -1, GuiEntryFieldProc},
    {"GUIMLE", WC_MLE, 0, GUI_RUNTIME_DATA_SIZE, -1, GuiMleProc},
    {"GUILISTBOX", WC_LISTBOX, 0, GUI_RUNTIME_DATA_SIZE, -1, GuiListBoxProc},
    {"GUICOMBOBOX", WC_COMBOBOX, 0, GUI_RUNTIME_DATA_SIZE, -1, GuiComboBoxProc},
    {"GUISTATIC", WC_STATIC, 0, GUI_RUNTIME_DATA_SIZE, -1, GuiStaticProc},
    {"GUISPINBUTTON", WC_SPINBUTTON, 0, GUI_RUNTIME_DATA_SIZE, -1, GuiSpinButtonProc},
    {"GUINOTEBOOK", WC_NOTEBOOK, 0, GUI_RUNTIME_DATA_SIZE, -1, GuiNotebookProc},
    {"GUISLIDER", WC_SLIDER, 0, GUI_RUNTIME_DATA_SIZE, -1, GuiSliderProc},
    {"GUIGAUGE", nullptr, CS_SIZEREDRAW, 24, 4, GuiGaugeProc},
    {"GUITIMER", nullptr, kPaintStyles, 24, 4, GuiTimerProc},
    {"GUIPICBUTTON", nullptr, CS_PARENTCLIP | kPaintStyles | CS_HITTEST, 24, 8, GuiPicButtonProc},
    {"GUISTATUSBAR", nullptr, kPaintStyles, 24, 4, GuiStatusBarProc},
    {"GUISTATUSFIELD", nullptr, kPaintStyles, 24, 4, GuiStatusFieldProc},
    // The extended entry field keeps the entry field's words and 24 of its own; it
    // draws itself, so its base is the default window procedure.
    {"GUIXENTRYFLD", nullptr, kPaintStyles, 24, -1, GuiXEntryProc},
}};

}  // namespace

void GuiRegisterClasses() noexcept {
  const HAB anchorBlock = GuiGetApp().anchorBlock;
  CLASSINFO entryField{};
  WinQueryClassInfo(anchorBlock, WC_ENTRYFIELD, &entryField);
  for (size_t i = 0; i < classes.size(); ++i) {
    ClassEntry& entry = classes[i];
    ULONG style = entry.style;
    LONG words = entry.ownWords;
    LONG offset = entry.dataOffset;
    if (i < GUI_STD_CLASS_COUNT) GuiRefreshBaseClass(static_cast<GuiStdClass>(i));
    if (entry.extends != nullptr) {
      CLASSINFO info{};
      WinQueryClassInfo(anchorBlock, entry.extends, &info);
      entry.base = info.pfnWindowProc;
      style = info.flClassStyle & ~static_cast<ULONG>(CS_PUBLIC);
      offset = static_cast<LONG>(info.cbWindowData);
      words += offset;
    } else {
      entry.base = WinDefWindowProc;
      if (offset < 0) {
        offset = static_cast<LONG>(entryField.cbWindowData);
        words += offset;
      }
    }
    WinRegisterClass(anchorBlock, entry.name, entry.own, style, static_cast<ULONG>(words));
  }
}

PFNWP GuiClassBaseProc(PCSZ className) noexcept {
  if (className == nullptr) return nullptr;
  for (const ClassEntry& entry : classes)
    if (std::strcmp(entry.name, className) == 0) return entry.base;
  return nullptr;
}
