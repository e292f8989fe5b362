// The main window's side of the services the operations ask of it (app/main_window_services.h).
#pragma once

// Registers the main window's services; the program's start runs it before the main
// window loads, and so does every test program that drives the operations.
void RegisterMainWindowServices();
