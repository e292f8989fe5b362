// Ids of the find window: its template and its controls. Shared by the resource script
// and the program.
#pragma once

#define DLG_FIND 3228
#define IDC_FIND_FIND 1
#define IDC_FIND_CANCEL 2
#define IDC_FIND_TEXT 3230
#define IDC_FIND_LABEL 3231
#define IDC_FIND_RESULT 3232
#define IDC_FIND_HIGHLIGHT_ALL 3233
