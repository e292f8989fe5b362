// The help manager: help instances, help tables and the HM_ messages.
#pragma once
#include "pmgpi.h"
#include "pmwin.h"
