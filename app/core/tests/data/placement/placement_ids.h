// Ids of the window placement tests' templates.
#pragma once
#define DLG_PLACED 100
#define DLG_HUGE 101
