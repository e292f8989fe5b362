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
