// The commands of the CheckOut windows as the main window reaches them, and CheckOut's
// re-zip flag. Those windows do not exist yet: the commands do nothing, and the controls
// that reach them stay disabled.
#include "mainwindow/main_commands.h"

SHORT ReZipInProgress = 0;

void MainTest() {}
void MainExtract() {}
void MainScan() {}
