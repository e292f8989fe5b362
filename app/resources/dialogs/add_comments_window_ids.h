// Ids of the comment editor: its template and its controls. Shared by the resource script
// and the program.
#pragma once

#define DLG_ADDCMNTS 3124
#define IDC_ADDCMNTS_TEXT 3091
#define IDC_ADDCMNTS_RULER_TENS 3128
#define IDC_ADDCMNTS_RULER_UNITS 3127
#define IDC_ADDCMNTS_TITLE 3129
#define IDC_ADDCMNTS_SAVE_SETTINGS 3025
#define IDC_ADDCMNTS_OK 1
#define IDC_ADDCMNTS_LOAD 3125
#define IDC_ADDCMNTS_CLEAR 3126
#define IDC_ADDCMNTS_CANCEL 2
#define IDC_ADDCMNTS_HELP 3026
