// Ids of the standard dialog test resources, shared by the script and the tests.
#pragma once

#define DLG_PICTURES 350
#define DLG_CUSTOM_FILE 351
#define ID_STDDLG_ICON 12
#define ID_STDDLG_BITMAP 13
#define IDC_ICON_BUTTON 20
#define IDC_BITMAP_BUTTON 21
#define IDC_MINI_BUTTON 22
#define IDC_MISSING_BUTTON 23
#define IDC_ICON_STATIC 24
#define IDC_BITMAP_STATIC 25
#define IDC_SYSICON_STATIC 26
#define IDC_CUSTOM_NOTE 27
