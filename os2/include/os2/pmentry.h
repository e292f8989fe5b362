// Entry fields (WC_ENTRYFIELD) and multi-line entry fields (WC_MLE): control data, messages and
// notifications beyond pmctls.h's basics.
#pragma once
#include "pmgpi.h"
#include "pmwin.h"
