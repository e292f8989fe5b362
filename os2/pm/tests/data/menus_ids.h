// Ids of the menu tests' resources.
#pragma once

#define ID_MENUFRAME 500
#define IDM_FILE 510
#define IDM_OPEN 511
#define IDM_SAVE 512
#define IDM_EXIT 513
#define IDM_OPTIONS 520
#define IDM_WRAP 521
#define IDM_SORT 522
#define IDM_BYNAME 523
#define IDM_BYDATE 524
#define IDM_HELPITEM 530
#define IDM_ACCEL_O 540
