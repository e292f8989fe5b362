// Ids of the help test resources, shared by the script and the tests.
#pragma once

#define DLG_HELP 300
#define DLG_UNLISTED 301
#define IDC_FIRST 310
#define IDC_SECOND 311
#define IDC_MISSING 312
#define IDC_HELPBUTTON 313
#define HELP_TABLE 4000
#define SUBTABLE_HELP 4001
#define PANEL_DIALOG 600
#define PANEL_FIRST 601
#define PANEL_LONG 602
#define PANEL_ABSENT 699
#define INFORM_ID 77
