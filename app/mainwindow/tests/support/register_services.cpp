// Linked into the test programs that drive the operations: the main window's services are
// registered before any test runs, as the program's start registers them.
#include "mainwindow/services.h"

namespace {

const bool registered = (RegisterMainWindowServices(), true);

}  // namespace
