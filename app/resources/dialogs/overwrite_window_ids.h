// Ids of the overwrite question's window: its template and its controls. Shared by the
// resource script and the program.
#pragma once

#define DLG_YESNOALLCANCEL 3257
#define IDC_OVERWRITE_YES 1
#define IDC_OVERWRITE_QUESTION 3259
#define IDC_OVERWRITE_NO 3260
#define IDC_OVERWRITE_ALL 3261
#define IDC_OVERWRITE_CANCEL 3236
