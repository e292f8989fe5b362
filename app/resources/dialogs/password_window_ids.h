// Ids of the password window: its template and its controls. Shared by the resource
// script and the program.
#pragma once

#define DLG_PASSWORD 3223
#define IDC_PASSWORD_ENTRY 3224
#define IDC_PASSWORD_OK 1
#define IDC_PASSWORD_CANCEL 2
#define IDC_PASSWORD_PROMPT 3225
#define IDC_PASSWORD_MEMBER 3218
