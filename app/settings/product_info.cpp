// ProdInfoFrame: the product's and the archivers' versions, and the web button with its
// ping, the browser question (WebBrowserFrame) and the detached browser (ThdOpenWebPage).
#include "dialogs/product_info_window_ids.h"
#include "app/procedure.h"
#include "app/settings.h"
#include "app/utilities.h"
#include "app/window_placement.h"
#include "archiver/run_prog.h"
#include "gui/frame.h"
#include "gui/profile.h"
#include "gui/properties.h"
#include "gui/std_controls.h"
#include "gui/thread.h"
#include "page_controls.h"
#include "qlnls_texts.h"
#include "settings/product_info.h"

const char* const ProductWebAddress = "https://quillarn.example.org/";
// 1 once the host has answered the ping, else 0. WebClick sets it before it opens the browser
// question, and BrowserCreate reads it to choose the wording and the proposed browser.
SHORT WebHostReachable = 0;

namespace {

using namespace settings_page;

constexpr LONG kRed = 0xFF0000;

constexpr Caption kInfoCaptions[] = {
    {IDC_PRODINFO_COMPATIBLE, "Static Text", TXT_PRODINFO_COMPATIBLE},
    {IDC_PRODINFO_SOFTWARE, "Static Text", TXT_PRODINFO_SOFTWARE},
    {IDC_PRODINFO_EXE_LABEL, "Static Text", TXT_PRODINFO_EXE_LABEL},
    {IDC_PRODINFO_DLL_LABEL, "Static Text", TXT_PRODINFO_DLL_LABEL},
    {IDC_PRODINFO_SAVE_SETTINGS, "Checkbox", TXT_SAVE_SETTINGS},
    {IDC_PRODINFO_OK, "Push Button", TXT_OK},
};

// Turns Nothing into an empty string, so callers can compare, search and measure the result
// without a test of their own.
GuiString Trimmed(const GuiString& text) {
  return text.isNothing() ? GuiString("") : GuiTrim(text);
}

void SetStatic(const GuiWindowRef& frame, LONG id, const GuiString& text) {
  GuiWindowRef control;
  GuiControlFromId(frame, control, id, "Static Text");
  GuiSetPropertyText(control, GUIPROP_TEXT, text);
}

// A browser that can be started: found along PATH or an existing file.
bool BrowserFound(const GuiString& name) {
  // The two calls report success in opposite ways: SearchPath gives 0 for a hit, FileDoesExist a
  // value other than 0. The first finds a bare program name, the second a name with its directory.
  return SearchPath(name) == 0 || FileDoesExist(name) != 0;
}

void Create() {
  EnterTracedProcedure("ProdInfoFrame.Create");
  SetFrameTitle(ProdInfoFrame, WLS(TXT_PRODINFO_TITLE));
  SetCaptions(ProdInfoFrame, kInfoCaptions);
  SetStatic(ProdInfoFrame, IDC_PRODINFO_TITLE, ProductTitle);
  SetStatic(ProdInfoFrame, IDC_PRODINFO_EXE, GuiTrim(ProgramVersion));
  // The version's control is fetched again because SetStatic keeps its reference to itself and the
  // colour needs one.
  GuiWindowRef version;
  GuiControlFromId(ProdInfoFrame, version, IDC_PRODINFO_EXE, "Static Text");
  GuiSetColor(version, PP_FOREGROUNDCOLOR, kRed);
  SetStatic(ProdInfoFrame, IDC_PRODINFO_DLL,
            WLS(TXT_LIBRARY_VERSION) + ", " + WLS(TXT_LIBRARY_DATE));
  SetStatic(ProdInfoFrame, IDC_PRODINFO_UNZIP, UnZipVersion + ", " + UnZipDate);
  SetStatic(ProdInfoFrame, IDC_PRODINFO_ZIP, GuiString(ZipVersion) + ", " + GuiString(ZipDate));
  SetStatic(ProdInfoFrame, IDC_PRODINFO_WEB, ProductWebAddress);
  // The box starts from the saved option, but its state is not written back to it. It decides only
  // whether this closing stores the window, in Destroy.
  Check(ProdInfoFrame, IDC_PRODINFO_SAVE_SETTINGS, CommittedSettings.OptSaveColorsFonts != 0);
  // The picture stands on the window's own background.
  GuiWindowRef picture;
  GuiControlFromId(ProdInfoFrame, picture, IDC_PRODINFO_PICTURE, "Picture");
  LONG background = GuiGetColor(ProdInfoFrame, PP_BACKGROUNDCOLOR);
  // A colour of -1 is taken to mean that the window has none of its own, and the system's dialog
  // background stands in.
  if (background == -1) background = GuiSysColor(SYSCLR_DIALOGBACKGROUND);
  GuiSetColor(picture, PP_BACKGROUNDCOLOR, background);
  // The key must be the one Destroy stores under, or the saved placement is not found again.
  RestoreWindowSettings(ProdInfoFrame, ProdInfoFrame.window, "Product Info Window Settings");
}

void OKClick() {
  EnterProcedure("ProdInfoFrame.OKButton.Click");
  GuiDismissDialog(ProdInfoFrame, 0);
}

void Destroy() {
  EnterProcedure("ProdInfoFrame.Destroy");
  // The check box is read here, while the window still exists. Unchecked, nothing is stored and an
  // earlier placement stays in force. WinStoreWindowPos keeps the presentation parameters, such as
  // fonts and colours, together with size and position.
  if (Checked(ProdInfoFrame, IDC_PRODINFO_SAVE_SETTINGS))
    WinStoreWindowPos("Quillarn", "Product Info Window Settings", ProdInfoFrame.window);
}

// Pings the web site's host until it answers (a browser known) or the user cancels the
// browser question, then opens the page on ThdOpenWebPage.
void WebClick() {
  EnterTracedProcedure("ProdInfoFrame.WebButton.Click");
  // Disabled for the whole exchange, so that a second click cannot start another round while the
  // ping or the question is under way. It is enabled again only when no browser is started.
  Enable(ProdInfoFrame, IDC_PRODINFO_WEB, false);
  // An answer from an earlier click does not count; without this reset the loop would be skipped.
  WebHostReachable = 0;
  bool cancelled = false;
  const GuiString host = WebAddressHost(ProductWebAddress);
  while (!cancelled && WebHostReachable == 0) {
    // Only an exit code of 0 counts as an answer. Any other result leaves the flag at 0, and the
    // question below then says that the host could not be reached.
    WebHostReachable = RunProg("ping.exe", host + " 56 1", "", "nul", "nul") == 0 ? 1 : 0;
    // With a browser known there is nothing to ask. Without one the question still appears
    // although the host answered, and the loop ends after it because the flag is 1.
    if (WebHostReachable == 1 && !IsBlank(CommittedSettings.WebBrowser)) break;
    GuiDefineFrame(WebBrowserFrame, DLG_WEBBROWSER, "Dialog", WebBrowserFrameDlgProc, 0);
    // BrowserCancel dismisses with 0 and BrowserOK with 1. OK after a failed ping therefore goes
    // round again and pings once more.
    if (GuiShowModal(WebBrowserFrame, ProdInfoFrame) == 0) cancelled = true;
  }
  // Tested again because BrowserOK also closes the question when the name could not be found, and
  // the setting may then still be blank.
  if (!cancelled && !IsBlank(CommittedSettings.WebBrowser)) {
    ThdOpenWebPageHandle = GuiThreadStart(ThdOpenWebPage, ThreadStackSize, MainFrame);
    return;
  }
  Enable(ProdInfoFrame, IDC_PRODINFO_WEB, true);
}

GuiFrameEvents& Events() {
  static GuiFrameEvents events = [] {
    GuiFrameEvents e(ProdInfoFrame, "ProdInfoFrame");
    // The save check box is not registered, since no click on it needs handling; Create sets it
    // and Destroy reads it.
    e.control(IDC_PRODINFO_OK, "OKButton").control(IDC_PRODINFO_WEB, "WebButton");
    e.on("ProdInfoFrame.Create", Run<Create>);
    e.on("ProdInfoFrame.OKButton.Click", Run<OKClick>);
    e.on("ProdInfoFrame.WebButton.Click", Run<WebClick>);
    e.on("ProdInfoFrame.Destroy", Run<Destroy>);
    return e;
  }();
  return events;
}

// The browser to propose when the host answered and none is set: a browser found along
// PATH, else the desktop's own opener.
GuiString ProposedBrowser() {
  // The first hit wins, so the order is the preference. An empty result leaves the entry blank for
  // the user to fill in.
  if (SearchPath("netscape.exe") == 0) return "NetScape.exe";
  if (SearchPath("explore.exe") == 0) return "Explore.exe";
  return SearchPath("xdg-open") == 0 ? GuiString("xdg-open") : GuiString("");
}

void BrowserCreate() {
  EnterTracedProcedure("WebBrowserFrame.Create");
  constexpr Caption captions[] = {
      {IDC_WEBBROWSER_OK, "Push Button", TXT_OK},
      {IDC_WEBBROWSER_CANCEL, "Push Button", TXT_CANCEL},
      {IDC_WEBBROWSER_TEXT, "Static Text", TXT_PRODINFO_BROWSER},
      {IDC_WEBBROWSER_LABEL, "Static Text", TXT_PRODINFO_BROWSER_LABEL}};
  SetCaptions(WebBrowserFrame, captions);
  constexpr LONG entry[] = {IDC_WEBBROWSER_ENTRY};
  TakeFullPaths(WebBrowserFrame, entry);
  SetText(WebBrowserFrame, IDC_WEBBROWSER_ENTRY, CommittedSettings.WebBrowser);
  if (WebHostReachable == 0) {
    SetFrameTitle(WebBrowserFrame, WLS(TXT_PRODINFO_UNREACHABLE_TITLE));
    SetStatic(WebBrowserFrame, IDC_WEBBROWSER_STATE, WLS(TXT_PRODINFO_UNREACHABLE));
  } else {
    // Replaces the committed name set above. Nothing is lost: WebClick opens the question after an
    // answered ping only when no browser is set.
    SetText(WebBrowserFrame, IDC_WEBBROWSER_ENTRY, ProposedBrowser());
    SetFrameTitle(WebBrowserFrame, WLS(TXT_PRODINFO_BROWSER_TITLE));
    SetStatic(WebBrowserFrame, IDC_WEBBROWSER_STATE, WLS(TXT_PRODINFO_REACHABLE));
  }
  CenterFrame(WebBrowserFrame);
}

// OK keeps a browser that can be found and writes it to the settings file at once.
void BrowserOK() {
  EnterProcedure("WebBrowserFrame.OKButton.Click");
  const GuiString name = Trimmed(Text(WebBrowserFrame, IDC_WEBBROWSER_ENTRY));
  // A name that cannot be found is dropped without a message, and one equal to the committed name
  // saves the write. The dialog closes with 1 in either case.
  if (BrowserFound(name) && name != CommittedSettings.WebBrowser) {
    // Set before the file is opened, so the browser holds for this run even when the settings file
    // cannot be opened.
    CommittedSettings.WebBrowser = name;
    IniHandle = GuiProfileOpen(IniFilePath);
    if (IniHandle != NULLHANDLE) {
      WriteSetting(setting_key::kWebBrowser, name);
      GuiProfileClose(IniHandle);
    }
    // IniHandle is valid only between the open and the close and goes back to NULLHANDLE, so later
    // code does not find a closed handle in it.
    IniHandle = NULLHANDLE;
  }
  GuiDismissDialog(WebBrowserFrame, 1);
}

// Cancel keeps a browser that can be found for this run only, else forgets it.
void BrowserCancel() {
  EnterProcedure("WebBrowserFrame.CancelButton.Click");
  const GuiString name = Trimmed(Text(WebBrowserFrame, IDC_WEBBROWSER_ENTRY));
  // An emptied setting makes the next click on the web button ask again. The settings file is not
  // touched here.
  CommittedSettings.WebBrowser = BrowserFound(name) ? name : GuiString("");
  GuiDismissDialog(WebBrowserFrame, 0);
}

GuiFrameEvents& BrowserEvents() {
  static GuiFrameEvents events = [] {
    GuiFrameEvents e(WebBrowserFrame, "WebBrowserFrame");
    e.control(IDC_WEBBROWSER_OK, "OKButton").control(IDC_WEBBROWSER_CANCEL, "CancelButton");
    e.on("WebBrowserFrame.Create", Run<BrowserCreate>);
    e.on("WebBrowserFrame.OKButton.Click", Run<BrowserOK>);
    e.on("WebBrowserFrame.CancelButton.Click", Run<BrowserCancel>);
    return e;
  }();
  return events;
}

}  // namespace

GuiString WebAddressHost(const GuiString& address) {
  GuiString rest = Trimmed(address);
  const LONG scheme = GuiInStr(rest, "://", 0);
  if (scheme >= 0) rest = GuiMid(rest, scheme + 3, GuiLen(rest));
  // Each pass cuts at the first such mark, so what remains ends before the earliest of them in
  // whatever order they are tried. "host:80/x" becomes "host:80" and then "host".
  for (const char* end : {"/", ":", "?", "#"}) {
    const LONG at = GuiInStr(rest, end, 0);
    if (at >= 0) rest = GuiLeft(rest, at);
  }
  return rest;
}

// WebClick starts this on a thread of its own, and only with a browser set. DETACH makes the
// command processor start the browser and end at once, so RunProg does not wait until the browser
// is closed.
void ThdOpenWebPage() {
  EnterProcedure("ThdOpenWebPage");
  RunProg("cmd.exe",
          GuiString("/c detach ") + CommittedSettings.WebBrowser + " " + ProductWebAddress, "",
          "nul", "nul");
}

MRESULT ProdInfoFrameDlgProc(HWND window, ULONG message, MPARAM first, MPARAM second) {
  // Esc does as OK and the close: the window goes.
  if (message == WM_COMMAND && SHORT1FROMMP(first) == DID_CANCEL) {
    // Handled before the dispatch and answered here, so the default dialog handling does not see
    // the key as well. Destroy still runs as the window goes, so the placement is stored as after
    // OK.
    OKClick();
    return nullptr;
  }
  return Dispatch(Events(), false, window, message, first, second);
}

MRESULT WebBrowserFrameDlgProc(HWND window, ULONG message, MPARAM first, MPARAM second) {
  return Dispatch(BrowserEvents(), false, window, message, first, second);
}

void MainFrameProdInfoButtonClick() {
  EnterTracedProcedure("MainFrame.ProdInfoButton.Click");
  GuiDefineFrame(ProdInfoFrame, DLG_PRODINFO, "Dialog", ProdInfoFrameDlgProc, 0);
  GuiShowModal(ProdInfoFrame, MainFrame);
}
