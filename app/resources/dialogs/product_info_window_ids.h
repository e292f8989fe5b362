// Ids of the product information window and of the web browser window its web button
// opens: their templates, their controls and the product picture's frames. Shared by the
// resource script and the program.
#pragma once

#define DLG_PRODINFO 3056
#define IDC_PRODINFO_PICTURE 3057
#define IDC_PRODINFO_TITLE 3058
#define IDC_PRODINFO_COMPATIBLE 3050
#define IDC_PRODINFO_SOFTWARE 3059
#define IDC_PRODINFO_PKWARE 3075
#define IDC_PRODINFO_EXE_LABEL 3060
#define IDC_PRODINFO_EXE 3070
#define IDC_PRODINFO_DLL_LABEL 3072
#define IDC_PRODINFO_DLL 3073
#define IDC_PRODINFO_UNZIP 3033
#define IDC_PRODINFO_ZIP 3074
#define IDC_PRODINFO_SAVE_SETTINGS 3025
#define IDC_PRODINFO_OK 3053
#define IDC_PRODINFO_WEB 3076
#define IDC_PRODINFO_UNZIP_LABEL 3061
#define IDC_PRODINFO_ZIP_LABEL 3062
#define IDC_PRODINFO_MAKER 3063

// The product picture: four pointers shown in turn.
#define ID_PRODUCT_PICTURE1 1002
#define ID_PRODUCT_PICTURE2 1003
#define ID_PRODUCT_PICTURE3 1004
#define ID_PRODUCT_PICTURE4 1005

#define DLG_WEBBROWSER 3240
#define IDC_WEBBROWSER_OK 3241
#define IDC_WEBBROWSER_CANCEL 3242
#define IDC_WEBBROWSER_STATE 3243
#define IDC_WEBBROWSER_ENTRY 3244
#define IDC_WEBBROWSER_LABEL 3245
#define IDC_WEBBROWSER_TEXT 3246
