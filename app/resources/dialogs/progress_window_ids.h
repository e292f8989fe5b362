// Ids of the progress window: its template and its controls. Shared by the resource
// script and the program.
#pragma once

#define DLG_PROGRESS 3077
#define IDC_PROGRESS_HEADING 3050
#define IDC_PROGRESS_TEXT 3049
#define IDC_PROGRESS_GAUGE 3078
#define IDC_PROGRESS_TIMER 3051
#define IDC_PROGRESS_CANCEL 3054
#define IDC_PROGRESS_MINIMIZE 3079
#define IDC_PROGRESS_SAVE_SETTINGS 3025
