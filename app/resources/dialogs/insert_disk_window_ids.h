// Ids of the window that asks for the next disk of a spanned archive: its template and
// its controls. Shared by the resource script and the program.
#pragma once

#define DLG_INSERT 3262
#define IDC_INSERT_DISK 3225
#define IDC_INSERT_OK 1
#define IDC_INSERT_CANCEL 2
#define IDC_INSERT_HINT 3263
