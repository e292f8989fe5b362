// Worker threads of windows still to come: they do nothing and end at once.
#include "mainwindow/pending_windows.h"

void ThdCkOutExtract() {}
