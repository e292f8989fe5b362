// The recognition tables of the pipe readers: the fixed phrases of the archivers'
// questions and messages, and what each one does to the captured text and the globals.
#include <atomic>
#include <mutex>
#include <string>
#include <string_view>

#include "app/globals.h"
#include "archiver/pipe_readers.h"
#include "os2.h"
#include "os2/host.h"
#include "qlnls_texts.h"

namespace {

constexpr size_t npos = std::string::npos;
constexpr size_t kLastNameLimit = 999;  // characters of a name kept before its line ends
constexpr char kEscape[] = "\x1b";

std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

std::string Quoted(std::string_view name) { return "\"" + std::string(name) + "\""; }

bool Contains(const std::string& text, std::string_view phrase) {
  return text.find(phrase) != npos;
}

// The installed answerer, read by the reader threads and set at start-up or by tests.
std::mutex answererLock;
PromptAnswerer installedAnswerer;

PromptAnswerer Answerer() {
  PromptAnswerer defaults = DefaultPromptAnswerer();
  std::lock_guard lock(answererLock);
  PromptAnswerer chosen = installedAnswerer;
  if (chosen.AskPassword == nullptr) chosen.AskPassword = defaults.AskPassword;
  if (chosen.AskOverwrite == nullptr) chosen.AskOverwrite = defaults.AskOverwrite;
  if (chosen.AskDisk == nullptr) chosen.AskDisk = defaults.AskDisk;
  if (chosen.ChildWaits == nullptr) chosen.ChildWaits = defaults.ChildWaits;
  return chosen;
}

// How long a child that has written a prompt may take to reach the read of its answer.
constexpr int kPromptReadWaitMs = 2000, kPromptReadPollMs = 5;

// The layer's answer for the session of ChildSessionTitle, given the child time to reach
// its read; false once the session has gone or the time is up.
bool LayerSaysChildWaits() {
  const std::string title(ChildSessionTitle.view());
  if (title.empty()) return false;
  for (int waited = 0; waited <= kPromptReadWaitMs; waited += kPromptReadPollMs) {
    const ULONG session = Os2FindSessionByTitle(title.c_str());
    if (session == 0) return false;
    if (Os2SessionWaitsForInput(session)) return true;
    DosSleep(kPromptReadPollMs);
  }
  return false;
}

// A question counts only when it ends what the child has written and the child waits for
// its answer on the terminal: a member name holding the words of a question is no question.
bool AskedAtTheEnd(const std::string& text, std::string_view question) {
  return text.ends_with(question) && Answerer().ChildWaits();
}

// Asks for a password and sends what the user gave ("" after Cancel: a CR alone).
void AskAndSendPassword() {
  Answerer().AskPassword();
  SendPW(Password, AnswerKind::Secret);
}

// The skipped-member messages whose names the password retry needs. PKZIP's end at the
// next "PKZIP:" or CR; Info-ZIP's ("   skipping: NAME   incorrect password") at the line
// end, and only the two password reasons count.
struct NameMessage {
  std::string_view phrase;
  size_t nameOffset;  // from the end of the phrase to the name's start
  GuiString* list;
  GuiString* last;
};

const NameMessage kPkzipNameMessages[] = {
    {"Skipping encrypted file", 1, &EncryptedSkippedFiles, &LastEncryptedSkippedFile},
    {"Incorrect password for file: ", 0, &BadPasswordFiles, &LastBadPasswordFile},
    {"Incorrect password ", 0, &BadPasswordFiles, &LastBadPasswordFile},
};

struct SkipReason {
  std::string_view text;
  GuiString* list;
  GuiString* last;
};
constexpr std::string_view kInfoZipSkipping = "skipping: ";
const SkipReason kInfoZipReasons[] = {
    {" incorrect password", &BadPasswordFiles, &LastBadPasswordFile},
    {" unable to get password", &EncryptedSkippedFiles, &LastEncryptedSkippedFile},
};

void AppendName(GuiString& list, std::string_view name) {
  if (name.empty()) return;
  std::string quoted = Quoted(name);
  list = GuiLen(list) == 0 ? GuiString(quoted) : list + " " + quoted.c_str();
}

// A name message found in the text: where it starts, where its line ends (npos while
// the end has not arrived), where the rest after the line end begins, and its name.
struct NameFound {
  size_t at = npos;
  size_t lineEnd = npos;
  size_t rest = npos;
  std::string_view name;
  GuiString* list = nullptr;
  GuiString* last = nullptr;
};

// Past a line end at e: a CR with its LF, an LF, or nothing for "PKZIP:" (the next message).
size_t AfterLineEnd(const std::string& text, size_t e) {
  if (text[e] == '\r') return text.compare(e + 1, 1, "\n") == 0 ? e + 2 : e + 1;
  if (text[e] == '\n') return e + 1;
  return e;
}

NameFound FindPkzipName(const std::string& text, const NameMessage& message) {
  NameFound found;
  found.at = text.find(message.phrase);
  if (found.at == npos) return found;
  found.list = message.list;
  found.last = message.last;
  size_t nameStart = std::min(text.size(), found.at + message.phrase.size() + message.nameOffset);
  size_t pkzip = text.find("PKZIP:", found.at);
  size_t cr = text.find('\r', found.at);
  size_t e = std::min(pkzip, cr);
  if (e == npos) {
    found.name = TrimBlanks(std::string_view(text).substr(nameStart, kLastNameLimit));
    return found;
  }
  found.lineEnd = e;
  found.rest = AfterLineEnd(text, e);
  found.name = e > nameStart ? TrimBlanks(std::string_view(text).substr(nameStart, e - nameStart))
                             : std::string_view();
  return found;
}

// The first Info-ZIP skip line that names a password reason, complete or not.
NameFound FindInfoZipName(const std::string& text) {
  for (size_t at = text.find(kInfoZipSkipping); at != npos;
       at = text.find(kInfoZipSkipping, at + 1)) {
    size_t nameStart = at + kInfoZipSkipping.size();
    size_t e = text.find_first_of("\r\n", nameStart);
    std::string_view line =
        std::string_view(text).substr(nameStart, e == npos ? npos : e - nameStart);
    for (const SkipReason& reason : kInfoZipReasons) {
      size_t r = line.rfind(reason.text);
      if (r == npos) continue;
      // The reason ends the line (or the text while the line end is still to come).
      if (TrimBlanks(line.substr(r + reason.text.size())).size() != 0) continue;
      NameFound found;
      found.at = at;
      found.name = TrimBlanks(line.substr(0, r));
      found.list = reason.list;
      found.last = reason.last;
      if (e != npos) {
        found.lineEnd = e;
        found.rest = AfterLineEnd(text, e);
      }
      return found;
    }
    if (e == npos) break;
  }
  return {};
}

// The earliest name message in the text, of either vocabulary.
NameFound FindNameMessage(const std::string& text) {
  NameFound best = FindInfoZipName(text);
  for (const NameMessage& message : kPkzipNameMessages) {
    NameFound found = FindPkzipName(text, message);
    if (found.at < best.at) best = found;
  }
  return best;
}

// Completes a name message whose line has ended: the name joins its list, and matching
// goes on with what followed the line end.
void TakeName(std::string& text, const NameFound& found) {
  AppendName(*found.list, found.name);
  *found.last = "";
  Password = "";
  text.erase(0, found.rest);
}

// A name message whose line end has not arrived: its name so far stands alone in the
// last-name string, and the text waits for more.
void NoteUnfinishedName(const NameFound& found) {
  *found.last = Quoted(found.name.substr(0, kLastNameLimit)).c_str();
}

constexpr std::string_view kRepairQuestion =
    "Errors were found in .ZIP file, attempt to fix (<Y>es/<N>o)? ";

// The repair question is always refused; the text is consumed like after every answer.
void RefuseRepair(std::string& text) {
  SendPW("N");
  Password = "";
  text.clear();
}

// The member that UnZip's last password prompt named, which its retry prompt does not
// name again. The error reader alone reads and writes it.
std::string promptedMember;

// Row actions of the error text that answer a question or drop a known line; false when no
// such row applies.
bool AnswerErrorQuestion(std::string& text) {
  // Zip asks twice for the password of what it encrypts: the second answer repeats the first.
  if (AskedAtTheEnd(text, "Verify password: ")) {
    text.clear();
    SendPW(Password, AnswerKind::Secret);
    return true;
  }
  if (text.size() > 17 && AskedAtTheEnd(text, "password: ") &&
      !text.ends_with("password incorrect--reenter: ") && !text.ends_with("Enter password: ")) {
    size_t bracket = text.find("] ");
    size_t start = bracket == npos ? 1 : bracket + 2;
    size_t end = text.rfind(" password: ");
    if (end != npos && end < start) end = npos;
    promptedMember = text.substr(start, end == npos ? npos : end - start);
    PasswordFileName = promptedMember.c_str();
    Password = "";
    text.clear();
    AskAndSendPassword();
    return true;
  }
  if (AskedAtTheEnd(text, "password incorrect--reenter: ")) {
    text.clear();
    // The question asked again is for the member that the prompt before it named.
    PasswordFileName = promptedMember.c_str();
    AskAndSendPassword();
    return true;
  }
  if (AskedAtTheEnd(text, "Enter password: ")) {
    text.clear();
    if (ZipPasswordGiven.load()) {
      SendPW(Password, AnswerKind::Secret);
      return true;
    }
    Password = "";
    promptedMember.clear();  // Zip's question names no member
    PasswordAskedFor = PasswordPurpose::EncryptAdded;
    AskAndSendPassword();
    PasswordAskedFor = PasswordPurpose::ReadMember;
    return true;
  }
  if (Contains(text, "write error")) {
    Password = "N";
    SendPW(Password);
    text.clear();
    return true;
  }
  if (Contains(text, "to quit, or any other key to continue ---")) {
    Password = "";
    SendPW(Password);
    text.clear();
    return true;
  }
  if (text == "\r" + std::string(57, ' ') + "\r") {
    Password = "";
    text.clear();
    return true;
  }
  return false;
}

// A disk request ("Insert Disk #3 - ... to abort"): the disk is noted at once, the user
// asked once the whole request has arrived.
bool AnswerDiskRequest(std::string& text) {
  constexpr std::string_view kDisk = "Insert Disk #", kLastDisk = "Insert the LAST disk";
  size_t p = text.find(kDisk);
  size_t phraseEnd = 0;
  if (p != npos) {
    phraseEnd = p + kDisk.size();
    std::string_view rest = TrimBlanks(std::string_view(text).substr(phraseEnd, kLastNameLimit));
    if (size_t dash = rest.find('-'); dash != npos) rest = TrimBlanks(rest.substr(0, dash));
    PendingDiskText = std::string(rest).c_str();
  } else if ((p = text.find(kLastDisk)) != npos) {
    phraseEnd = p + kLastDisk.size();
    PendingDiskText = "LAST";
  } else {
    return false;
  }
  if (text.find("to abort", phraseEnd) != npos) {
    InsertDiskText = PendingDiskText;
    Answerer().AskDisk();
    PendingDiskText = "";
    InsertDiskText = "";
    Password = "";
    text.clear();
  }
  return true;
}

}  // namespace

std::atomic<bool> ZipPasswordGiven{false};
std::atomic<PasswordPurpose> PasswordAskedFor{PasswordPurpose::ReadMember};

void RecogniseErrorText(std::string& text) {
  PasswordFileName = "";
  for (;;) {
    // A message whose line has ended is taken before any question after it, so that a
    // member named just before the next prompt is not lost with the prompt's text.
    NameFound name = FindNameMessage(text);
    if (name.at != npos && name.lineEnd != npos) {
      TakeName(text, name);
      continue;
    }
    if (AnswerErrorQuestion(text)) return;
    if (name.at != npos) {
      NoteUnfinishedName(name);
      return;
    }
    if (Contains(text, kRepairQuestion)) RefuseRepair(text);
    return;
  }
}

void RecogniseOutputText(std::string& text) {
  PasswordFileName = "";
  if (AnswerDiskRequest(text)) return;
  if (Contains(text, kRepairQuestion)) {
    RefuseRepair(text);
    return;
  }
  if (Contains(text, "Overwrite? (<Y>es/<N>o/<A>ll/<ESC>)? ")) {
    size_t start = text.find_first_not_of(" \r\n");
    OverwriteQuestion =
        std::string(TrimBlanks(std::string_view(text).substr(start == npos ? text.size() : start)))
            .c_str();
    Answerer().AskOverwrite();
    OverwriteQuestion = "";
    Password = "";
    text.clear();
  }
}

PromptAnswerer DefaultPromptAnswerer() {
  PromptAnswerer answerer;
  answerer.AskPassword = [] { Password = ""; };
  answerer.AskOverwrite = [] { AnswerOverwrite(OverwriteAnswer::Cancel); };
  answerer.AskDisk = [] { AnswerDisk(false); };
  answerer.ChildWaits = LayerSaysChildWaits;
  return answerer;
}

void SetPromptAnswerer(const PromptAnswerer& answerer) {
  std::lock_guard lock(answererLock);
  installedAnswerer = answerer;
}

void AnswerOverwrite(OverwriteAnswer answer) {
  switch (answer) {
    case OverwriteAnswer::Yes:
      SendPW("Y");
      break;
    case OverwriteAnswer::No:
      SendPW("N");
      break;
    case OverwriteAnswer::All:
      SendPW("A");
      break;
    case OverwriteAnswer::Cancel:
      SendPW(kEscape);
      break;
  }
}

void AnswerDisk(bool ok) { SendPW(ok ? "" : kEscape); }

GuiString PasswordPromptMemberName() {
  if (GuiLen(EncryptedSkippedFiles) != 0 || GuiLen(BadPasswordFiles) != 0) {
    std::string lists = std::string(EncryptedSkippedFiles.view()).append(BadPasswordFiles.view());
    std::string_view names = TrimBlanks(lists);
    if (!names.empty()) {
      size_t open = names.find('"');
      size_t close = open == npos ? npos : names.find('"', open + 1);
      if (open != npos) names = names.substr(open + 1, close == npos ? npos : close - open - 1);
    }
    PasswordFileName = std::string(names).c_str();
  }
  if (GuiLen(PasswordFileName) == 0) return "";
  std::string name(PasswordFileName.view());
  if (name.size() > 40) name = "..." + name.substr(name.size() - 38);
  return ("[" + name + "]").c_str();
}

LONG PasswordPromptTextId() {
  if (PasswordAskedFor.load() == PasswordPurpose::EncryptAdded) return TXT_PASSWORD_ENCRYPT_REQUEST;
  return GuiLen(Password) == 0 && GuiLen(BadPasswordFiles) == 0 ? TXT_PASSWORD_FIRST_REQUEST
                                                                : TXT_PASSWORD_RETRY;
}

void PasswordAnswered(const GuiString& typed, bool ok) {
  Password = ok ? GuiTrim(typed) : GuiString("");
  if (Password.isNothing()) Password = "";
}

GuiString InsertDiskMessage(const GuiString& lastWord, const GuiString& lastDiskText,
                            const GuiString& insertPrefix) {
  if (GuiLen(InsertDiskText) == 0)
    InsertDiskText = GuiLen(PendingDiskText) != 0 ? PendingDiskText : GuiString("<next>");
  if (InsertDiskText == lastWord) return lastDiskText;
  return insertPrefix + InsertDiskText + ".";
}
