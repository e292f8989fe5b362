// Ids of the sample resource script, shared by the script and the test program.
#pragma once

#define ID_DIALOG 3223
#define ID_MENU 2025
#define ID_ICON 1000
#define ID_BITMAP 1001
#define ID_HELPTABLE 4000
#define IDC_ENTRY 3224
#define IDC_DATE 3120
#define IDC_PICTURE 3071
#define IDC_TIMER 3078
#define IDC_SLIDER 3213
#define IDC_GROUP 3230
#define IDC_RADIO1 3231
#define IDC_RADIO2 3232
#define IDC_IMAGE 3070

// Declarations for the C++ side; the resource compiler reads only the #define lines.
inline constexpr int kSampleItemCount = 12;  // the dialog window and its controls
