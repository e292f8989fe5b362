// Dropping files and folders onto the main list: the target emphasis, the add requests
// written to DragListFile, and the thread that opens the dropped archive or starts the
// add of the requests.
#include <vector>

#include "app/exception_report.h"
#include "app/globals.h"
#include "app/procedure.h"
#include "app/trace_log.h"
#include "app/window_placement.h"
#include "archiver/flavour.h"
#include "gui/dir.h"
#include "gui/file.h"
#include "gui/help.h"
#include "gui/thread.h"
#include "main_drag_internal.h"
#include "mainwindow/main_buttons.h"
#include "mainwindow/main_commands.h"
#include "mainwindow/archive_identity.h"
#include "mainwindow/main_drag.h"
#include "mainwindow/main_menu.h"
#include "mainwindow/main_open.h"
#include "qlnls_texts.h"
#include "update/add_requests.h"

namespace maindrag {
namespace {

constexpr USHORT kDropHelpPanel = 5032;
constexpr LONG kEmphasisInset = 4;

// The option part of a request line, from "<" up to the path. Two spaces end it and set it off
// from the path that follows. The file entries begin with a space because a name comes directly
// before them; the folder entries need none, since the "* " before them already ends in one.
struct Vocabulary {
  const char* copyFile;
  const char* moveFile;
  const char* recurse;  // a copied or moved folder
  const char* linkFolder;
};
constexpr Vocabulary kPKZIPOptions{
    " </add=all /nofix /path=current /level=9  ", " </add=all /nofix /path=none /level=9  ",
    "</add=all /nofix /path=current /level=9 /recurse  ", "</add=all /nofix /path=none /level=9  "};
constexpr Vocabulary kInfoZipOptions{" <q9  ", " <qj9  ", "<q9r  ", "<qj9  "};

bool IsLink(USHORT operation) { return operation == DO_LINK; }
// Only an explicit copy counts. DO_MOVE, DO_DEFAULT and DO_UNKNOWN match neither test and take the
// last branch for their kind in DragAddRequestLine.
bool IsCopy(USHORT operation) { return operation == DO_COPY; }

// The operation a drop of this kind is answered with. A move is answered as a copy: the
// source must never delete the originals, since the archive only takes a copy of them.
MRESULT DragOverReply(USHORT operation) {
  switch (operation) {
    case DO_COPY:
    case DO_MOVE:
    case DO_DEFAULT:
    case DO_UNKNOWN:
      return MRFROM2SHORT(DOR_DROP, DO_COPY);
    case DO_LINK:
      return MRFROM2SHORT(DOR_DROP, DO_LINK);
    default:
      return MRFROM2SHORT(DOR_NODROPOP, 0);
  }
}

void DrawTargetEmphasis(HWND list) {
  // During a drag the window is drawn through the presentation space the drag functions hand out;
  // each one obtained must be released again.
  const HPS ps = DrgGetPS(list);
  if (ps == 0) return;
  RECTL box{};
  WinQueryWindowRect(list, &box);
  // The scroll bars at the right and bottom are left out of the frame. The origin is at the lower
  // left, so the bottom edge moves up by adding.
  box.xRight -= WinQuerySysValue(HWND_DESKTOP, SV_CXVSCROLL);
  box.yBottom += WinQuerySysValue(HWND_DESKTOP, SV_CYHSCROLL);
  // A negative amount shrinks the box, here by 4 on each side.
  WinInflateRect(WinQueryAnchorBlock(list), &box, -kEmphasisInset, -kEmphasisInset);
  // The corners are rounded by a tenth of the height: a box 200 high gets 20.
  const LONG round = (box.yTop - box.yBottom) / 10;
  GpiSetColor(ps, CLR_BLACK);
  GpiSetMix(ps, FM_OVERPAINT);
  const POINTL upperRight{box.xRight, box.yTop};
  const POINTL lowerLeft{box.xLeft, box.yBottom};
  GpiMove(ps, &upperRight);
  GpiBox(ps, DRO_OUTLINE, &lowerLeft, round, round);
  DrgReleasePS(ps);
}

void Repaint(HWND list) {
  // Redrawing the list wipes out the emphasis frame. ListWindow can return a null handle, which is
  // passed over here.
  if (list) WinInvalidateRect(list, nullptr, FALSE);
}

// Copies what is needed out of the drag item, so the result stays usable after Drop has freed the
// drag information.
DroppedItem ReadItem(PDRAGITEM item, USHORT operation) {
  DroppedItem dropped;
  dropped.operation = operation;
  dropped.container = StringOf(item->hstrContainerName);
  dropped.source = StringOf(item->hstrSourceName);
  StringOf(item->hstrTargetName);
  const GuiString rmf = NativeRmfOf(item);
  // The container flag is tested first: a folder that also offers the OS/2 file format is still a
  // folder.
  if (item->fsControl & DC_CONTAINER)
    dropped.kind = DragItemKind::Folder;
  else if (GuiInStr(rmf, DRM_OS2FILE, 0) >= 0)
    dropped.kind = DragItemKind::File;
  return dropped;
}

void FreeTargetInfo(PDRAGINFO info) {
  // The strings must go first, because their handles are found through the block that the next
  // call frees.
  DrgDeleteDraginfoStrHandles(info);
  DrgFreeDraginfo(info);
}

// The first name of the items that no request line can carry; Nothing when all fit.
GuiString RefusedName(const std::vector<DroppedItem>& items) {
  for (const DroppedItem& item : items)
    if (item.kind != DragItemKind::Other && !DragNamesFitRequestLine(item))
      return item.container + item.source;
  return GuiString();
}

// Writes the request lines anew; false when no line was written or the file failed.
bool WriteRequests(const std::vector<DroppedItem>& items, bool pkzip) {
  GuiKill(DragListFile);
  GuiFile* file = nullptr;
  if (GuiFileOpen(DragListFile, GuiFileModeWrite | GuiFileModeText, &file) != GuiFileOk)
    return false;
  bool written = false, failed = false;
  for (const DroppedItem& item : items) {
    const GuiString line = DragAddRequestLine(item, pkzip);
    if (line.isNothing()) continue;
    // A failed line does not end the loop; the failure is remembered and the file still gets
    // closed below.
    failed |= GuiFilePrintLine(file, line) != GuiFileOk;
    written = true;
  }
  // Closing counts as well, since buffered text may reach the disk only then.
  failed |= GuiFileClose(file) != GuiFileOk;
  if (!written || failed) GuiKill(DragListFile);
  return written && !failed;
}

GuiString FirstRequestLine() {
  GuiFile* file = nullptr;
  if (GuiFileOpen(DragListFile, GuiFileModeRead | GuiFileModeText, &file) != GuiFileOk)
    return GuiString();
  GuiString line = GuiFileLineInput(file);
  GuiFileClose(file);
  return line;
}

// A drop that ends without an add: no list file is left behind.
void AbandonDrop() {
  DragListMode = 0;
  GuiKill(DragListFile);
  Repaint(ListWindow());
}

}  // namespace

MRESULT DragOver(HWND list, ULONG msg, MPARAM mp1, MPARAM mp2) {
  auto* info = static_cast<PDRAGINFO>(PVOIDFROMMP(mp1));
  if (!DrgAccessDraginfo(info)) {
    // Without a use of the block there is nothing to free.
    WinAlarm(HWND_DESKTOP, WA_NOTE);
    return Previous(list, msg, mp1, mp2);
  }
  PDRAGITEM first = DrgQueryDragitemPtr(info, 0);
  // Only the first item is judged here, and the list refuses its own items. Drop sorts the rest by
  // kind once they are released.
  if (!IsMenuItemEnabled(MainPopupMenu, MenuAdd) || info->hwndSource == list || first == nullptr ||
      GuiInStr(NativeRmfOf(first), DRM_OS2FILE, 0) < 0) {
    // Once access to the block has been gained, each way out has to free it.
    DrgFreeDraginfo(info);
    return Previous(list, msg, mp1, mp2);
  }
  const MRESULT reply = DragOverReply(info->usOperation);
  if (SHORT1FROMMR(reply) == DOR_DROP)
    DrawTargetEmphasis(list);
  else
    Repaint(list);
  DrgFreeDraginfo(info);
  return reply;
}

MRESULT DragLeave(HWND list) {
  Repaint(list);
  return 0;
}

MRESULT DropHelp(MPARAM mp1) {
  auto* info = static_cast<PDRAGINFO>(PVOIDFROMMP(mp1));
  // The target is done with the drag information at this point, so it is freed before the help
  // panel opens.
  if (DrgAccessDraginfo(info)) FreeTargetInfo(info);
  DragHelp();
  return 0;
}

MRESULT Drop(HWND list, ULONG msg, MPARAM mp1, MPARAM mp2) {
  const bool pkzip = ZipProgramIsPKZIP();
  auto* info = static_cast<PDRAGINFO>(PVOIDFROMMP(mp1));
  if (!DrgAccessDraginfo(info)) {
    WinAlarm(HWND_DESKTOP, WA_NOTE);
    return Previous(list, msg, mp1, mp2);
  }
  std::vector<DroppedItem> items;
  const ULONG count = DrgQueryDragitemCount(info);
  for (ULONG i = 0; i < count; ++i)
    if (PDRAGITEM item = DrgQueryDragitemPtr(info, i))
      items.push_back(ReadItem(item, info->usOperation));
  // Everything needed is in items by now; info must not be used below this line.
  FreeTargetInfo(info);
  Repaint(list);
  // One name that does not fit refuses the whole drop, so that no part of it is added without the
  // others.
  if (const GuiString refused = RefusedName(items); !refused.isNothing()) {
    // The message is posted, not shown here, so that the source is not kept waiting behind a box.
    // The string passes to DropRefused, which deletes it.
    WinPostMsg(list, WM_DROPREFUSED, MPFROMP(new GuiString(refused)), 0);
    return MRFROMLONG(FALSE);
  }
  // A linked file first names an archive to open; anything else adds to the listed one,
  // which must still be the file that was listed.
  const bool opens = !items.empty() && items.front().kind == DragItemKind::File &&
                     IsLink(items.front().operation);
  if (!opens && MainListedArchiveChanged()) {
    // Posted for the same reason: the reopening starts after this drop has been answered.
    WinPostMsg(list, WM_LISTEDARCHIVECHANGED, 0, 0);
    return MRFROMLONG(FALSE);
  }
  if (!WriteRequests(items, pkzip)) return MRFROMLONG(FALSE);
  // Only starts a thread, so TRUE tells that the requests were accepted, not that the add has
  // succeeded.
  DragListAdd();
  return MRFROMLONG(TRUE);
}

MRESULT DropRefused(MPARAM mp1) {
  auto* name = static_cast<GuiString*>(PVOIDFROMMP(mp1));
  if (name == nullptr) return 0;
  InformationBox(TXT_DROP_REFUSED_NAME_CAPTION, *name + CrLf + WLS(TXT_DROP_REFUSED_NAME));
  delete name;
  return 0;
}

}  // namespace maindrag

using namespace maindrag;

// Keeps names out that would blur the parts of a request line: "<" opens the options and two
// spaces end them. "a b.txt" fits, "a  b.txt" does not.
bool DragNamesFitRequestLine(const DroppedItem& item) {
  for (const GuiString* name : {&item.container, &item.source}) {
    const char* text = name->text() ? name->text() : "";
    const LONG length = GuiLen(*name);
    // A space at either end would run into the spaces that separate the parts, or be lost when the
    // line is trimmed.
    if (length > 0 && (text[0] == ' ' || text[length - 1] == ' ')) return false;
    for (LONG i = 0; i < length; ++i) {
      // Unsigned, so that characters above 0x7F do not turn negative and pass for control
      // characters.
      const auto c = static_cast<unsigned char>(text[i]);
      // Looking one character ahead stays inside the string: after the last character comes the
      // terminator.
      if (c < 0x20 || c == 0x7F || c == '<' || (c == ' ' && text[i + 1] == ' ')) return false;
    }
  }
  return true;
}

GuiString DragAddRequestLine(const DroppedItem& item, bool pkzipVocabulary) {
  if (item.kind == DragItemKind::Other || !DragNamesFitRequestLine(item)) return GuiString();
  const Vocabulary& v = pkzipVocabulary ? kPKZIPOptions : kInfoZipOptions;
  const GuiString& p = item.container;
  const GuiString& n = item.source;
  // A name holding "*", "?" or "[" stands for itself only, never as a pattern.
  if (item.kind == DragItemKind::File) {
    // With Info-ZIP options, container "C:\data\" and source "a.txt", a copy gives the full name,
    // then " <q9  " and the root "C:\".
    if (IsCopy(item.operation)) return AddSpecOfName(p + n) + v.copyFile + GuiLeft(p, 3);
    // A bare path without "<" is what ThdDragListAdd recognises as an archive to open.
    if (IsLink(item.operation)) return p + n;
    // The same file moved gives its name alone, then " <qj9  " and its folder "C:\data\".
    return AddSpecOfName(n) + v.moveFile + p;
  }
  // For a folder "src" in "C:\data\" a copy gives "src\* <q9r  C:\data\", so the folder's name is
  // part of the file pattern.
  if (IsCopy(item.operation)) return AddSpecOfName(n) + "\\* " + v.recurse + p;
  // A link gives "* <qj9  C:\data\src" and the line below gives "* <q9r  C:\data\src": both start
  // inside the folder, and only the second recurses.
  if (IsLink(item.operation)) return GuiString("* ") + v.linkFolder + p + n;
  return GuiString("* ") + v.recurse + p + n;
}

void DragHelp() {
  TracedRoutine routine("DragHelp");
  LogCall();
  GuiSetHelpLibrary(nullptr, 0);
  GuiHelpPanel(kDropHelpPanel);
  Repaint(ListWindow());
}

void DragListAdd() {
  TracedRoutine routine("DragListAdd()");
  LogCall();
  ThdDragListAddHandle = GuiThreadStart(ThdDragListAdd, ThreadStackSize, MainFrame);
}

void ThdDragListAdd() {
  EnterTracedProcedure("ThdDragListAdd");
  ExceptionReportRegistration registration;
  MainDisableZipChangeButtons();
  // The first line alone decides whether the drop opens an archive or adds, which matches the test
  // on the first item in Drop.
  const GuiString first = FirstRequestLine();
  if (GuiLen(GuiTrim(first)) == 0) {
    AbandonDrop();
    return;
  }
  if (GuiInStr(first, "<", 0) < 0) {
    GuiKill(DragListFile);
    DragListMode = 0;
    ActiveFrame = GuiNoWindow();
    Repaint(ListWindow());
    // Set before the thread starts, so that the name is in place when the open begins.
    ArchiveToOpen = GuiTrim(first);
    ThdMainOpenSetupHandle = GuiThreadStart(ThdMainOpenSetup, ThreadStackSize, MainFrame);
    return;
  }
  if (NullFileName()) CeateZip();
  // Still no archive name after CeateZip means that there is nothing to add to, so the request
  // list is dropped.
  if (NullFileName() || DragAddThread == nullptr) {
    AbandonDrop();
    return;
  }
  StopRequested = 0;
  ProgressMode = "Elapsed";
  ProgressTitle = WLS(TXT_ADD_FILES_TITLE);
  // The mode, the stop flag and the progress texts are all set before the add thread starts, so it
  // cannot run with those of an earlier operation.
  DragListMode = 1;
  ActiveFrame = MainFrame;
  ThdAddOKHandle = GuiThreadStart(DragAddThread, ThreadStackSize, MainFrame);
  // Either option is enough to bring up the progress thread. Its handle is not kept, unlike that
  // of the add.
  if ((CommittedSettings.OptMinimizeWhileProcessing || CommittedSettings.OptDisplayProgress) &&
      DragProgressThread != nullptr)
    GuiThreadStart(DragProgressThread, ThreadStackSize, GuiNoWindow());
}
