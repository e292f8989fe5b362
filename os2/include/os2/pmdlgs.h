// The standard dialogs: the message box and the file dialog.
#pragma once
#include "pmgpi.h"
#include "pmwin.h"
