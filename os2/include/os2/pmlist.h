// List boxes (WC_LISTBOX), combination boxes (WC_COMBOBOX) and scroll bars (WC_SCROLLBAR): control
// data, messages and notifications beyond pmctls.h's basics.
#pragma once
#include "pmgpi.h"
#include "pmwin.h"
