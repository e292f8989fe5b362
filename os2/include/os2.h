// The platform layer's programming interface: the control program, profiles, the
// window system and drawing.
// The program includes this one header; the pieces below it may grow with the layer.
#pragma once
#include "os2/base.h"
#include "os2/errors.h"
#include "os2/dosfile.h"
#include "os2/dosproc.h"
#include "os2/prf.h"
#include "os2/dossess.h"
#include "os2/wps.h"
#include "os2/resources.h"
#include "os2/pmwin.h"
#include "os2/pmgpi.h"
#include "os2/pmctls.h"
#include "os2/pmdlgs.h"
#include "os2/pmhelp.h"
#include "os2/pmdrag.h"
