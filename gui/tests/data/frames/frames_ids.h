// Ids of the runtime frame tests' templates.
#pragma once
#define DLG_TEST 400
#define IDC_NAME 401
#define IDC_OK 402
#define IDC_LIST 403
