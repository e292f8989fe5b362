// Ids of the settings-file error window: its template and its controls. Shared by the
// resource script and the program.
#pragma once

#define DLG_ERROR 3217
#define IDC_ERROR_HEADING 3219
#define IDC_ERROR_PATH 3218
#define IDC_ERROR_MESSAGE 3196
#define IDC_ERROR_OK 1
