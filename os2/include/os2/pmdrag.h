// Direct manipulation (drag and drop), the clipboard and atom tables.
#pragma once
#include "pmgpi.h"
#include "pmwin.h"
