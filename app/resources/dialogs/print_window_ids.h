// Ids of the print window: its template and its controls. Shared by the resource script
// and the program.
#pragma once

#define DLG_PRINT 3080
#define IDC_PRINT_PRINT 3003
#define IDC_PRINT_CANCEL 2
#define IDC_PRINT_HELP 3026
#define IDC_PRINT_HEADING 3050
#define IDC_PRINT_LIST 3081
#define IDC_PRINT_GROUP 3082
#define IDC_PRINT_TWO_UP 3083
#define IDC_PRINT_PORT1 3084
#define IDC_PRINT_PORT6 3089
#define IDC_PRINT_SAVE_SETTINGS 3025
