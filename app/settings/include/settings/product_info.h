// The product information window ProdInfoFrame (template 3056) with the versions of the
// program, its language library and the archivers, and the web button that opens the
// product's web page in the user's browser (WebBrowserFrame asks for it) on the worker
// thread ThdOpenWebPage.
#pragma once
#include "gui/string.h"
#include "os2.h"

// The address of the product's web page, shown on the web button and given to the browser;
// its host is the one the ping asks.
extern const char* const ProductWebAddress;
// 1 when the last ping of the web button was answered.
extern SHORT WebHostReachable;

// The main window's button 3006 and menu item 2079: runs ProdInfoFrame modally.
void MainFrameProdInfoButtonClick();

MRESULT ProdInfoFrameDlgProc(HWND window, ULONG message, MPARAM first, MPARAM second);
MRESULT WebBrowserFrameDlgProc(HWND window, ULONG message, MPARAM first, MPARAM second);

// The host name of an address ("http://host:port/path" gives "host").
GuiString WebAddressHost(const GuiString& address);

// Starts the browser detached through the command processor with the address; its result
// is not looked at.
void ThdOpenWebPage();
