// The platform layer's programming interface: the control program and profiles.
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
