// Dragging members out of the main list: the drag itself, the render request of the drop
// target, the member list written to DragListFile and the start of the extraction into
// the target folder.
#include "app/exception_report.h"
#include "app/globals.h"
#include "app/procedure.h"
#include "app/trace_log.h"
#include "app/utilities.h"
#include "app/window_placement.h"
#include "archiver/open_archive.h"
#include "dialogs/main_window_ids.h"
#include "gui/dir.h"
#include "gui/file.h"
#include "gui/frame.h"
#include "gui/list.h"
#include "gui/properties.h"
#include "gui/thread.h"
#include "main_drag_internal.h"
#include "mainwindow/main_buttons.h"
#include "mainwindow/main_commands.h"
#include "mainwindow/archive_identity.h"
#include "mainwindow/main_drag.h"
#include "mainwindow/main_menu.h"
#include "qlnls_texts.h"

namespace maindrag {
namespace {

constexpr LONG kRenderFailed = -2;
constexpr HPOINTER kNoPointer = 0;
constexpr ULONG kDragPointerId = 1;

// The string handle given to the item's source name at render time; deleted when the
// render has been reported.
HSTR renderSourceName = 0;

// The name under which a drag out offers the members: the archive's file name without
// extension (a target that names its files after the item needs one).
GuiString DragItemName() {
  SplitPath(CurrentArchive);
  return GuiLen(SplitName) > 0 ? SplitName : GuiString("members");
}

void DeleteItemStrings(const DRAGITEM& item) {
  for (HSTR handle : {item.hstrType, item.hstrRMF, item.hstrContainerName, item.hstrSourceName,
                      item.hstrTargetName})
    if (handle) DrgDeleteStrHandle(handle);
}

void FreeSourceInfo(PDRAGINFO info) {
  DrgDeleteDraginfoStrHandles(info);
  DrgFreeDraginfo(info);
}

// Tells the drop target, through the list on the GUI thread, that no render will come.
void ReportRenderFailed() {
  if (const HWND list = ListWindow()) WinPostMsg(list, WM_RENDERDONE, MPFROMLONG(kRenderFailed), 0);
}

// Undoes what a drag out set up before its extraction could start.
void AbandonDragExtraction() {
  ChangeDirectory(StartDirectory);
  ReportRenderFailed();
}

bool ThreadStarted(const GuiThreadHandle& handle) {
  return handle.record() != nullptr && handle.record()->threadId != -1;
}

GuiWindowRef& BoundList(GuiWindowRef& list) {
  return GuiControlFromId(MainFrame, list, ListZipMID(), "Listbox");
}

// A new DragListFile with the members of the lines, skipping lines without a member: an
// empty name would make the extraction take every member.
template <typename ForEachLine>
void WriteMemberList(ForEachLine forEachLine) {
  GuiKill(DragListFile);
  GuiFile* file = nullptr;
  if (GuiFileOpen(DragListFile, GuiFileModeWrite | GuiFileModeText, &file) != GuiFileOk) return;
  forEachLine([file](const GuiString& line) {
    const GuiString member = DragMemberOfLine(line);
    if (GuiLen(member) > 0) GuiFilePrintLine(file, member);
  });
  GuiFileClose(file);
}

bool LineSelected(const GuiWindowRef& list, LONG index) {
  return GuiListNextSelected(list, index == 0 ? LIT_FIRST : index - 1) == index;
}

}  // namespace

void InformationBox(LONG captionNumber, const GuiString& text) {
  InformBox(MainFrame, captionNumber, text);
}

MRESULT BeginDrag(HWND list, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (!IsMenuItemEnabled(MainPopupMenu, MenuUnZip)) return Previous(list, msg, mp1, mp2);
  // Members are dragged out only of the file that was listed.
  if (MainListedArchiveChanged()) {
    WinPostMsg(list, WM_LISTEDARCHIVECHANGED, 0, 0);
    return MRFROMLONG(TRUE);
  }
  DragStartY = SHORT(SHORT2FROMMP(mp1));
  PDRAGINFO info = DrgAllocDraginfo(1);
  if (info == nullptr) return MRFROMLONG(FALSE);
  DragSourceInfo = info;
  info->usOperation = DO_COPY;
  info->hwndSource = list;
  DRAGITEM item{};
  item.hwndItem = list;
  item.ulItemID = 1;
  item.hstrType = DrgAddStrHandle(DRT_TEXT);
  item.hstrRMF = DrgAddStrHandle("<DRM_OS2FILE,DRF_TEXT>");
  item.hstrTargetName = DrgAddStrHandle(DragItemName().text());
  item.fsSupportedOps = DO_COPYABLE;
  if (!DrgSetDragitem(info, &item, sizeof item, 0)) {
    WinAlarm(HWND_DESKTOP, WA_ERROR);
    DeleteItemStrings(item);
    FreeSourceInfo(info);
    DragSourceInfo = nullptr;
    return MRFROMLONG(TRUE);
  }
  const HPOINTER pointer = WinLoadPointer(HWND_DESKTOP, 0, kDragPointerId);
  DRAGIMAGE image{};
  image.cb = sizeof image;
  image.hImage = pointer;
  image.fl = DRG_ICON;
  DrgDrag(list, info, &image, 1, VK_ENDDRAG, nullptr);
  if (pointer != kNoPointer) WinDestroyPointer(pointer);
  // DM_ENDCONVERSATION may have freed the block while the drag ran.
  if (DragSourceInfo == info) {
    FreeSourceInfo(info);
    DragSourceInfo = nullptr;
  }
  return MRFROMLONG(TRUE);
}

MRESULT Render(HWND, MPARAM mp1) {
  auto* transfer = static_cast<PDRAGTRANSFER>(PVOIDFROMMP(mp1));
  if (transfer == nullptr) return MRFROMLONG(FALSE);
  if (RenderTransfer != nullptr) {
    // One render at a time: the earlier one still extracts.
    DrgFreeDragtransfer(transfer);
    return MRFROMLONG(FALSE);
  }
  RenderTransfer = transfer;
  if (transfer->pditem != nullptr) {
    renderSourceName = DrgAddStrHandle((WorkDirectory + "\\~x~.~x~").text());
    transfer->pditem->hstrSourceName = renderSourceName;
  }
  DragUnZip(StringOf(transfer->hstrRenderToName));
  return MRFROMLONG(TRUE);
}

MRESULT RenderDone(MPARAM mp1) {
  if (RenderTransfer == nullptr) return 0;
  const LONG result = LONGFROMMP(mp1);
  const bool rendered = result >= 0 && !UnZipRunFailed(result);
  DrgPostTransferMsg(RenderTransfer->hwndClient, DM_RENDERCOMPLETE, RenderTransfer,
                     rendered ? DMFL_RENDEROK : DMFL_RENDERFAIL, 0, FALSE);
  DrgFreeDragtransfer(RenderTransfer);
  RenderTransfer = nullptr;
  if (renderSourceName) DrgDeleteStrHandle(renderSourceName);
  renderSourceName = 0;
  return 0;
}

MRESULT EndConversation() {
  if (DragSourceInfo != nullptr) {
    FreeSourceInfo(DragSourceInfo);
    DragSourceInfo = nullptr;
  }
  return 0;
}

}  // namespace maindrag

using namespace maindrag;

void DragUnZip(const GuiString& renderToName) {
  TracedRoutine routine("DragUnZip");
  LogCall(renderToName);
  ChangeDrive(renderToName);
  SplitPath(renderToName);
  GuiString directory = SplitDrive + SplitDirectory;
  const LONG length = GuiLen(directory);
  if (length > 3 && GuiRight(directory, 1) == GuiString("\\"))
    directory = GuiLeft(directory, length - 1);
  // Extracting anywhere but the target folder would scatter the members elsewhere.
  if (length == 0 || ChangeDirectory(directory) != 0) {
    AbandonDragExtraction();
    return;
  }
  DragTargetDirectory = directory;
  ThdDragUnZipHandle = GuiThreadStart(ThdDragUnZip, ThreadStackSize, GuiNoWindow());
  if (!ThreadStarted(ThdDragUnZipHandle)) AbandonDragExtraction();
}

void ThdDragUnZip() {
  EnterTracedProcedure("ThdDragUnZip");
  ExceptionReportRegistration registration;
  if (QueryExists(CurrentArchive) != 0) {
    InformationBox(TXT_FILE_NOT_FOUND_CAPTION, CurrentArchive + CrLf + WLS(TXT_ARCHIVE_MISSING));
    AbandonDragExtraction();
    return;
  }
  const GuiString& unzip = CommittedSettings.UnZipProgram;
  if (QueryExists(unzip) != 0 && SearchPath(unzip) != 0) {
    InformationBox(TXT_UNZIP_NOT_FOUND_CAPTION, unzip + CrLf + WLS(TXT_UNZIP_NOT_FOUND));
    AbandonDragExtraction();
    return;
  }
  if (DragStartY != -1) DragUnZipIsHighlighted();
  if (DragStartY == -1 || QueryExists(DragListFile) != 0) BuildUnZipDragList();
  PercentDone = 0;
  StopRequested = 0;
  ProgressMode = "";
  ProgressTitle = WLS(TXT_UNZIP_TITLE);
  GuiWindowRef button;
  GuiSetProperty(GuiControlFromId(MainFrame, button, IDC_MAIN_UNZIP, "Push Button"),
                 GUIPROP_ENABLED, 0);
  ActiveFrame = MainFrame;
  DragListMode = 1;
  MainDisableZipChangeButtons();
  if (DragExtractionThread != nullptr)
    ThdUnZipHandle = GuiThreadStart(DragExtractionThread, ThreadStackSize, MainFrame);
  if (DragExtractionThread == nullptr || !ThreadStarted(ThdUnZipHandle)) {
    DragListMode = 0;
    ActiveFrame = GuiNoWindow();
    SetMainButtons();
    AbandonDragExtraction();
    return;
  }
  if ((CommittedSettings.OptMinimizeWhileProcessing || CommittedSettings.OptDisplayProgress) &&
      DragProgressThread != nullptr)
    GuiThreadStart(DragProgressThread, ThreadStackSize, GuiNoWindow());
}

void DragUnZipIsHighlighted() {
  TracedRoutine routine("DragUnZipIsHighlighted");
  LogCall();
  GuiKill(DragListFile);
  const HWND window = ListWindow();
  FONTMETRICS metrics{};
  const HPS ps = WinGetPS(window);
  const bool measured = ps != 0 && GpiQueryFontMetrics(ps, sizeof metrics, &metrics);
  if (ps != 0) WinReleasePS(ps);
  const LONG lineHeight = metrics.lMaxBaselineExt;
  if (!measured || lineHeight <= 0) return;
  GuiWindowRef list;
  BoundList(list);
  const LONG top = GuiGetPropertyLong(list, GUIPROP_LISTTOP);
  const LONG height = GuiGetPropertyLong(list, GUIPROP_HEIGHT);
  const LONG index = top + (height - DragStartY) / lineHeight;
  if (index < 0 || index >= GuiGetPropertyLong(list, GUIPROP_LISTCOUNT) ||
      LineSelected(list, index))
    return;
  WriteMemberList([&](auto write) { write(GuiListItemText(list, index)); });
}

void BuildUnZipDragList() {
  TracedRoutine routine("BuildUnZipDragList");
  LogCall();
  GuiWindowRef list;
  BoundList(list);
  // One visit of the selected lines: a worker thread asks the list once, not three
  // times for every line.
  WriteMemberList([&](auto write) {
    GuiListVisit(list, true, [&](LONG, std::string_view text, bool) {
      write(text.empty() ? GuiString("") : GuiStringFromBuffer(text.data(), LONG(text.size())));
      return true;
    });
  });
}
