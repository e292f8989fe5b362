// The layer's own extensions: what the program and the layer's own folders need of this
// host that the OS/2 interface has no way for (host paths, owners of files, links, the
// terminals of sessions, the host's clipboard, the compiled resource tables). The OS/2
// headers declare none of them; the program uses one only where the boundary test's
// allow-list says why (os2/tests/boundary_test.cpp). The test driver is os2/pmtest.h.
#pragma once
#include <string>
#include <vector>

#include "base.h"
#include "dosfile.h"
#include "pmgpi.h"

// Files and paths.

// Host path of an OS/2 name. Relative names are taken against the current drive and
// its current directory; each component is found without regard to case when no exact
// match exists. With forCreate, a last component that does not exist keeps its case.
APIRET Os2HostPath(PCSZ os2Name, std::string& hostPath, bool forCreate = false);

// OS/2 name ("X:\dir\name") of a host path, by the drive whose root is its longest
// prefix, each component in its drive form (a host character that OS/2 names cannot hold
// stands as a private-use character); false when no drive holds it or the name is longer
// than OS/2 names may be.
bool Os2PathFromHost(const std::string& hostPath, std::string& os2Name);

// The host's bytes of a relative name in drive form, taken as it stands, without a look at
// the disk: each private-use character that stands for a host character is that character
// again, and "\" separates as "/". For the names a host program reads relative to its own
// directory from a list file, where no translation of the layer reaches them.
std::string Os2HostName(const std::string& os2Name);

// The entries of a folder that no drive-form name can reach, because their drive form is
// longer than a name component may be: DosFindFirst leaves them out. Each is given in its
// drive form, from which Os2HostName gives its bytes back, hidden ones too. An error code
// when the folder cannot be read.
APIRET Os2NamesTooLong(PCSZ os2Folder, std::vector<std::string>& names);

// Reads HOME and OS2_DRIVES again and resets the current drive and directories from
// the host's working directory (for tests that set up a drive table of their own).
void Os2ReloadDriveTable();

// Whether PrfOpenProfile refuses the name as a symbolic link: one that leads nowhere (no
// profile is ever created through a link) or to anything but a file the running user owns
// (a privileged user never rewrites another user's file through a link).
bool Os2ProfileLinkRefused(PCSZ os2Name);

// What tells one file from another that took its name (a rename over it, a copy in its
// place): the volume and file numbers that every name reaching it shares (through links
// too), its size and its last write to the nanosecond.
struct Os2FileIdentity {
  ULONGLONG volume = 0, file = 0, size = 0;
  LONGLONG writtenSeconds = 0;
  ULONG writtenNanoseconds = 0;
  bool operator==(const Os2FileIdentity&) const = default;
  // The same file, whatever was written to it since.
  bool SameFileAs(const Os2FileIdentity& other) const {
    return volume == other.volume && file == other.file;
  }
};
// The identity of the file (or directory) the name reaches, through links: NO_ERROR, or
// the code DosQueryPathInfo gives for the name (a dangling link is no file).
APIRET Os2QueryFileIdentity(PCSZ os2Name, Os2FileIdentity& identity);

// For a host with several users: DosCreateDir of a directory that only its owner (the
// user running the program) can read, enter or change.
APIRET Os2CreatePrivateDir(PCSZ pszDirName);

// Removes a folder with everything in it however deep it goes: the walk goes by the open
// folders, not by names that grow with the depth (OS/2 names stop at 259 characters), and
// sees every host name, also those OS/2 cannot carry. A link, also one given as the folder,
// is removed as the link it is and never followed; the walk never leaves the folder, nor
// enters another file system mounted in it. A folder that its owner may not read, change
// or enter gets those bits, as the deletion of a read-only file clears its read-only
// attribute. Stops at the first failure and answers its code; a drive's root is refused.
APIRET Os2DeleteDirTree(PCSZ pszDirName);

// A walk over folders without the cost of DosFindFirst for each: a folder's name is
// resolved once (Locate) and those within it are named by what its listing gave (Sub);
// its entries are read once with what the host's listing tells of them, and only the
// status a caller asks for is read, relative to the open folder.
struct Os2FolderEntry {
  std::string name;  // the host's name in drive form
  // FILE_ARCHIVED, FILE_DIRECTORY, FILE_HIDDEN and FILE_SYSTEM as DosFindFirst gives them;
  // FILE_READONLY stands only in the entry's status (QueryEntry).
  ULONG attrFile = 0;
};

class Os2Folder {
 public:
  Os2Folder() = default;
  Os2Folder(Os2Folder&& other) noexcept;
  Os2Folder& operator=(Os2Folder&& other) noexcept;
  Os2Folder(const Os2Folder&) = delete;
  Os2Folder& operator=(const Os2Folder&) = delete;
  ~Os2Folder();

  // The folder an OS/2 name reaches; not yet open. NO_ERROR, or the code DosQueryPathInfo
  // gives for the name.
  static APIRET Locate(PCSZ os2Name, Os2Folder& folder);
  // The folder of that name within this one, as this one's List gave it; not yet open.
  // ERROR_INVALID_NAME or ERROR_FILENAME_EXCED_RANGE when OS/2 cannot name it.
  APIRET Sub(const std::string& entryName, Os2Folder& folder) const;
  // Its full OS/2 name, ending in "\" ("D:\", "D:\a\").
  const std::string& name() const { return name_; }

  // Opens the folder and gives its identity, the same pair for every name that reaches it,
  // so that a walk can tell a folder it has been in. A located folder is reached through
  // symbolic links; one that Sub gave only when its own name is no link. ERROR_PATH_NOT_FOUND
  // when it is no folder (any more) or such a link, ERROR_ACCESS_DENIED when it may not be
  // read, ERROR_NOT_SUPPORTED on one of the kernel's own file systems (proc, sysfs,
  // devtmpfs, cgroup and the like), which hold no files of users and are never walked.
  APIRET Open(ULONGLONG* volume, ULONGLONG* file);
  // The entries of the open folder that DosFindFirst("folder\*", flAttribute) finds, in
  // its order, "." and ".." left out. The bits of flAttribute are DosFindFirst's but
  // MUST_HAVE_READONLY (ERROR_INVALID_PARAMETER), which would need every entry's status.
  APIRET List(ULONG flAttribute, std::vector<Os2FolderEntry>& entries);
  // An entry's status as DosFindFirst gives it, read relative to the open folder: the
  // code DosQueryPathInfo gives when it cannot be read.
  APIRET QueryEntry(const std::string& entryName, FILESTATUS3L& status) const;

 private:
  std::string name_, hostPath_;
  bool within_ = false;  // given by Sub
  int fd_ = -1;
};

// The process.

// Takes the environment's snapshot again (for tests that change variables after the
// layer has read them).
void Os2ReloadEnvironment();

// The hard-error setting last given to DosError.
unsigned long Os2QueryHardErrorSetting();

// The host locale as OS/2 country information (also the source of "PM_National").
void Os2HostCountry(struct COUNTRYINFO* info);

// DosBeep goes through one hook, so that tests can observe it; returns the previous hook.
typedef void (*PFNBEEPHOOK)(ULONG freq, ULONG dur);
PFNBEEPHOOK Os2SetBeepHook(PFNBEEPHOOK hook);

// The section of a host program whose text "PM" marks it a windowed program for
// DosQueryAppType.
#define OS2_APPTYPE_SECTION ".os2_apptype"

// A point where a thread may be suspended; waits of the layer are such points too.
void Os2ThreadCheckPoint();

// Sessions and their terminals.

// The id of the running session with exactly this title (0 when none), and typing text
// into its terminal as its paste command does.
ULONG Os2FindSessionByTitle(const char* title);
APIRET Os2SessionPaste(ULONG idSession, const char* text);
// The same for a secret: typed once the program has turned its terminal's echo off (at
// most 2 s later), so that it is neither thrown away nor shown.
APIRET Os2SessionPasteSecret(ULONG idSession, const char* text);
// Whether the session's program is blocked reading its terminal (the session's own or
// /dev/tty), as a program waiting for an answer is; true when the system does not tell,
// false when no such session runs.
bool Os2SessionWaitsForInput(ULONG idSession);

// The last bytes (up to 8 KiB) the session wrote to its terminal; false when no session
// of that id runs.
bool Os2SessionOutput(ULONG idSession, std::string& output);

// The window system's session windows: a session of a text-mode program begins its
// start (with its title and whether it shows: its window is begun and may stand only
// later), has started (its window stands when the call returns) or ends (also a start
// that failed). One watcher, called on the layer's own threads.
enum class Os2SessionEvent { Starting, Started, Ended };
typedef void (*PFNOS2SESSIONWATCH)(ULONG idSession, const char* title, bool visible,
                                   Os2SessionEvent event);
void Os2SetSessionWatcher(PFNOS2SESSIONWATCH watch);

// The clipboard, for the session paste and the X11 screen.

// The clipboard's text (CF_TEXT) read without opening it (false when there is none), and
// text set as CF_TEXT by the host (it empties the clipboard first; false while a thread
// has it open).
bool Os2QueryClipboardText(std::string& text);
bool Os2SetClipboardTextFromHost(const std::string& text);
// The paste command of a session's window: types the clipboard's text into the
// session's terminal (Os2SessionPaste). ERROR_NO_DATA when the clipboard holds no text.
APIRET Os2PasteClipboard(ULONG idSession);

// Drawing.

// Selects the font "size.face" (as PP_FONTNAMESIZE gives it) into the PS.
BOOL Os2GpiSetFontByName(HPS hps, PCSZ pszSizeFace);

// Resources (their binary forms are in os2/resources.h).

// Width and height of a PNG image (pointer, icon and bitmap resources are PNG files).
// FALSE unless the bytes start with the PNG signature and a sound IHDR chunk.
BOOL Os2PngSize(const void* data, ULONG cb, PULONG pcx, PULONG pcy);

#pragma pack(push, 1)
// RT_HELPTABLE: entries of four 16-bit words, ended by one 0 word. The subtable field
// and the 0xFFFF word after it form MAKEULONG(subtable id, 0xFFFF), a subtable among
// the resources of the same module.
struct Os2HelpTableEntry {
  USHORT idAppWindow;     // the frame's window id (its dialog template id)
  USHORT idSubTable;      // RT_HELPSUBTABLE id
  USHORT usResourceMark;  // 0xFFFF
  USHORT idExtPanel;      // extended help panel, 0 for none
};
#pragma pack(pop)

// The table of resources that the compiler generates for a program or a library.
#define OS2_RESOURCE_TABLE_MAGIC 0x5253324FUL  // "O2SR"
struct Os2Resource {
  USHORT type;
  USHORT id;
  ULONG cb;
  const BYTE* data;
};
struct Os2ResourceTable {
  ULONG magic;  // OS2_RESOURCE_TABLE_MAGIC
  ULONG count;
  const Os2Resource* resources;
};

// A resource library (a host shared object) exports this C function; DosGetResource
// finds it with DosQueryProcAddr.
#define OS2_RESOURCE_TABLE_SYMBOL "os2_resource_table"
typedef const Os2ResourceTable* (*PFNOS2RESOURCETABLE)(void);

// The program's own resources (module 0): the generated source registers its table
// during static initialisation. The table must stay valid for the life of the process.
void Os2RegisterResources(const Os2ResourceTable* table);

class Os2ResourceRegistrar {
 public:
  explicit Os2ResourceRegistrar(const Os2ResourceTable* table) { Os2RegisterResources(table); }
};
