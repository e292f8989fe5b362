// The list statements on a bound list box or combination box reference ("Listbox" or
// "Combobox"), and the numbers of the two classes' own properties. None of the
// statements checks the reference: without a window the message goes to handle 0 and
// answers 0 (Nothing for the item text).
//
// Indexes are whole 32-bit numbers, as the window system's list boxes count them, so a
// list of more than 32,767 items is walked and read like any other; the LIT_ values
// (LIT_FIRST, LIT_NONE, LIT_END, LIT_ERROR, the sort values) keep their meaning.
#pragma once
#include "os2.h"

#include <functional>
#include <string_view>
#include <vector>

#include "gui/string.h"
#include "gui/window_ref.h"

// Read-only properties of both classes, and the top index (read and write).
inline constexpr USHORT GUIPROP_LISTCOUNT = 15;
inline constexpr USHORT GUIPROP_LISTSELECTION = 16;
inline constexpr USHORT GUIPROP_LISTTOP = 17;

// LM_DELETEALL: TRUE on success.
LONG GuiListClear(const GuiWindowRef& list) noexcept;
// LM_INSERTITEM at index (LIT_END appends, LIT_SORTASCENDING and LIT_SORTDESCENDING
// sort) with the text (null for Nothing, which the list takes as ""): the index of the new item,
// negative on failure.
LONG GuiListInsert(const GuiWindowRef& list, LONG index, const GuiString& text) noexcept;
// LM_INSERTMULTITEMS at index (as GuiListInsert) with the texts in their order, in one
// message: the number of items inserted.
LONG GuiListInsertMany(const GuiWindowRef& list, LONG index, const std::vector<GuiString>& texts);
// GuiListInsertMany at an index or LIT_END that hands the texts' blocks to the list, which
// keeps them without a copy (LM_INSERTTAKENITEMS): each text handed over is Nothing then. A
// list that takes none (a class of a program's own) gets copies, the texts staying.
LONG GuiListTakeMany(const GuiWindowRef& list, LONG index, std::vector<GuiString>& texts);
// Every text of the list, taken out without a copy (LM_TAKEITEMS): the list is empty then.
// A list that gives none (a class of a program's own) gives copies and is emptied.
std::vector<GuiString> GuiListTakeTexts(const GuiWindowRef& list);
// LM_DELETEITEM: the number of items left, LIT_ERROR for an index that does not exist.
LONG GuiListDelete(const GuiWindowRef& list, LONG index) noexcept;
// LM_SELECTITEM with select 1 (select) or 0 (deselect): TRUE on success.
LONG GuiListSelect(const GuiWindowRef& list, LONG index, USHORT select) noexcept;
// LM_SELECTRANGE: the items from first to last selected in one message (the others keep
// their state), one selection notice when that changed anything: TRUE on success.
LONG GuiListSelectRange(const GuiWindowRef& list, LONG first, LONG last) noexcept;
// LM_QUERYSELECTION: the next selected index after the given one (LIT_FIRST for the
// first), LIT_NONE when there is none.
LONG GuiListNextSelected(const GuiWindowRef& list, LONG after) noexcept;
// One LM_VISITITEMS: fn(index, text, selected) for each item in index order (selectedOnly:
// each selected item) until it answers false, run on the list's thread; fn must not send
// to the window system. Answers the number of items visited.
LONG GuiListVisit(const GuiWindowRef& list, bool selectedOnly,
                  const std::function<bool(LONG, std::string_view, bool)>& fn);
// The number of selected items, in one message.
LONG GuiListSelectedCount(const GuiWindowRef& list) noexcept;
// The texts of every item in one message (Nothing for ""), in index order.
std::vector<GuiString> GuiListTexts(const GuiWindowRef& list);
// The item's text; Nothing when it is "" or the index does not exist.
GuiString GuiListItemText(const GuiWindowRef& list, LONG index);

// The item's text as a new heap text (std::malloc; the caller frees it); null when the
// text is "", the index does not exist or memory is exhausted.
char* GuiListAllocItemText(HWND list, LONG index) noexcept;
