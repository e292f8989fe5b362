// Ids of the runtime class frames: one dialog per runtime class, in the order the classes
// are registered, each with its main control at IDC_MAIN.
#pragma once
#define DLG_BUTTON 200
#define DLG_ENTRYFIELD 201
#define DLG_MLE 202
#define DLG_LISTBOX 203
#define DLG_COMBOBOX 204
#define DLG_STATIC 205
#define DLG_SPINBUTTON 206
#define DLG_NOTEBOOK 207
#define DLG_SLIDER 208
#define DLG_GAUGE 209
#define DLG_TIMER 210
#define DLG_PICBUTTON 211
#define DLG_STATUSBAR 212
#define DLG_STATUSFIELD 213
#define DLG_XENTRY 214

#define IDC_MAIN 10
#define IDC_SECOND 11
#define IDC_THIRD 12
#define IDC_BAR 20

// The frame's background colour of the button frame's template.
#define BUTTON_FRAME_BACKGROUND 0x00336699L
