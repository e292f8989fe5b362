// Worker threads of windows that are not part of the program yet, which the main window's
// thread-end chains name. They end at once; the commands that would start them stay
// disabled until their windows arrive.
#pragma once

// The CheckOut extraction: extracts the whole archive into EvalDirectory for a scan.
void ThdCkOutExtract();
