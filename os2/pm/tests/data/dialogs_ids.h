// Ids of the dialog test resources, shared by the script and the tests.
#pragma once

#define DLG_MAIN 100
#define DLG_DEFAULT_FONT 101
#define ID_ICON 200
#define IDC_LABEL 10
#define IDC_CHECK 11
#define IDC_GROUP 12
#define IDC_FAST 13
#define IDC_SAFE 14
#define IDC_APPLY 15
#define IDC_IMAGE 16
