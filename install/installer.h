// The Install program: one window, the install and remove workers, and the state they
// share. The workers read the window's fields and check boxes and write its status line
// by window messages; everything else they share lives in the globals below.
#pragma once
#include <os2.h>

#include <atomic>

// Paths as the user types them: the entry fields take at most this many characters.
inline constexpr ULONG kPathChars = 260;
// A directory with its trailing "\", and with one file name of the table after it.
inline constexpr ULONG kDirChars = kPathChars + 2;
inline constexpr ULONG kNameChars = kDirChars + 13;
inline constexpr ULONG kMessageChars = 2048;
inline constexpr ULONG kWorkerStack = 100000;

inline constexpr const char* kProfileApp = "Quillarn";
inline constexpr const char* kProfileKey = "InstallationDirectory";
inline constexpr const char* kDefaultTarget = "C:\\Quillarn";
inline constexpr const char* kQueueName = "\\QUEUES\\VELINST.QUE'";
inline constexpr const char* kArchiveName = "QlarnIns.zip";
// The window id of the workers' message boxes.
inline constexpr ULONG kBoxId = 1001;
inline constexpr const char* kStoppedStatus = "Error: Quillarn Installation Stopped.";

extern HAB InstallerAnchor;
extern HWND InstallerWindow;
// Set by a worker when a step fails and by Close; reset when Install or Remove starts.
extern std::atomic<ULONG> StopFlag;
// Set from the press of Install or Remove until that worker has ended, so that a second
// press meanwhile starts no second worker.
extern std::atomic<bool> WorkerRunning;
extern HQUEUE TerminationQueue;
extern std::atomic<ULONG> ChildSession;

extern char SourceDir[kDirChars];
extern char TargetDir[kDirChars];
extern char CopyFrom[kNameChars];
extern char CopyTo[kNameChars];
extern char MessageText[kMessageChars];
extern char StatusText[kMessageChars];

int InstallerMain();
MRESULT InstallerDialogProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
void InitInstallerDialog(HWND hwnd);
// Runs the program as an invisible child session and waits for its end; the child's
// result code, or the start's error when it could not be started.
USHORT RunInstallSession(const char* program, const char* parameters);

void InstallThread(void*);
void RemoveThread(void*);

// What the workers share: the window's status line, its two buttons, the message boxes
// and the two beeps of a worker without a message queue.
void SetStatus(const char* text);
void EnableButtons(BOOL enable);
void ErrorBox(const char* title, const char* text);
void InformationBox(const char* title, const char* text);
void QueueFailureBeeps();
// The text of an entry field (at most kPathChars characters) with a trailing "\".
void ReadDirectoryField(ULONG id, char* buffer);
// Writes directory + name into target; false (target then unusable) when it does not fit.
bool JoinName(char (&target)[kNameChars], const char* directory, const char* name);
bool IsChecked(ULONG id);
