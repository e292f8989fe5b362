// The list statements: one or two list messages to the reference's window each.
#include <algorithm>
#include <cstdlib>

#include "gui/list.h"

namespace {

// WinSendMsg returns only after the window has handled the message, so callers may pass pointers
// to their own locals. The answer is narrowed to LONG, negative error codes included.
LONG Send(const GuiWindowRef& list, ULONG message, MPARAM first, MPARAM second) noexcept {
  return static_cast<LONG>(LONGFROMMR(WinSendMsg(list.window, message, first, second)));
}

}  // namespace

LONG GuiListClear(const GuiWindowRef& list) noexcept {
  return Send(list, LM_DELETEALL, MPVOID, MPVOID);
}

LONG GuiListInsert(const GuiWindowRef& list, LONG index, const GuiString& text) noexcept {
  return Send(list, LM_INSERTITEM, MPFROMLONG(index), MPFROMP(text.text()));
}

// Lends the texts to the list: the pointer array refers to blocks that the vector still owns. An
// empty vector answers 0 without sending a message.
LONG GuiListInsertMany(const GuiWindowRef& list, LONG index, const std::vector<GuiString>& texts) {
  if (texts.empty()) return 0;
  std::vector<PCSZ> pointers;
  pointers.reserve(texts.size());
  for (const GuiString& text : texts) pointers.push_back(text.text());
  LBOXINFO info{index, ULONG(pointers.size()), 0, 0};
  return Send(list, LM_INSERTMULTITEMS, MPFROMP(&info), MPFROMP(pointers.data()));
}

// Hands the heap blocks themselves to the list instead of copies. A text whose block was taken is
// left as Nothing, and one that was not taken gets its block back.
LONG GuiListTakeMany(const GuiWindowRef& list, LONG index, std::vector<GuiString>& texts) {
  if (texts.empty()) return 0;
  std::vector<char*> blocks;
  // Reserving before the first release matters: a push_back that had to allocate and threw would
  // lose blocks that no GuiString owns any more.
  blocks.reserve(texts.size());
  for (GuiString& text : texts) blocks.push_back(text.release());
  LBOXINFO info{index, ULONG(blocks.size()), 0, 0};
  const LONG inserted = Send(list, LM_INSERTTAKENITEMS, MPFROMP(&info), MPFROMP(blocks.data()));
  // The list sets each block it took to null; the others go back to their texts.
  for (size_t i = 0; i < blocks.size(); ++i)
    if (blocks[i] != nullptr) texts[i] = GuiString::fromOwnedBlock(blocks[i]);
  // With an answer of 0 or less, the restored texts are inserted by copying pointers instead, so
  // the loop above must run first.
  return inserted > 0 ? inserted : GuiListInsertMany(list, index, texts);
}

// Moves the texts out of the list, which gives up its blocks, and falls back to copying and
// clearing after three mismatched counts.
std::vector<GuiString> GuiListTakeTexts(const GuiWindowRef& list) {
  // The count and the texts in two messages: a list changed in between gives none, and the
  // two are asked again.
  for (int attempt = 0; attempt < 3; ++attempt) {
    const LONG count = Send(list, LM_QUERYITEMCOUNT, MPVOID, MPVOID);
    if (count <= 0) return {};
    std::vector<char*> blocks(size_t(count), nullptr);
    LBOXINFO info{0, ULONG(count), 0, 0};
    if (Send(list, LM_TAKEITEMS, MPFROMP(&info), MPFROMP(blocks.data())) != count) continue;
    std::vector<GuiString> texts;
    texts.reserve(blocks.size());
    for (char* block : blocks) texts.push_back(GuiString::fromOwnedBlock(block));
    return texts;
  }
  std::vector<GuiString> texts = GuiListTexts(list);
  GuiListClear(list);
  return texts;
}

LONG GuiListDelete(const GuiWindowRef& list, LONG index) noexcept {
  return Send(list, LM_DELETEITEM, MPFROMLONG(index), MPVOID);
}

LONG GuiListSelect(const GuiWindowRef& list, LONG index, USHORT select) noexcept {
  return Send(list, LM_SELECTITEM, MPFROMLONG(index), MPFROMLONG(select));
}

LONG GuiListSelectRange(const GuiWindowRef& list, LONG first, LONG last) noexcept {
  return Send(list, LM_SELECTRANGE, MPFROMLONG(first), MPFROMLONG(last));
}

LONG GuiListNextSelected(const GuiWindowRef& list, LONG after) noexcept {
  return Send(list, LM_QUERYSELECTION, MPFROMLONG(after), MPVOID);
}

// Calls fn with index, text and selected flag for the items; its bool goes back to the list as
// TRUE or FALSE.
LONG GuiListVisit(const GuiWindowRef& list, bool selectedOnly,
                  const std::function<bool(LONG, std::string_view, bool)>& fn) {
  // The lambda captures nothing so that it converts to a plain function pointer; fn travels
  // through the user pointer and is cast back to const here.
  const PFNLBVISIT call = [](PVOID user, LONG index, PCSZ text, ULONG n, BOOL selected) -> BOOL {
    const auto& f = *static_cast<const std::function<bool(LONG, std::string_view, bool)>*>(user);
    return f(index, std::string_view(text, n), selected != FALSE) ? TRUE : FALSE;
  };
  LBVISIT visit{call, const_cast<void*>(static_cast<const void*>(&fn)),
                ULONG(selectedOnly ? LBV_SELECTED : 0)};
  return Send(list, LM_VISITITEMS, MPFROMP(&visit), MPVOID);
}

LONG GuiListSelectedCount(const GuiWindowRef& list) noexcept {
  // Without a callback the message's answer alone serves as the count.
  LBVISIT visit{nullptr, nullptr, LBV_SELECTED};
  return Send(list, LM_VISITITEMS, MPFROMP(&visit), MPVOID);
}

std::vector<GuiString> GuiListTexts(const GuiWindowRef& list) {
  std::vector<GuiString> texts;
  GuiListVisit(list, false, [&](LONG, std::string_view text, bool) {
    // An empty item becomes Nothing, not "".
    texts.push_back(text.empty() ? GuiString()
                                 : GuiStringFromBuffer(text.data(), LONG(text.size())));
    return true;
  });
  return texts;
}

GuiString GuiListItemText(const GuiWindowRef& list, LONG index) {
  return GuiStringAdopt(GuiListAllocItemText(list.window, index));
}

// Returns a block the caller must free with std::free, or null for an empty item, a missing item
// or exhausted memory. A length of 5 gives a 6-byte buffer; a length of 70000 gives 70001 bytes,
// of which the list is offered 65535.
char* GuiListAllocItemText(HWND list, LONG index) noexcept {
  const auto n = static_cast<LONG>(
      LONGFROMMR(WinSendMsg(list, LM_QUERYITEMTEXTLENGTH, MPFROMLONG(index), MPVOID)));
  // 0 is the empty item; LIT_ERROR and every other negative answer mean no such item.
  if (n <= 0) return nullptr;
  auto* buffer = static_cast<char*>(std::calloc(static_cast<size_t>(n) + 1, 1));
  if (buffer == nullptr) return nullptr;
  // The message's buffer size is a 16-bit number; the zero-filled buffer stays
  // terminated whatever the list copies.
  const LONG size = std::min<LONG>(n + 1, 0xFFFF);
  WinSendMsg(list, LM_QUERYITEMTEXT, MPFROMITEMTEXT(index, size), MPFROMP(buffer));
  return buffer;
}
