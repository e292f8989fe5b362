// Menus (WC_MENU): menu items, their messages and pop-up menus.
#pragma once
#include "pmgpi.h"
#include "pmwin.h"
