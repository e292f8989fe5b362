// Ids of the delete window: its template and its controls. Shared by the resource script
// and the program.
#pragma once

#define DLG_DELETE 3121
#define IDC_DELETE_DELETE 1
#define IDC_DELETE_CANCEL 2
#define IDC_DELETE_HELP 3026
#define IDC_DELETE_LIST 3122
#define IDC_DELETE_HEADING 3123
#define IDC_DELETE_SAVE_SETTINGS 3025
