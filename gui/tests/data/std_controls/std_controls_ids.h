// Ids of the extended standard control tests' dialogs, images and controls.
#pragma once

#define DLG_PLAIN 100
#define DLG_COLOURED 150

#define IMG_POINTER 12
#define IMG_MISSING 13
#define IMG_BITMAP 14

#define IDC_DEFAULT 101
#define IDC_CHECK 102
#define IDC_ICONBUTTON 103
#define IDC_NOICONBUTTON 104
#define IDC_BITMAPBUTTON 105
#define IDC_ICONSTATIC 106
#define IDC_NOICONSTATIC 107
#define IDC_BITMAPSTATIC 108
#define IDC_LABEL 109
#define IDC_ENTRY 110
#define IDC_MLE 111
#define IDC_COLOURMLE 112
#define IDC_SPIN 113
#define IDC_OWNCOLOURCHECK 114
#define IDC_SPIN2 115
