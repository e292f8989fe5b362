// Ids of the list and combination box tests' template.
#pragma once
#define DLG_LISTS 300
#define IDC_SINGLE 301
#define IDC_MULTIPLE 302
#define IDC_COMBO 303
