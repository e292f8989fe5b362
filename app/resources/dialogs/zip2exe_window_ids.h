// Ids of the self-extractor window: its template and its controls. Shared by the resource
// script and the program.
#pragma once

#define DLG_ZIP2EXE 3247
#define IDC_ZIP2EXE_OK 1
#define IDC_ZIP2EXE_CANCEL 2
#define IDC_ZIP2EXE_NAME_LABEL 3103
#define IDC_ZIP2EXE_NAME 3248
#define IDC_ZIP2EXE_TYPE_GROUP 3250
#define IDC_ZIP2EXE_OS2 3251
#define IDC_ZIP2EXE_DOS 3252
#define IDC_ZIP2EXE_DISPOSITION_GROUP 3253
#define IDC_ZIP2EXE_KEEP 3254
#define IDC_ZIP2EXE_DELETE 3255
#define IDC_ZIP2EXE_FILE 3256
