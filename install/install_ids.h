// Resource ids of the Install program: its window, its controls, bitmap and icon.
#pragma once

#define DLG_INSTALLER 100
#define IDC_INST_PICTURE 101
#define ID_INST_BITMAP 102
#define IDC_INST_TITLE 103
#define IDC_INST_PATHS_GROUP 104
#define IDC_INST_NOTE 105
#define IDC_INST_SOURCE 106
#define IDC_INST_TARGET 107
#define IDC_INST_SOURCE_LABEL 108
#define IDC_INST_TARGET_LABEL 109
#define IDC_INST_ITEMS_GROUP 110
#define IDC_INST_FILES 111
#define IDC_INST_OBJECTS 112
#define IDC_INST_PROFILE 113
#define IDC_INST_INSTALL 1
#define IDC_INST_REMOVE 115
#define IDC_INST_CLOSE 2
#define ID_INST_ICON 117
#define IDC_INST_STATUS 118
