// Ids of the runtime frame tests' templates.
#pragma once
#define DLG_TEST 100
#define IDC_NAME 101
#define IDC_OK 102
#define IDC_LIST 103
