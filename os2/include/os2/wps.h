// Workplace Shell objects: folders, program objects and shadows on the host desktop.
#pragma once
#include "base.h"

typedef LHANDLE HOBJECT;
#define CO_FAILIFEXISTS 0
#define CO_REPLACEIFEXISTS 1
#define CO_UPDATEIFEXISTS 2
// Creates an object of class "WPFolder", "WPProgram" or "WPShadow" with a setup string of
// KEY=value; pairs (OBJECTID, ICONFILE, ICONNFILE, EXENAME, PARAMETERS, SHADOWID,
// ASSOCFILTER ...) in a location ("<WP_DESKTOP>", an object id, or a folder path).
HOBJECT WinCreateObject(PCSZ pszClassName, PCSZ pszTitle, PCSZ pszSetupString, PCSZ pszLocation,
                        ULONG ulFlags);
// Destroys an object the layer made (a folder with the objects in it); the host folders
// the layer made for the objects (the desktop, the applications folder) go once empty.
BOOL WinDestroyObject(HOBJECT hObject);
// By object id ("<QuillarnFolder>") or by the path of a file or directory.
HOBJECT WinQueryObject(PCSZ pszObjectID);
// "OPEN=DEFAULT;" and "OPEN=ICON;" open the object with the desktop's default program.
BOOL WinSetObjectData(HOBJECT hObject, PCSZ pszSetupString);
