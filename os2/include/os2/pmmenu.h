// Menus (WC_MENU): menu items, their messages and pop-up menus.
#pragma once
#include "pmgpi.h"
#include "pmwin.h"

// One item as MM_INSERTITEM, MM_QUERYITEM and MM_SETITEM carry it. hItem is the bitmap
// of an MIS_BITMAP item.
struct MENUITEM {
  SHORT iPosition;
  USHORT afStyle;
  USHORT afAttribute;
  USHORT id;
  HWND hwndSubMenu;
  ULONG hItem;
};
typedef MENUITEM* PMENUITEM;

// Menu messages. "Include submenus" is the high word of mp1 where an item id is given.
#define MM_INSERTITEM 0x0180           // mp1 PMENUITEM, mp2 text: the position, or MIT_ERROR
#define MM_DELETEITEM 0x0181           // (id, include): items left; its submenu is destroyed
#define MM_QUERYITEM 0x0182            // (id, include), PMENUITEM out: TRUE when found
#define MM_SETITEM 0x0183              // (0, include), PMENUITEM: the item with pmi->id
#define MM_QUERYITEMCOUNT 0x0184       // the number of items of this menu
#define MM_STARTMENUMODE 0x0185        // (fShowSubmenu, fResumeMenu)
#define MM_ENDMENUMODE 0x0186          // (fDismiss, 0)
#define MM_REMOVEITEM 0x0188           // as MM_DELETEITEM; the submenu is kept
#define MM_SELECTITEM 0x0189           // (id or MIT_NONE, include), (0, fDismissed)
#define MM_QUERYSELITEMID 0x018A       // (0, include): the selected item's id, or MIT_NONE
#define MM_QUERYITEMTEXT 0x018B        // (id, cchMax), buffer: characters copied
#define MM_QUERYITEMTEXTLENGTH 0x018C  // id: the text's length
#define MM_SETHANDLE 0x018D            // (id), hItem of an MIS_BITMAP item
#define MM_SETITEMTEXT 0x018E          // id, text
#define MM_ITEMPOSITIONFROMID 0x018F   // (id, include): the position, or MIT_NONE
#define MM_ITEMIDFROMPOSITION 0x0190   // position: the id, or MIT_ERROR
#define MM_QUERYITEMATTR 0x0191        // (id, include), mask: the attributes under the mask
#define MM_SETITEMATTR 0x0192          // (id, include), (mask, data)
#define MM_ISITEMVALID 0x0193          // (id, include): TRUE when it can be chosen
#define MM_QUERYITEMRECT 0x0194        // (id, include), PRECTL out: in its menu's coordinates
#define MM_QUERYDEFAULTITEMID 0x0431   // the item a double click on the owning item chooses
#define MM_SETDEFAULTITEMID 0x0432     // id

// WinPopupMenu flags.
#define PU_POSITIONONITEM 0x0001  // the item idItem lies under (x, y)
#define PU_HCONSTRAIN 0x0002      // kept inside the desktop horizontally
#define PU_VCONSTRAIN 0x0004      // and vertically
#define PU_NONE 0x0000
#define PU_MOUSEBUTTON1DOWN 0x0008  // the button is held as the menu opens
#define PU_MOUSEBUTTON2DOWN 0x0010
#define PU_MOUSEBUTTON3DOWN 0x0018
#define PU_SELECTITEM 0x0020  // idItem starts selected
#define PU_MOUSEBUTTON1 0x0040
#define PU_MOUSEBUTTON2 0x0080
#define PU_MOUSEBUTTON3 0x0100
#define PU_KEYBOARD 0x0200

// Shows the menu as a pop-up at (x, y) of hwndParent (its lower left corner, or the
// item's place with PU_POSITIONONITEM) above every window; the menu's notifications and
// the chosen command go to hwndOwner. Answers at once: the choice arrives later.
BOOL WinPopupMenu(HWND hwndParent, HWND hwndOwner, HWND hwndMenu, LONG x, LONG y, LONG idItem,
                  ULONG fs);
