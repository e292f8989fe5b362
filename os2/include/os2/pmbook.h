// Spin buttons (WC_SPINBUTTON), sliders (WC_SLIDER) and notebooks (WC_NOTEBOOK): control data,
// messages and notifications.
#pragma once
#include "pmgpi.h"
#include "pmwin.h"
