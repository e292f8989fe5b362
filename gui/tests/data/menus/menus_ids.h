// Ids of the menu test's frame, its menu bar and items.
#define DLG_MENUS 700
#define IDM_FILE 710
#define IDM_OPEN 711
#define IDM_SAVE 712
#define IDM_OPTIONS 720
#define IDM_WRAP 721
#define IDC_MENUS_LIST 730
