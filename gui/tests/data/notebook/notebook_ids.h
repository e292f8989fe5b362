// Ids of the notebook tests' templates.
#pragma once
#define DLG_BOOKS 500
#define IDC_SIZED 501
#define IDC_STANDARD 502
#define IDC_SHORT 503
#define IDC_BOOK 504
#define DLG_PAGE 510
#define IDC_PAGE_FIELD 511
#define BMP_TAB 520
