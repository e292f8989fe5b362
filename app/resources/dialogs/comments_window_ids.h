// Ids of the comment viewer: its template and its controls. Shared by the resource script
// and the program.
#pragma once

#define DLG_COMMENTS 3090
#define IDC_COMMENTS_TEXT 3091
#define IDC_COMMENTS_SHOW 3082
#define IDC_COMMENTS_ARCHIVE 3092
#define IDC_COMMENTS_EAS 3093
#define IDC_COMMENTS_OK 3053
#define IDC_COMMENTS_HELP 3026
#define IDC_COMMENTS_SAVE_SETTINGS 3025
