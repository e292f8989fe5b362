// AddFrame: the add window. The user walks drives and directories on the right, turns the
// chosen files or directory into add requests with the options as they stand, and OK
// hands the requests to ThdAddOK; its end closes the window and opens the archive again.
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "app/error_report.h"
#include "app/frame_events.h"
#include "dialogs/add_window_ids.h"
#include "dialogs/main_window_ids.h"
#include "app/globals.h"
#include "app/main_window_services.h"
#include "app/procedure.h"
#include "app/settings.h"
#include "app/trace_log.h"
#include "app/utilities.h"
#include "app/window_placement.h"
#include "archiver/add_comments_window.h"
#include "archiver/ea_comments.h"
#include "archiver/flavour.h"
#include "archiver/pipe_readers.h"
#include "archiver/progress_window.h"
#include "archiver/prompt_windows.h"
#include "archiver/run_prog.h"
#include "archiver/zip_comment.h"
#include "archiver/zip_runs.h"
#include "gui/date_value.h"
#include "gui/decimal.h"
#include "gui/dir.h"
#include "gui/events.h"
#include "gui/frame.h"
#include "gui/frame_controls.h"
#include "gui/help.h"
#include "gui/list.h"
#include "gui/properties.h"
#include "gui/std_controls.h"
#include "gui/thread.h"
#include "qlnls_texts.h"
#include "update/add_requests.h"
#include "update/add_window.h"

// Drives the add window through event handlers sharing a few globals: AddDirectory holds the shown
// directory with a trailing backslash, while AddDirParts and AddDirDepth hold the same path cut
// into parts. Entering a drive or tree line changes the process directory first and then has
// RebuildLists fill both lists from it. The select buttons turn list lines into request lines, and
// those lines are the only store of requests until OKClick copies them into PendingAdd and starts
// the thread. ThdAddOKHandle tells the handlers whether a run is going on, and ThreadEnded clears
// it before the window is dismissed.
GuiString AddDirectory;

namespace {

constexpr USHORT kSliderPosition = 28;  // the arm's position in increments
constexpr LONG kRed = 0xFF0000;
// Create restores the window's place under this key and Destroy stores it under the same one, so a
// changed text loses the places already stored.
constexpr const char* kPlacementKey = "Add Window Settings";

constexpr Caption kCaptions[] = {
    {IDC_ADD_DIRECTORY_LABEL, "Static Text", TXT_ADD_DIRECTORY_LABEL},
    {IDC_ADD_SELECTED_LABEL, "Static Text", TXT_ADD_SELECTED_LABEL},
    {IDC_ADD_FILE_LABEL, "Static Text", TXT_ADD_FILE_LABEL},
    {IDC_ADD_DRIVE_LABEL, "Static Text", TXT_ADD_DRIVE_LABEL},
    {IDC_ADD_COMPRESSION_LABEL, "Static Text", TXT_ADD_COMPRESSION_LABEL},
    {IDC_ADD_FASTER, "Static Text", TXT_ADD_FASTER},
    {IDC_ADD_OPTIMAL, "Static Text", TXT_ADD_OPTIMAL},
    {IDC_ADD_DATE_FORM, "Static Text", TXT_ADD_DATE_FORM},
    {IDC_ADD_OPTIONS_NOTE, "Static Text", TXT_ADD_OPTIONS_NOTE},
    {IDC_ADD_STORE_PATHS, "Checkbox", TXT_ADD_STORE_PATHS},
    {IDC_ADD_STORE_SELECTED_DIR, "Checkbox", TXT_ADD_STORE_SELECTED_DIR},
    {IDC_ADD_SUBDIRS, "Checkbox", TXT_ADD_SUBDIRS},
    {IDC_ADD_FRESHEN, "Checkbox", TXT_ADD_FRESHEN},
    {IDC_ADD_UPDATE, "Checkbox", TXT_ADD_UPDATE},
    {IDC_ADD_SYSTEM_HIDDEN, "Checkbox", TXT_ADD_SYSTEM_HIDDEN},
    {IDC_ADD_GROW, "Checkbox", TXT_ADD_GROW},
    {IDC_ADD_ZIP_DATE_LATEST, "Checkbox", TXT_ADD_ZIP_DATE_LATEST},
    {IDC_ADD_AFTER, "Checkbox", TXT_ADD_AFTER},
    {IDC_ADD_SAVE_SETTINGS, "Checkbox", TXT_SAVE_SETTINGS},
    {IDC_ADD_ALL_FILES, "Radio Button", TXT_ADD_ALL_FILES},
    {IDC_ADD_NO_FILES, "Radio Button", TXT_ADD_NO_FILES},
    {IDC_ADD_OK, "Push Button", TXT_OK},
    {IDC_ADD_DELETE, "Push Button", TXT_ADD_DELETE},
    {IDC_ADD_COMMENTS, "Push Button", TXT_ADD_COMMENTS},
    {IDC_ADD_CANCEL, "Push Button", TXT_CANCEL},
    {IDC_ADD_SELECT_FILES, "Push Button", TXT_ADD_SELECT_FILES},
    {IDC_ADD_SELECT_DIRECTORY, "Push Button", TXT_ADD_SELECT_DIRECTORY},
};

const GuiFrameControls Controls(AddFrame);

GuiWindowRef List(LONG id) { return Controls.control(id, "Listbox"); }
GuiString DriveText_() {
  return GuiGetPropertyText(Controls.control(IDC_ADD_DRIVE, "Combobox"), GUIPROP_TEXT);
}
void SetDriveText(const GuiString& text) {
  GuiSetPropertyText(Controls.control(IDC_ADD_DRIVE, "Combobox"), GUIPROP_TEXT, text);
}
GuiString AfterDateText() {
  return GuiGetPropertyText(Controls.control(IDC_ADD_AFTER_DATE, "Entry Field"), GUIPROP_TEXT);
}

void Inform(LONG caption, const GuiString& text) { InformBox(AddFrame, caption, text); }

// Keeps the last two digits and pads with a zero: 2024 gives "24" and 7 gives "07".
GuiString TwoDigits(LONG value) {
  std::string text = std::to_string(value % 100);
  if (text.size() < 2) text = "0" + text;
  return GuiString(text);
}

// The parts of AddDirectory, root first.
std::vector<GuiString> DirParts() {
  std::vector<GuiString> parts;
  // Parts count from 1 and slot 0 is skipped, so the returned vector has the root at index 0. The
  // size test keeps a depth beyond the array from reading past its end.
  for (SHORT k = 1; k <= AddDirDepth && size_t(k) < AddDirParts.size(); ++k)
    parts.push_back(AddDirParts[size_t(k)]);
  return parts;
}

// The subdirectories or the files of the current directory, sorted without regard to
// case. Names keep their blanks: a name with a blank at either end is another file than
// the trimmed one.
std::vector<GuiString> CurrentEntries(bool directories, bool hidden) {
  std::vector<GuiString> names;
  // HDIR_CREATE asks the system for a new search handle. The test before DosFindClose compares
  // with it, so a search that never got a handle is not closed.
  HDIR handle = HDIR_CREATE;
  FILEFINDBUF3 entry{};
  ULONG count = 1;
  // These bits widen a search and do not restrict it: with FILE_DIRECTORY set, plain files still
  // come back. The loop therefore checks each entry's own attribute as well.
  const ULONG attributes = (directories ? FILE_DIRECTORY : 0) | FILE_ARCHIVED | FILE_READONLY |
                           (hidden ? FILE_HIDDEN | FILE_SYSTEM : 0);
  // The pattern has no path, so the process must already stand in the directory to be listed;
  // AddDirectory is not consulted here.
  APIRET rc = DosFindFirst("*", &handle, attributes, &entry, sizeof entry, &count, FIL_STANDARD);
  while (rc == NO_ERROR && count == 1) {
    const std::string name(entry.achName, entry.cchName);
    const bool isDirectory = (entry.attrFile & FILE_DIRECTORY) != 0;
    if (isDirectory == directories && name != "." && name != "..") names.push_back(GuiString(name));
    // DosFindNext takes the wanted number of entries in count and returns the found number there,
    // so it is set anew before each call. The buffer has room for one entry.
    count = 1;
    rc = DosFindNext(handle, &entry, sizeof entry, &count);
  }
  if (handle != HDIR_CREATE) DosFindClose(handle);
  // The sort is stable, so names that differ only in case stay in the order in which the search
  // gave them.
  std::stable_sort(names.begin(), names.end(), [](const GuiString& a, const GuiString& b) {
    return GuiUCase(a).text() < std::string_view(GuiUCase(b).text());
  });
  return names;
}

// The tree and the files of the current directory, the tree's current line selected.
void RebuildLists() {
  // Expects the process directory to be the one AddDirectory names: the entries come from the
  // former, the tree's upper lines from the latter.
  TracedRoutine routine("AddFrameRebuildLists");
  GuiWindowRef tree = List(IDC_ADD_DIRECTORIES), files = List(IDC_ADD_FILES);
  const bool hidden = Controls.checked(IDC_ADD_SYSTEM_HIDDEN);
  const std::vector<GuiString> subdirectories = CurrentEntries(true, hidden);

  const std::string directory = AddDirectory.text();
  AddDirDepth = 0;
  auto addPart = [](const std::string& part) {
    // The part about to be added goes to slot AddDirDepth + 1, so the array is doubled when that
    // slot would lie outside it.
    if (size_t(AddDirDepth) + 1 >= AddDirParts.size()) AddDirParts.resize(AddDirParts.size() * 2);
    AddDirParts[size_t(++AddDirDepth)] = GuiString(part);
  };
  // The root is the first three characters, such as "C:\", and is the one part that keeps its
  // backslash.
  addPart(directory.substr(0, 3));
  // Cuts the rest at each backslash and skips empty parts, so "C:\A\\B" and "C:\A\B\" both give
  // "C:\", "A" and "B".
  for (size_t at = 3; at < directory.size();) {
    const size_t end = directory.find('\\', at);
    const std::string part = directory.substr(at, end == std::string::npos ? std::string::npos : end - at);
    if (!part.empty()) addPart(part);
    if (end == std::string::npos) break;
    at = end + 1;
  }
  // Putting the parts together again gives AddDirectory one form, with single backslashes and one
  // at the end: "C:\A\B" becomes "C:\A\B\". TreeLinePath and the three-character root rule lean on
  // this form.
  GuiString rebuilt = AddDirParts[1];
  for (SHORT k = 2; k <= AddDirDepth; ++k) rebuilt += AddDirParts[size_t(k)] + "\\";
  AddDirectory = rebuilt;

  GuiListClear(tree);
  // Each part is indented by one blank per level above it. For "C:\A\" the lines are "C:\" and "
  // A", and the subdirectories follow with two blanks each. TreeLinePath has to undo this layout,
  // so both must change together.
  for (SHORT k = 1; k <= AddDirDepth; ++k)
    GuiListInsert(tree, LIT_END,
                  GuiString(std::string(size_t(k - 1), ' ')) + AddDirParts[size_t(k)]);
  const GuiString indent = GuiString(std::string(size_t(AddDirDepth), ' '));
  for (const GuiString& name : subdirectories) GuiListInsert(tree, LIT_END, indent + name);
  // List lines count from 0 and parts from 1, so the current directory, the last part, is line
  // AddDirDepth - 1.
  GuiListSelect(tree, AddDirDepth - 1, 1);

  const std::vector<GuiString> names = CurrentEntries(false, hidden);
  GuiListClear(files);
  if (names.empty()) return;
  for (const GuiString& name : names) GuiListInsert(files, LIT_END, name);
  // Once files are listed the process moves to the drive's root. A later listing must therefore
  // change directory first, as DriveEnter and DirectoryEnter do.
  ChangeDirectory(GuiLeft(AddDirectory, 3));
}

// True while the code itself writes the drive text, so that an Enter event raised by the write
// does not start DriveEnter again.
bool SettingDrive = false;

// Tries the new drive before touching the lists; only when its root can be entered are they
// cleared and rebuilt.
void DriveEnter() {
  EnterProcedure("AddFrame.DriveCB.Enter");
  if (SettingDrive) return;
  const GuiString drive = GuiTrim(DriveText_());
  const GuiString previous = AddDirectory;
  AddDirectory = drive + "\\";
  if (ChangeDirectory(AddDirectory) != 0) {
    Inform(TXT_ADD_DRIVE_CAPTION, drive + CrLf + WLS(TXT_ADD_DRIVE));
    // On failure the old directory comes back and the lists have not changed, so the first tree
    // line still holds the old root; its first two characters, such as "C:", are the drive text to
    // show again.
    AddDirectory = previous;
    SettingDrive = true;
    SetDriveText(GuiLeft(GuiListItemText(List(IDC_ADD_DIRECTORIES), 0), 2));
    SettingDrive = false;
    return;
  }
  Controls.enable(IDC_ADD_SELECT_FILES, false);
  GuiListClear(List(IDC_ADD_DIRECTORIES));
  GuiListClear(List(IDC_ADD_FILES));
  RebuildLists();
}

// The path of a tree line (index: its place in the tree): the parts before it, then its
// own name.
GuiString TreeLinePath(const GuiString& line, LONG index) {
  // The depth is raised to at least 0 before the cast, since a negative SHORT would become a huge
  // size_t.
  const TreeLineParts parts = TreeLineOf(line, index, size_t(std::max<SHORT>(AddDirDepth, 0)));
  GuiString path;
  // Part 1 already ends in a backslash and the others do not. With "C:\" and "A" before a line
  // named "B" the path grows to "C:\A\B", and the closing test adds the last backslash. The root
  // line has one already and gets no second.
  for (size_t k = 1; k <= parts.depth; ++k)
    path += k == 1 ? AddDirParts[k] : AddDirParts[k] + "\\";
  path += parts.name;
  if (GuiRight(path, 1) != GuiString("\\")) path += "\\";
  return path;
}

void DirectoryEnter() {
  EnterProcedure("AddFrame.DirectoryLB.Enter");
  GuiWindowRef tree = List(IDC_ADD_DIRECTORIES);
  const LONG selected = GuiListNextSelected(tree, LIT_FIRST);
  if (selected < 0) return;
  const GuiString path = TreeLinePath(GuiListItemText(tree, selected), selected);
  // The trailing backslash is dropped for the change of directory, "C:\A\" becoming "C:\A", but a
  // root keeps it: "C:" alone would mean the drive's current directory.
  const GuiString current = GuiLen(path) > 3 ? GuiLeft(path, GuiLen(path) - 1) : path;
  // A directory gone or closed since it was listed stays unentered, the lists as they were.
  if (ChangeDirectory(current) != 0) {
    Inform(TXT_ADD_DRIVE_CAPTION, current + CrLf + WLS(TXT_ADD_DRIVE));
    return;
  }
  // Set only after the change succeeded, so that AddDirectory and the lists keep describing the
  // same place after a failure.
  AddDirectory = path;
  RebuildLists();
}

void FileSelect() {
  Controls.enable(IDC_ADD_SELECT_FILES, GuiListNextSelected(List(IDC_ADD_FILES), LIT_FIRST) >= 0);
}

// Freshen and Update exclude each other, and UpdateClick is the other half of the rule. Both may
// be off, which is how Create shows the "Replace" setting.
void FreshenClick() {
  EnterProcedure("AddFrame.FreshenCheck.Click");
  if (Controls.checked(IDC_ADD_FRESHEN)) Controls.setChecked(IDC_ADD_UPDATE, false);
}
void UpdateClick() {
  EnterProcedure("AddFrame.UpdateCheck.Click");
  if (Controls.checked(IDC_ADD_UPDATE)) Controls.setChecked(IDC_ADD_FRESHEN, false);
}
// Together with NoFilesClick this keeps the rule that adding directories without their files goes
// with stored paths: turning paths off returns the choice to all files, and choosing no files
// turns paths on.
void StoreClick() {
  EnterProcedure("AddFrame.StoreCheck.Click");
  GuiWindowRef box = Controls.control(IDC_ADD_STORE_SELECTED_DIR, "Checkbox");
  if (!Controls.checked(IDC_ADD_STORE_PATHS)) {
    Controls.setChecked(IDC_ADD_ALL_FILES, true);
    GuiSetProperty(box, GUIPROP_ENABLED, 0);
  } else {
    GuiSetProperty(box, GUIPROP_ENABLED, 1);
  }
}
void NoFilesClick() {
  EnterProcedure("AddFrame.NoFilesRB.Click");
  Controls.setChecked(IDC_ADD_STORE_PATHS, true);
}

void AfterDateChange() {
  GuiWindowRef entry = Controls.control(IDC_ADD_AFTER_DATE, "Entry Field");
  const GuiString text = GuiTrim(AfterDateText());
  // Eight characters are the length of a date such as "24/03/07". The shortened text is itself a
  // change and is judged when its own Change event arrives, so this pass ends here; being short
  // enough, it cannot be cut again.
  if (GuiLen(text) > 8) {
    GuiSetPropertyText(entry, GUIPROP_TEXT, GuiLeft(text, 8));
    return;
  }
  const LONG now = GuiGetColor(entry, 1);
  if (!AfterDateTextIsRight(text)) {
    // The colour is set only when it differs from the present one, which spares a repaint at each
    // key.
    if (now != kRed) GuiSetColor(entry, 1, kRed);
    return;
  }
  // The normal text colour is borrowed from the Cancel button, so the field follows the colours in
  // use instead of a fixed one.
  const LONG normal = GuiGetColor(Controls.control(IDC_ADD_CANCEL, "Push Button"), 1);
  if (now != normal) GuiSetColor(entry, 1, normal);
}

// Takes a snapshot of the option controls. Requests get their options when they are selected, so
// later clicks on the boxes leave the lines already in the list unchanged.
AddOptionState OptionState() {
  AddOptionState s;
  s.pkzip = ZipProgramIsPKZIP();
  s.freshen = Controls.checked(IDC_ADD_FRESHEN);
  s.update = Controls.checked(IDC_ADD_UPDATE);
  s.storePaths = Controls.checked(IDC_ADD_STORE_PATHS);
  // The arm's positions start at 0 and the levels at 1: position 0 is level 1 and position 8 is
  // level 9. Anything outside 1 to 9 becomes 9. Create does the reverse when it sets the arm.
  s.level = GuiGetPropertyLong(Controls.control(IDC_ADD_COMPRESSION, "Horizontal Slider"),
                               kSliderPosition) +
            1;
  if (s.level < 1 || s.level > 9) s.level = 9;
  s.systemHidden = Controls.checked(IDC_ADD_SYSTEM_HIDDEN);
  s.grow = Controls.checked(IDC_ADD_GROW);
  s.recurse = Controls.checked(IDC_ADD_SUBDIRS);
  s.afterDate = Controls.checked(IDC_ADD_AFTER);
  s.afterDateText = AfterDateText();
  return s;
}

// OK and Comments follow the requests and a pending comment.
void ButtonRule() {
  // A changed comment counts as work by itself, so OK may be enabled with an empty request list.
  const bool any = CommentChanged != 0 ||
                   GuiGetPropertyLong(List(IDC_ADD_SELECTED), GUIPROP_LISTCOUNT) > 0;
  Controls.enable(IDC_ADD_OK, any);
  Controls.enable(IDC_ADD_COMMENTS, any);
}

void SelectFilesClick() {
  EnterProcedure("AddFrame.SelectFilesButton.Click");
  GuiWindowRef files = List(IDC_ADD_FILES), selected = List(IDC_ADD_SELECTED);
  const AddOptionState state = OptionState();
  const GuiString options = AddRequestOptions(state, false);
  const LONG treeLine = GuiListNextSelected(List(IDC_ADD_DIRECTORIES), LIT_FIRST);
  const std::vector<GuiString> parts = DirParts();
  // The lines are gathered first and inserted only after every chosen file has a place. A refusal
  // halfway returns with the request list untouched and the files still selected.
  std::vector<GuiString> lines;
  for (LONG i = GuiListNextSelected(files, LIT_FIRST); i >= 0; i = GuiListNextSelected(files, i)) {
    const GuiString name = GuiListItemText(files, i);
    AddRequestPlace place;
    if (!FileRequestPlace(name, AddDirectory, parts, AddDirDepth, state.storePaths,
                          Controls.checked(IDC_ADD_STORE_SELECTED_DIR), treeLine, place)) {
      Inform(TXT_ADD_BELOW_CURRENT_CAPTION, WLS(TXT_ADD_BELOW_CURRENT));
      return;
    }
    lines.push_back(AddRequestLine(place.spec, options, place.base));
  }
  for (const GuiString& line : lines) GuiListInsert(selected, LIT_END, line);
  ButtonRule();
  // Deselecting during the walk is possible because each search goes on from line i and does not
  // depend on that line still being selected.
  for (LONG i = GuiListNextSelected(files, LIT_FIRST); i >= 0; i = GuiListNextSelected(files, i))
    GuiListSelect(files, i, 0);
  Controls.enable(IDC_ADD_SELECT_FILES, false);
}

// Builds two option texts from one state, and DirectoryRequests says for each request which of
// them it gets. One tree line may thus give several request lines.
void SelectDirClick() {
  EnterProcedure("AddFrame.SelectDirButton.Click");
  GuiWindowRef tree = List(IDC_ADD_DIRECTORIES);
  const LONG line = GuiListNextSelected(tree, LIT_FIRST);
  if (line < 0) return;
  AddOptionState state = OptionState();
  const GuiString options = AddRequestOptions(state, true);
  // This must come after the first option text is made, as it alters the state. For PKZIP recurse
  // keeps its value and both texts come from equal states; for another program the second text is
  // made with recurse off.
  state.recurse = state.pkzip && state.recurse;
  const GuiString withoutRecurse = AddRequestOptions(state, true);
  GuiWindowRef selected = List(IDC_ADD_SELECTED);
  for (const DirectoryRequest& r : DirectoryRequests(
           GuiListItemText(tree, line), line, DirParts(), state.storePaths,
           Controls.checked(IDC_ADD_STORE_SELECTED_DIR), Controls.checked(IDC_ADD_NO_FILES)))
    GuiListInsert(selected, LIT_END,
                  AddRequestLine(r.spec, r.withoutRecurse ? withoutRecurse : options, r.base));
  ButtonRule();
}

void DeleteClick() {
  EnterProcedure("AddFrame.DeleteButton.Click");
  GuiWindowRef selected = List(IDC_ADD_SELECTED);
  const LONG first = GuiListNextSelected(selected, LIT_FIRST);
  // Removes just the first selected line; with none selected the click only sets the buttons
  // again.
  if (first >= 0) GuiListDelete(selected, first);
  ButtonRule();
  Controls.enable(IDC_ADD_DELETE, GuiGetPropertyLong(selected, GUIPROP_LISTCOUNT) > 0);
}

void SelectedSelect() {
  Controls.enable(IDC_ADD_DELETE, GuiListNextSelected(List(IDC_ADD_SELECTED), LIT_FIRST) >= 0);
}

void CommentsClick() {
  EnterProcedure("AddFrame.CommentsButton.Click");
  RunAddCmntsFrame(AddFrame);
  // OK is only switched on here. An unchanged comment leaves the button as it was, since requests
  // in the list may already have enabled it.
  if (ArchiveComment != ArchiveCommentAtOpen) Controls.enable(IDC_ADD_OK, true);
}

void Create() {
  EnterTracedProcedure("AddFrame.Create");
  const GuiDateValue now = GuiNow();
  {
    GuiSetPropertyText(
        Controls.control(IDC_ADD_AFTER_DATE, "Entry Field"), GUIPROP_TEXT,
        TwoDigits(GuiYear(now)) + "/" + TwoDigits(GuiMonth(now)) + "/" + TwoDigits(GuiDay(now)));
  }
  ActiveFrame = AddFrame;
  ThdAddOKHandle = GuiNoThread();
  DragListMode = 0;
  // The process directory is set before FullPath(".") below, so the window opens on the drive of
  // StartDirectory.
  ChangeDirectory(StartDirectory);
  SetFrameTitle(AddFrame, WLS(TXT_ADD_FILES_TITLE) + " - " + CurrentArchive);
  SetCaptions(AddFrame, kCaptions);
  const ProgramSettings& s = CommittedSettings;
  Controls.setChecked(IDC_ADD_SAVE_SETTINGS, s.OptSaveColorsFonts != 0);
  GuiWindowRef storeSelected = Controls.control(IDC_ADD_STORE_SELECTED_DIR, "Checkbox");
  Controls.setChecked(IDC_ADD_STORE_PATHS, s.OptStorePaths != 0);
  GuiSetProperty(storeSelected, GUIPROP_ENABLED, s.OptStorePaths != 0 ? 1 : 0);
  // The box is shown checked only when paths are stored as well, whatever the setting for it says;
  // without stored paths it is also disabled.
  Controls.setChecked(IDC_ADD_STORE_SELECTED_DIR,
                      s.OptStorePaths != 0 && s.OptStorePathOfSelectedDir != 0);
  Controls.setChecked(IDC_ADD_SUBDIRS, s.OptZipSubdirs != 0);
  const GuiString mode = s.ZipReplace;
  Controls.setChecked(IDC_ADD_FRESHEN, mode == GuiString("Freshen"));
  // Every mode other than "Replace" and "Freshen" is shown as Update, an empty or unknown one
  // included.
  Controls.setChecked(IDC_ADD_UPDATE, mode != GuiString("Replace") && mode != GuiString("Freshen"));
  Controls.setChecked(IDC_ADD_SYSTEM_HIDDEN, s.OptSystemHidden != 0);
  Controls.setChecked(IDC_ADD_GROW, s.OptGrow != 0);
  Controls.setChecked(IDC_ADD_ZIP_DATE_LATEST, s.OptZipDateLatest != 0);
  Controls.setChecked(IDC_ADD_ENCRYPT, false);
  Controls.setChecked(IDC_ADD_AFTER, false);
  {
    GuiWindowRef slider = Controls.control(IDC_ADD_COMPRESSION, "Horizontal Slider");
    LONG level = GuiDecimalToLong(
        GuiDecimalParse(s.Compression.isNothing() ? "" : s.Compression.text()));
    // A level outside 1 to 9 falls back to 9, so the arm always gets a position from 0 to 8; level
    // 5 puts it at 4.
    if (level < 1 || level > 9) level = 9;
    GuiSetPropertyLong(slider, kSliderPosition, level - 1);
  }
  {
    GuiWindowRef combo = Controls.control(IDC_ADD_DRIVE, "Combobox");
    const GuiString drives = GuiDriveList();
    // The drive list is a string with one letter per drive: "CD" gives the lines "C:" and "D:".
    for (LONG i = 0; i < GuiLen(drives); ++i) GuiListInsert(combo, LIT_END, GuiMid(drives, i, 1) + ":");
  }
  Controls.enable(IDC_ADD_DELETE, false);
  Controls.enable(IDC_ADD_SELECT_FILES, false);
  Controls.enable(IDC_ADD_OK, false);
  Controls.setChecked(IDC_ADD_ALL_FILES, true);

  // ArchiveCommentAtOpen is the mark against which CommentsClick and OKClick detect an edit. It
  // takes the archive's comment only when the reading succeeds with 0, and stays empty otherwise.
  ArchiveCommentAtOpen = "";
  CommentChanged = 0;
  if (FileDoesExist(CurrentArchive) != 0) {
    Controls.enable(IDC_ADD_COMMENTS, true);
    if (ExtractAndSetCommentsPresent() == 0) ArchiveCommentAtOpen = ArchiveComment;
  } else {
    // A new archive starts with no comment of its own, whatever the last archive had.
    Controls.enable(IDC_ADD_COMMENTS, false);
    ArchiveComment = "";
    ArchiveEAText = "";
    HasComment = 0;
  }
  SplitPath(FullPath("."));
  // The text is written with the guard up and DriveEnter is then called directly, so the lists are
  // filled once whether or not the write raises an event.
  SettingDrive = true;
  SetDriveText(GuiUCase(SplitDrive));
  SettingDrive = false;
  DriveEnter();
  RestoreWindowSettings(AddFrame, AddFrame.window, kPlacementKey);
}

bool Minimized() { return FrameMinimized(AddFrame); }

// Minimizing this window hides the main window too. On restore the main window is shown first and
// this one activated after it, so that this one ends up active.
void Size() {
  if (Minimized()) {
    GuiSetProperty(MainFrame, GUIPROP_VISIBLE, 0);
    return;
  }
  GuiSetProperty(MainFrame, GUIPROP_VISIBLE, 1);
  GuiActivate(AddFrame);
}

void Activate() {
  if (Minimized()) GuiRestore(AddFrame);
}

void OKClick() {
  EnterTracedProcedure("AddFrame.OKButton.Click");
  // A second OK during a run is ignored; it would otherwise replace PendingAdd and the handle of
  // the running thread.
  if (GuiThreadRuns(ThdAddOKHandle)) return;
  // ThreadEnded leaves StopRequested at 1, so it has to be cleared before each new run.
  StopRequested = 0;
  ProgressMode = "Elapsed";
  ProgressTitle = WLS(TXT_ADD_FILES_TITLE);
  Controls.enable(IDC_ADD_OK, false);
  const bool pkzip = ZipProgramIsPKZIP();
  // A comment the user has emptied is replaced by a blank or a line end, so the comment file still
  // has content for the zip program to put in place of the old comment. A comment that was empty
  // from the start is equal to the mark and is left alone.
  if (ArchiveComment != ArchiveCommentAtOpen && GuiLen(ArchiveComment) == 0)
    ArchiveComment = pkzip ? GuiString(" ") : CrLf;
  if (ArchiveComment != ArchiveCommentAtOpen) {
    // The old file goes first, so a failed write cannot leave an earlier comment to be used. PKZIP
    // gets the text as it stands, the other program the form WriteZipCommentFile makes.
    GuiKill(CommentsFile);
    if (pkzip) {
      GuiFile* out = nullptr;
      if (GuiFileOpen(CommentsFile, GuiFileModeWrite, &out) == GuiFileOk) {
        GuiFilePrint(out, ArchiveComment);
        GuiFileClose(out);
      }
    } else {
      WriteZipCommentFile(ArchiveComment, CommentsFile);
    }
    CommentChanged = 1;
    CommentsNeeded = 1;
  }
  ArchiveCommentAtOpen = "";
  // Cleared before asking, because an empty password afterwards is how a cancelled prompt is
  // recognized; an old one left here would pass for an answer.
  Password = "";
  const bool encrypt = Controls.checked(IDC_ADD_ENCRYPT);
  if (encrypt) {
    // The password is asked before any run; Cancel leaves the window as it was.
    ShowPassWordFrameToEncrypt();
    if (GuiLen(Password) == 0) {
      Password = "";
      Controls.enable(IDC_ADD_OK, true);
      return;
    }
  }
  // The job holds copies of the request lines, options and names as they are now. It must be
  // complete in PendingAdd, and ZipPasswordGiven set, before the thread starts, as the thread may
  // run at once.
  AddJob job;
  GuiWindowRef selected = List(IDC_ADD_SELECTED);
  const LONG count = GuiGetPropertyLong(selected, GUIPROP_LISTCOUNT);
  for (LONG i = 0; i < count; ++i) job.requests.push_back(GuiListItemText(selected, i));
  job.zipDateLatest = Controls.checked(IDC_ADD_ZIP_DATE_LATEST);
  job.encrypt = encrypt;
  job.program = CommittedSettings.ZipProgram;
  job.archive = CurrentArchive;
  job.eaText = ArchiveEAText;
  job.owner = AddFrame;
  PendingAdd = std::move(job);
  ZipPasswordGiven = encrypt;
  // The handle is kept because Cancel and Close use it to find a run in progress, and ThreadEnded
  // compares it with the thread that ended.
  ThdAddOKHandle = GuiThreadStart(ThdAddOK, ThreadStackSize, AddFrame);
  ActiveFrame = AddFrame;
  const ProgramSettings& s = CommittedSettings;
  // Either option brings up the progress window; without it, Cancel in this window is kept enabled
  // as the way to stop the run.
  if (s.OptMinimizeWhileProcessing != 0 || s.OptDisplayProgress != 0)
    RunProgressFrame(MainFrame);
  else
    Controls.enable(IDC_ADD_CANCEL, true);
}

// During a run this only asks for a stop and the window stays until ThreadEnded. Otherwise comment
// edits are dropped by restoring the text from the mark, with an unset mark taken as empty.
void CancelClick() {
  EnterProcedure("AddFrame.CancelButton.Click");
  if (StopWhileRunning(ThdAddOKHandle)) return;
  ArchiveComment = ArchiveCommentAtOpen.isNothing() ? GuiString("") : ArchiveCommentAtOpen;
  ChangeDirectory(StartDirectory);
  GuiDismissDialog(AddFrame, 0);
}

// A close while the thread runs stops the run instead; the window closes at its end.
LONG CloseQuery() { return StopWhileRunning(ThdAddOKHandle) ? 0 : 1; }

void ThreadEnded(const GuiThreadHandle& thread) {
  EnterTracedProcedure("AddFrame.ThreadEnded");
  // The end of another thread is ignored, so it cannot close the window during a run.
  if (!GuiThreadHandleEqual(thread, ThdAddOKHandle)) return;
  ThdAddOKHandle = GuiNoThread();
  // The password and its flag last for one run only and are cleared however the run ended.
  ZipPasswordGiven = false;
  Password = "";
  StopRequested = 1;
  ChangeDirectory(StartDirectory);
  MainWindow().SetStatusFieldText(
      IDC_MAIN_STATUS_ACTIVITY,
      WLS(TXT_ADDED_TO) + " " + GuiPathFileName(CurrentArchive) + " " + RunEndWord());
  MainWindow().SaveStatusField1();
  CloseEndedProgressFrame();
  // Size may have hidden the main window while this one was minimized, so it is shown before this
  // window goes.
  GuiSetProperty(MainFrame, GUIPROP_VISIBLE, 1);
  GuiDismissDialog(AddFrame, 0);
  // The name has to be in place before StartOpenThread, which opens the archive again so that the
  // main window shows its new contents.
  ArchiveToOpen = CurrentArchive;
  MainWindow().StartOpenThread();
}

void Destroy() {
  EnterProcedure("AddFrame.Destroy");
  // The place is stored only when the save box is checked, and both the box and the position are
  // read here while the window still exists.
  if (Controls.checked(IDC_ADD_SAVE_SETTINGS))
    WinStoreWindowPos("Quillarn", kPlacementKey, AddFrame.window);
  ActiveFrame = GuiNoWindow();
}

// The table is built once, on first use, and serves all later messages. Control ids are given
// names, and frame, control and event join into keys such as "AddFrame.DriveCB.Enter"; a handler
// is reached only if its key matches these names exactly.
GuiFrameEvents& Events() {
  static GuiFrameEvents events = [] {
    GuiFrameEvents e(AddFrame, "AddFrame");
    e.control(IDC_ADD_DRIVE, "DriveCB")
        .control(IDC_ADD_DIRECTORIES, "DirectoryLB")
        .control(IDC_ADD_FILES, "FileLB")
        .control(IDC_ADD_SELECTED, "SelectedLB")
        .control(IDC_ADD_STORE_PATHS, "StoreCheck")
        .control(IDC_ADD_NO_FILES, "NoFilesRB")
        .control(IDC_ADD_UPDATE, "UpdateCheck")
        .control(IDC_ADD_FRESHEN, "FreshenCheck")
        .control(IDC_ADD_AFTER_DATE, "AfterDateEntry")
        .control(IDC_ADD_SELECT_FILES, "SelectFilesButton")
        .control(IDC_ADD_SELECT_DIRECTORY, "SelectDirButton")
        .control(IDC_ADD_DELETE, "DeleteButton")
        .control(IDC_ADD_COMMENTS, "CommentsButton")
        .control(IDC_ADD_OK, "OKButton")
        .control(IDC_ADD_CANCEL, "CancelButton")
        .notification(IDC_ADD_DRIVE, CBN_LBSELECT, "Enter")
        .notification(IDC_ADD_DRIVE, CBN_ENTER, "Enter")
        .notification(IDC_ADD_AFTER_DATE, EN_CHANGE, "Change");
    e.on("AddFrame.Create", Run<Create>);
    e.on("AddFrame.Size", Run<Size>);
    e.on("AddFrame.Activate", Run<Activate>);
    e.on("AddFrame.DriveCB.Enter", Run<DriveEnter>);
    e.on("AddFrame.DirectoryLB.Enter", Run<DirectoryEnter>);
    e.on("AddFrame.FileLB.Select", Run<FileSelect>);
    e.on("AddFrame.SelectedLB.Select", Run<SelectedSelect>);
    e.on("AddFrame.StoreCheck.Click", Run<StoreClick>);
    e.on("AddFrame.NoFilesRB.Click", Run<NoFilesClick>);
    e.on("AddFrame.UpdateCheck.Click", Run<UpdateClick>);
    e.on("AddFrame.FreshenCheck.Click", Run<FreshenClick>);
    e.on("AddFrame.AfterDateEntry.Change", Run<AfterDateChange>);
    e.on("AddFrame.SelectFilesButton.Click", Run<SelectFilesClick>);
    e.on("AddFrame.SelectDirButton.Click", Run<SelectDirClick>);
    e.on("AddFrame.DeleteButton.Click", Run<DeleteClick>);
    e.on("AddFrame.CommentsButton.Click", Run<CommentsClick>);
    e.on("AddFrame.OKButton.Click", Run<OKClick>);
    e.on("AddFrame.CancelButton.Click", Run<CancelClick>);
    // Close has its own lambda because its result counts: 0 keeps the window open and 1 lets it
    // close.
    e.on("AddFrame.Close", [](GuiEvent&) { return CloseQuery(); });
    e.on("AddFrame.ThreadEnded", [](GuiEvent& event) {
      ThreadEnded(event.thread);
      return 0;
    });
    e.on("AddFrame.Destroy", Run<Destroy>);
    return e;
  }();
  return events;
}

}  // namespace

MRESULT AddFrameDlgProc(HWND window, ULONG message, MPARAM first, MPARAM second) {
  HideChildrenWhenMinimized(window, message, first);
  // The help request is answered here and does not reach the event table: the help library is
  // reset and 1 tells the sender that the message was handled.
  if (message == WM_GUISELECTHELP) {
    GuiSetHelpLibrary(nullptr, 0);
    return MRFROMLONG(1);
  }
  return Events().dispatch(window, message, first, second);
}

void RunAddFrame() {
  // The frame must be defined before it is shown, since this ties the dialog template to the
  // procedure that receives its messages.
  GuiDefineFrame(AddFrame, DLG_ADD, "Dialog", AddFrameDlgProc, 0);
  GuiShowModal(AddFrame, MainFrame);
}
