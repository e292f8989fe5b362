// The extended entry field's own numbered properties: its text, selection, mask, prompt,
// flags, data type, picture, alignment, minimum, maximum and valid characters.
#include <cstdlib>
#include <cstring>

#include "gui/events.h"
#include "gui/properties.h"
#include "os2/pmctls.h"
#include "xentry_internal.h"

namespace guixentry {

namespace {

// A new heap copy of the text for the caller to free; "" for Nothing.
MRESULT HeapCopy(const GuiString& text) {
  // The copied size includes the terminating zero: "abc" takes 4 bytes, and Nothing takes 1 byte
  // for an empty text.
  const char* source = text.isNothing() ? "" : text.text();
  const size_t size = std::strlen(source) + 1;
  auto* copy = static_cast<char*>(std::malloc(size));
  // When memory runs out the answer is a null pointer, so null means a failed copy and never an
  // empty text.
  if (copy != nullptr) std::memcpy(copy, source, size);
  return MRFROMP(copy);
}

const char* TextOf(MPARAM second) { return static_cast<const char*>(PVOIDFROMMP(second)); }

// A text property: an empty or missing text removes it.
void StoreOptional(GuiString& target, MPARAM second) {
  const char* text = TextOf(second);
  // An empty text becomes Nothing because Check tests the limits with isNothing: an empty minimum
  // kept as "" would be read as 0 and still be compared.
  target = (text == nullptr || *text == '\0') ? GuiString() : GuiString(text);
}

// The value shown through the mask or the picture, as the flags ask.
MRESULT ReadText(HWND window, GuiXEntryData& data) {
  // Without a mask, typed text lives only in the window until the focus leaves, so it is fetched
  // here first. Refresh then forces the display form in spite of the focus, and the window is left
  // alone so that editing goes on undisturbed.
  if (!data.hasMask() && (data.state & XEF_HASFOCUS)) {
    data.value = GuiString(WindowText(window));
    Refresh(window, data, true, false);
  }
  const GuiXEntryCtlData& options = data.options();
  const bool shown =
      (data.hasMask() && options.returnMasked) || (data.hasPicture() && options.returnFormatted);
  return HeapCopy(shown ? data.display : data.value);
}

// Asks the control itself, which answers the start in the low word and the end in the high word,
// and not the selection kept in maskState.
USHORT SelectionPart(HWND window, bool end) {
  const MRESULT sel = WinSendMsg(window, EM_QUERYSEL, nullptr, nullptr);
  return end ? SHORT2FROMMR(sel) : SHORT1FROMMR(sel);
}

// Refresh must come first, since ShowDisplay writes the data.display it computes. With the focus
// this is the edit form, otherwise the display form, and only the latter is checked when notify is
// set.
void RefreshAndShow(HWND window, GuiXEntryData& data, bool notify) {
  Refresh(window, data, false, notify);
  ShowDisplay(window, data);
}

}  // namespace

// The property number is in the high word of first. Text answers are heap copies that the caller
// must free; the others are plain shorts.
MRESULT GetProperty(HWND window, GuiXEntryData& data, MPARAM first, MPARAM second) {
  const GuiXEntryCtlData& options = data.options();
  switch (SHORT2FROMMP(first)) {
    case GUIPROP_TEXT:
      return ReadText(window, data);
    case GUIPROP_XSELSTART:
      return MRFROMSHORT(SelectionPart(window, false));
    case GUIPROP_XSELEND:
      return MRFROMSHORT(SelectionPart(window, true));
    case GUIPROP_XMASK:
      return HeapCopy(data.mask);
    case GUIPROP_XPROMPT:
      return MRFROMSHORT(options.prompt);
    case GUIPROP_XRETURNMASKED:
      return MRFROMSHORT(options.returnMasked);
    case GUIPROP_XNULLABLE:
      return MRFROMSHORT(options.nullable);
    case GUIPROP_XTRIM:
      return MRFROMSHORT(options.trim);
    case GUIPROP_XTYPE:
      return MRFROMSHORT(options.dataType);
    case GUIPROP_XPICTURE:
      return HeapCopy(data.picture);
    case GUIPROP_XRETURNFORMATTED:
      return MRFROMSHORT(options.returnFormatted);
    case GUIPROP_XALIGN:
      return MRFROMSHORT(options.align);
    case GUIPROP_XMIN:
      return HeapCopy(data.minimum);
    case GUIPROP_XMAX:
      return HeapCopy(data.maximum);
    case GUIPROP_XVALIDCHARS:
      return HeapCopy(data.validChars);
    case GUIPROP_XVALIDSENSE:
      return MRFROMSHORT(options.validSense);
    default:
      return PassOn(window, data, WM_GUIGETPROPERTY, first, second);
  }
}

MRESULT SetProperty(HWND window, GuiXEntryData& data, MPARAM first, MPARAM second) {
  GuiXEntryCtlData& options = data.options();
  // Only the low 16 bits are kept, so 65537 arrives as 1. For a text property second is a pointer,
  // and number is not used.
  const auto number = static_cast<USHORT>(LONGFROMMP(second));
  switch (SHORT2FROMMP(first)) {
    case GUIPROP_TEXT:
      data.value = ConvertCase(data, GuiString(TextOf(second)));
      // Notify is false, so a text set by the program does not run Check.
      RefreshAndShow(window, data, false);
      break;
    case GUIPROP_XTEXTLIMIT:
      WinSendMsg(window, EM_SETTEXTLIMIT, MPFROMSHORT(number), nullptr);
      break;
    case GUIPROP_XSELSTART:
      // Kept in maskState as well, because ApplySelection sends that selection again after a focus
      // change. The other end is read back from the control: with 2 to 5 selected, a new start of
      // 3 gives 3 to 5.
      data.maskState.selStart = number;
      WinSendMsg(window, EM_SETSEL, MPFROM2SHORT(number, SelectionPart(window, true)), nullptr);
      break;
    case GUIPROP_XSELEND:
      data.maskState.selEnd = number;
      WinSendMsg(window, EM_SETSEL, MPFROM2SHORT(SelectionPart(window, false), number), nullptr);
      break;
    case GUIPROP_XMASK:
      StoreOptional(data.mask, second);
      // When Refresh takes the edit form, EditForm also stores the value read back from the new
      // mask, so setting a mask can change data.value.
      RefreshAndShow(window, data, true);
      break;
    case GUIPROP_XPROMPT:
      // A prompt of 0 is ignored, though the answer is still 1; the earlier prompt stays.
      if (number == 0) break;
      options.prompt = number;
      RefreshAndShow(window, data, true);
      break;
    case GUIPROP_XRETURNMASKED:
      options.returnMasked = number;
      break;
    case GUIPROP_XNULLABLE:
      options.nullable = number;
      break;
    case GUIPROP_XTRIM:
      options.trim = number;
      break;
    case GUIPROP_XTYPE:
      // Only stored: the text shown keeps its form until the next Refresh, which setting a picture
      // or a text brings about.
      options.dataType = number;
      break;
    case GUIPROP_XPICTURE:
      StoreOptional(data.picture, second);
      RefreshAndShow(window, data, true);
      break;
    case GUIPROP_XRETURNFORMATTED:
      options.returnFormatted = number;
      break;
    case GUIPROP_XALIGN:
      options.align = number;
      // The mask covers both alignment bits, so going from ES_RIGHT to ES_CENTER clears the one
      // while setting the other.
      WinSetWindowBits(window, QWL_STYLE, number, ES_CENTER | ES_RIGHT | number);
      WinInvalidateRect(window, nullptr, FALSE);
      break;
    case GUIPROP_XMIN:
    case GUIPROP_XMAX:
      StoreOptional(SHORT2FROMMP(first) == GUIPROP_XMIN ? data.minimum : data.maximum, second);
      // Runs Check against the new limit at once when the field lacks the focus: a number 5 with a
      // new minimum of 10 sends GUIXN_BELOWMIN. The window text is not rewritten.
      Refresh(window, data, false, true);
      break;
    case GUIPROP_XVALIDCHARS:
      StoreOptional(data.validChars, second);
      // Rebuilt here and for GUIPROP_XVALIDSENSE, or the table would still answer for the earlier
      // setting.
      RebuildCharTable(data);
      break;
    case GUIPROP_XVALIDSENSE:
      options.validSense = number;
      RebuildCharTable(data);
      break;
    default:
      return PassOn(window, data, WM_GUISETPROPERTY, first, second);
  }
  return MRFROMLONG(1);
}

}  // namespace guixentry
