// Ids of the notebook tests' templates.
#pragma once
#define DLG_BOOKS 200
#define IDC_SIZED 201
#define IDC_STANDARD 202
#define IDC_SHORT 203
#define IDC_BOOK 204
#define DLG_PAGE 210
#define IDC_PAGE_FIELD 211
#define BMP_TAB 220
