// Window ids of the demonstration program, shared by its resource script and its code.
#pragma once

#define ID_DEMO_FRAME 100
#define DLG_DEMO 200
#define ID_HELLO 201
#define ID_QUIT 202
#define ID_LOUD 203
#define ID_RED 204
#define ID_BLUE 205
#define ID_STATUS 206
#define ID_EXIT 207

// The controls dialog beside the first one: every standard control class, a status text
// that tells what the last action did, a pop-up menu and accelerators.
#define DLG_CONTROLS 300
#define ID_CTL_STATUS 301
#define ID_PUSH 302
#define ID_CHECK 303
#define ID_RADIO1 304
#define ID_RADIO2 305
#define ID_RADIO3 306
#define ID_ENTRY 307
#define ID_MLE 308
#define ID_MULTI 309
#define ID_EXTENDED 310
#define ID_COMBO 311
#define ID_SPIN 312
#define ID_SLIDER 313
#define ID_NOTEBOOK 314
#define ID_MENU_BUTTON 315
#define ID_BUTTONS_GROUP 316
#define ID_LABEL_ENTRY 317
#define ID_LABEL_MULTI 318
#define ID_LABEL_EXTENDED 319
#define ID_LABEL_SPIN 320
#define ID_LABEL_COMBO 321
#define ID_LABEL_ACCEL 322

// The notebook's pages, each a small dialog of its own.
#define DLG_PAGE1 330
#define DLG_PAGE2 331
#define DLG_PAGE3 332
#define ID_PAGE_CHECK 333
#define ID_PAGE_LABEL 334
#define ID_PAGE_ENTRY 335
#define ID_PAGE_TEXT 336

// The pop-up menu and its commands; the accelerators' commands.
#define ID_POPUP 500
#define IDM_COPY 501
#define IDM_PASTE 502
#define IDM_DELETE 503
#define IDA_SAVE 601
#define IDA_REFRESH 602
