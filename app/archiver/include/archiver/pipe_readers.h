// The pipe readers: two threads serve the named pipes through which a running child's
// error and (for PKZIP) output text flows. Each keeps the text of the connection,
// recognises the child's questions in it by fixed phrases, gets the answer from the user
// and types it into the child's terminal, and at the connection's end appends everything
// the child wrote to ErrorFile or OutputFile. The error reader also collects the names of
// members skipped for want of the right password.
#pragma once
#include <atomic>
#include <string>

#include "gui/string.h"
#include "gui/thread.h"
#include "os2.h"

// Thread procedures, started once at start-up; each serves its pipe (ErrorPipe,
// OutputPipe) until PipeThreadsStop is set and the pipe is closed.
void ThdConnectPipeError();
void ThdConnectPipeOutput();

// Types answer + CR into the terminal of the child whose title is ChildSessionTitle. Sends
// nothing when no such child runs. The answer never reaches the trace log. A password
// is typed only once the child's terminal has stopped echoing.
enum class AnswerKind { Plain, Secret };
void SendPW(const GuiString& answer, AnswerKind kind = AnswerKind::Plain);

// Stops the children of the runs under way (StopChildSessions, so a child still being
// started is stopped too) and deletes the archivers' leftover temporary files in
// WorkDirectory ("_Z*." of PKZIP, "zi" + six characters of Info-ZIP).
void StopSession();
// Stops the run under way: StopRequested tells its thread, StopSession its children.
void StopRun();
// The Cancel and the close of a window whose thread may run: while the thread runs they
// stop its run (StopRun) and the window waits for the thread's end. Whether it ran.
bool StopWhileRunning(const GuiThreadHandle& thread);

// The questions the readers put to the user while the child waits. Each is replaceable, so
// that the prompt windows can be installed once they exist and tests can answer.
struct PromptAnswerer {
  // Asks for the password of PasswordFileName (or of the first name of the skipped lists)
  // and stores the answer in Password, "" for Cancel; the reader sends it.
  void (*AskPassword)() = nullptr;
  // Shows OverwriteQuestion and sends the answer itself (AnswerOverwrite).
  void (*AskOverwrite)() = nullptr;
  // Asks for the disk InsertDiskText and sends the answer itself (AnswerDisk).
  void (*AskDisk)() = nullptr;
  // Whether the running child waits for an answer on its terminal; without one the layer
  // is asked about the session of ChildSessionTitle.
  bool (*ChildWaits)() = nullptr;
};
// The answers given when nothing else is installed are those of each window's Cancel
// button: no password (Password = ""), Escape to the overwrite question, Escape to the
// disk request.
PromptAnswerer DefaultPromptAnswerer();
// Installs the answerer; a member left null keeps the default answer.
void SetPromptAnswerer(const PromptAnswerer& answerer);

// The answers of the overwrite question's buttons and of the disk request's buttons, as
// sent to the child.
enum class OverwriteAnswer { Yes, No, All, Cancel };
void AnswerOverwrite(OverwriteAnswer answer);
// OK sends a CR alone, Cancel the Escape character.
void AnswerDisk(bool ok);

// The password window's texts and answer. PasswordPromptMemberName settles
// PasswordFileName (the first quoted name of the skipped lists when they are not empty)
// and answers what the window shows for it: "[" name "]", names longer than 40 characters
// shortened to "..." and their last 38; "" without a name.
GuiString PasswordPromptMemberName();
// What the password window asks for: a member's password, to read it, or the password
// that the files Zip adds are encrypted with (Zip's own question, and the add's before its
// runs). Set by the one who opens the window, for that window.
enum class PasswordPurpose { ReadMember, EncryptAdded };
extern std::atomic<PasswordPurpose> PasswordAskedFor;
// The language text of the request: TXT_PASSWORD_ENCRYPT_REQUEST for the password of what
// is added, else TXT_PASSWORD_FIRST_REQUEST for the first request (Password and
// BadPasswordFiles both ""), TXT_PASSWORD_RETRY for a retry.
LONG PasswordPromptTextId();
// OK stores the typed text trimmed; Cancel stores "".
void PasswordAnswered(const GuiString& typed, bool ok);

// The disk request's text: InsertDiskText is settled first ("" becomes PendingDiskText,
// or "<next>" when that is "" too); then lastDiskText when it equals lastWord, else
// insertPrefix + InsertDiskText + ".".
GuiString InsertDiskMessage(const GuiString& lastWord, const GuiString& lastDiskText,
                            const GuiString& insertPrefix);

// The recognition of one connection's text: text is what the reader has captured so far
// (the new piece already appended). The matching row acts (asks, answers, fills the name
// lists) and leaves in text what is still to be matched. PasswordFileName is emptied
// first, as with every piece that arrives.
void RecogniseErrorText(std::string& text);
// While set, Zip's question for the password of what it encrypts ("Enter password: ") is
// answered with Password without asking: the add asked for it before its runs.
extern std::atomic<bool> ZipPasswordGiven;
void RecogniseOutputText(std::string& text);
