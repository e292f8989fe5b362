// File statements over the layer's C runtime streams, and the error codes they answer.
#include "gui/file.h"

#include <cerrno>
#include <cstring>
#include <mutex>
#include <new>
#include <string>
#include <system_error>
#include <unordered_set>

#include "os2/crt.h"

namespace {

// The records GuiFileOpen handed out and GuiFileClose has not freed yet. A pointer is
// looked up here before its record is touched, so a stale or foreign pointer is told
// apart from an open file without reading memory that is no longer ours.
class OpenFiles {
 public:
  // One set serves the whole program. It is built on first use, which C++ makes safe when several
  // threads arrive together.
  static OpenFiles& instance() {
    static OpenFiles files;
    return files;
  }

  // Reports a failed insertion as false instead of throwing, so that GuiFileOpen can undo its
  // work.
  bool add(GuiFile* file) {
    std::lock_guard lock(mutex_);
    try {
      live_.insert(file);
    } catch (const std::bad_alloc&) {
      return false;
    }
    return true;
  }

  // The lock covers the check only, not later use of the record, so a file must not be closed
  // while another thread is still working with it.
  bool isOpen(const GuiFile* file) {
    std::lock_guard lock(mutex_);
    return file != nullptr && live_.count(file) != 0 && USHORT(file->magic) == GuiFileMagic;
  }

  // Takes the record out of the live set; false when it was not an open file.
  bool remove(GuiFile* file) {
    // Check and removal share one lock, so when two callers close the same pointer only one gets
    // true and goes on to free the record.
    std::lock_guard lock(mutex_);
    if (file == nullptr || live_.count(file) == 0 || USHORT(file->magic) != GuiFileMagic)
      return false;
    live_.erase(file);
    return true;
  }

 private:
  std::mutex mutex_;
  std::unordered_set<const GuiFile*> live_;
};

bool IsOpen(const GuiFile* file) { return OpenFiles::instance().isOpen(file); }

const char* TextOrEmpty(const GuiString& s) { return s.isNothing() ? "" : s.text(); }

// The C runtime mode of an adjusted mode code, or null when the code is not one.
const char* StreamMode(LONG mode) {
  struct Entry {
    LONG access;
    const char* text;
    const char* binary;
  };
  static constexpr Entry kModes[] = {
      {0x00, "r", "rb"},   {0x01, "w", "wb"},   {0x03, "a", "ab"},
      {0x04, "r+", "r+b"}, {0x06, "a+", "a+b"}, {0x0C, "w+", "w+b"},
  };
  // The text and binary bits only choose the column; what remains must equal a row's access code.
  // Access 0x04 with the binary bit gives "r+b", and 0x02 has no row and gives null.
  const LONG access = mode & ~(GuiFileModeBinary | GuiFileModeText);
  for (const Entry& entry : kModes) {
    if (entry.access == access) return (mode & GuiFileModeBinary) != 0 ? entry.binary : entry.text;
  }
  return nullptr;
}

// Text mode when neither text nor binary is asked for; -1 for a code that asks for both.
LONG AdjustMode(LONG mode) {
  const LONG kind = mode & (GuiFileModeBinary | GuiFileModeText);
  if (kind == (GuiFileModeBinary | GuiFileModeText)) return -1;
  return kind == 0 ? mode | GuiFileModeText : mode;
}

// One line up to a line feed (not kept) or the end of the file.
GuiFileErrorCode ReadLine(FILE* stream, GuiString& line) {
  // The line is collected here and moved to the caller's string only at the end, so on any failure
  // that string keeps its old value.
  std::string text;
  try {
    text.reserve(10);
    for (;;) {
      const int c = std::fgetc(stream);
      if (c == EOF) {
        if (std::ferror(stream) != 0) return GuiFileErrorFromErrno(stream);
        // End of file counts as such only when nothing was read. A file holding "a", a line feed
        // and "b" gives "a", then "b", then GuiFileEndOfFile. An empty line in the middle is a
        // normal, empty result.
        if (text.empty()) return GuiFileEndOfFile;
        break;
      }
      if (c == '\n') break;
      text.push_back(char(c));
    }
  } catch (const std::bad_alloc&) {
    return GuiFileNoMemory;
  }
  GuiString value = GuiStringFromBuffer(text.data(), LONG(text.size()));
  if (value.isNothing()) return GuiFileNoMemory;
  line = std::move(value);
  return GuiFileOk;
}

// A positive width cuts the text but never pads it: "abcdef" with width 3 writes "abc", with width
// 9 all six characters. Width 0 or less writes the whole text.
void WriteText(FILE* stream, const GuiString& text, SHORT width) {
  if (text.isNothing()) return;
  size_t count = std::strlen(text.text());
  if (width > 0 && size_t(width) < count) count = size_t(width);
  std::fwrite(text.text(), 1, count, stream);
}

}  // namespace

GuiFileErrorCode GuiFileOpen(const GuiString& name, LONG mode, GuiFile** file) {
  // Turns off the system's hard error popups, so that a drive that is not ready comes back as a
  // failed call.
  DosError(FERR_DISABLEHARDERR);
  const LONG adjusted = AdjustMode(mode);
  const char* streamMode = adjusted < 0 ? nullptr : StreamMode(adjusted);
  if (streamMode == nullptr) return GuiFileInvalidMode;

  // Cleared first so that a code left by an earlier call is not taken for this one's.
  errno = 0;
  FILE* stream = crt::fopen(TextOrEmpty(name), streamMode);
  if (stream == nullptr) return GuiFileErrorFromErrno(nullptr);

  auto* record = new (std::nothrow) GuiFile{GuiFileMagic, stream, ULONG(adjusted)};
  // Both failures end alike: the record, null or not, is deleted and the stream closed, and *file
  // is not written.
  if (record == nullptr || !OpenFiles::instance().add(record)) {
    delete record;
    std::fclose(stream);
    return GuiFileNoMemory;
  }
  *file = record;
  return GuiFileOk;
}

GuiFileErrorCode GuiFileClose(GuiFile* file) {
  // The record leaves the live set before it is closed and freed, so from here on IsOpen turns the
  // pointer away.
  if (!OpenFiles::instance().remove(file)) return GuiFileNotOpen;
  std::fclose(file->stream);
  *file = GuiFile{};
  delete file;
  return GuiFileOk;
}

// A pointer that is not an open file counts as at its end, which stops a loop reading until then.
// For an open file the answer turns true only after a read has run into the end.
bool GuiFileEof(GuiFile* file) { return !IsOpen(file) || std::feof(file->stream) != 0; }

GuiFileErrorCode GuiFileRead(GuiFile* file, char* buffer, SHORT n) {
  if (!IsOpen(file)) return GuiFileNotOpen;
  if (n <= 0) return GuiFileOk;
  if ((file->mode & GuiFileModeBinary) != 0) {
    if (std::fread(buffer, 1, size_t(n), file->stream) == size_t(n)) return GuiFileOk;
    const GuiFileErrorCode code = GuiFileErrorFromErrno(file->stream);
    // A short read with neither stream flag set maps to GuiFileOk, which must not reach the caller
    // as success.
    return code != GuiFileOk ? code : GuiFileReadError;
  }
  for (SHORT i = 0; i < n; ++i) {
    // Takes one character, white space included, and swallows a comma directly after it. Both
    // "a,b,c" and "abc" fill three places with a, b and c.
    if (std::fscanf(file->stream, "%c,", &buffer[i]) != 1)
      return std::ferror(file->stream) != 0 ? GuiFileErrorFromErrno(file->stream)
                                            : GuiFileEndOfFile;
  }
  return GuiFileOk;
}

// Stops at the first failure; the lines read before it stay filled.
GuiFileErrorCode GuiFileReadLines(GuiFile* file, GuiString* lines, SHORT n) {
  if (!IsOpen(file)) return GuiFileNotOpen;
  if (lines == nullptr || n <= 0) return GuiFileOk;
  for (SHORT i = 0; i < n; ++i) {
    const GuiFileErrorCode code = ReadLine(file->stream, lines[i]);
    if (code != GuiFileOk) return code;
  }
  return GuiFileOk;
}

// The error code is dropped, so a caller who must tell an error from an ordinary line needs
// GuiFileReadLines.
GuiString GuiFileLineInput(GuiFile* file) {
  GuiString line;
  GuiFileReadLines(file, &line, 1);
  return line;
}

GuiFileErrorCode GuiFilePrintTexts(GuiFile* file, const GuiString* texts, const SHORT* widths,
                                   SHORT n, const GuiString& separator) {
  if (!IsOpen(file)) return GuiFileNotOpen;
  for (SHORT i = 0; texts != nullptr && i < n; ++i) {
    WriteText(file->stream, texts[i], widths != nullptr ? widths[i] : SHORT(0));
    // The separator's first character follows each text, the last included: "a" and "b" with ";"
    // give "a;b;". A text that is nothing still gets its separator.
    if (!separator.isNothing())
      std::fputc(static_cast<unsigned char>(separator.text()[0]), file->stream);
  }
  return GuiFileErrorFromErrno(file->stream);
}

GuiFileErrorCode GuiFilePrint(GuiFile* file, const GuiString& text, SHORT width,
                              const GuiString& separator) {
  return GuiFilePrintTexts(file, &text, &width, 1, separator);
}

// A text that is nothing prints as an empty line.
GuiFileErrorCode GuiFilePrintLine(GuiFile* file, const GuiString& text) {
  if (!IsOpen(file)) return GuiFileNotOpen;
  if (std::fprintf(file->stream, "%s\n", TextOrEmpty(text)) < 0)
    return GuiFileErrorFromErrno(file->stream);
  return GuiFileOk;
}

GuiFileErrorCode GuiFilePrintLines(GuiFile* file, const GuiString* texts, SHORT n) {
  if (!IsOpen(file)) return GuiFileNotOpen;
  for (SHORT i = 0; texts != nullptr && i < n; ++i) {
    const GuiFileErrorCode code = GuiFilePrintLine(file, texts[i]);
    if (code != GuiFileOk) return code;
  }
  return GuiFileOk;
}

GuiFileErrorCode GuiFileLen(const GuiString& name, LONGLONG* length) {
  // Writes out what open streams still buffer, so that the size on disk includes it.
  crt::flushall();
  crt::Stat st{};
  errno = 0;
  if (crt::stat(TextOrEmpty(name), &st) != 0) return GuiFileErrorFromErrno(nullptr);
  *length = st.size;
  return GuiFileOk;
}

// Mode 0 asks only whether the entry exists, so directories count too.
bool GuiPathExists(const GuiString& name) { return crt::access(TextOrEmpty(name), 0) == 0; }

GuiFileErrorCode GuiRename(const GuiString& oldName, const GuiString& newName) {
  errno = 0;
  if (crt::rename(TextOrEmpty(oldName), TextOrEmpty(newName)) != 0)
    return GuiFileErrorFromErrno(nullptr);
  return GuiFileOk;
}

GuiFileErrorCode GuiFileCopy(const GuiString& source, const GuiString& target, ULONG options) {
  ULONG copyOptions = 0;
  if ((options & GuiCopyAppend) != 0) copyOptions |= DCPY_APPEND;
  if ((options & GuiCopyReplace) != 0) copyOptions |= DCPY_EXISTING;
  if ((options & GuiCopyFailEAs) != 0) copyOptions |= DCPY_FAILEAS;
  const APIRET rc = DosCopy(TextOrEmpty(source), TextOrEmpty(target), copyOptions);
  // For a copy, access denied is reported as the wrong kind of entry, so it is caught before the
  // general mapping would answer GuiFileAccessDenied.
  return rc == ERROR_ACCESS_DENIED ? GuiFileWrongKind : GuiFileErrorFromRc(rc);
}

// The two conditions of their own: a directory where a file is wanted or a file where a
// directory is wanted answers 4 (the wrong kind of entry), a name that is already taken
// answers 14.
GuiFileErrorCode GuiFileErrorFromErrno(FILE* stream) {
  // With a stream, its flags decide first, and errno is read only after a real error. The flags
  // are then cleared so that the next call does not report the same error again. With null, errno
  // is read at once and the answer is never GuiFileOk, so call it only after a failure.
  if (stream != nullptr) {
    if (std::feof(stream) != 0) return GuiFileEndOfFile;
    if (std::ferror(stream) == 0) return GuiFileOk;
    std::clearerr(stream);
  }
  switch (std::errc(errno)) {
    case std::errc::not_enough_memory:
      return GuiFileNoMemory;
    case std::errc::no_such_file_or_directory:
      return GuiFileNotFound;
    case std::errc::permission_denied:
    case std::errc::operation_not_permitted:
    case std::errc::read_only_file_system:
      return GuiFileAccessDenied;
    case std::errc::invalid_argument:
      return GuiFileInvalidMode;
    case std::errc::no_space_on_device:
      return GuiFileDiskFull;
    case std::errc::is_a_directory:
    case std::errc::not_a_directory:
      return GuiFileWrongKind;
    case std::errc::file_exists:
      return GuiFileExists;
    default:
      return GuiFileOtherError;
  }
}

// Unlike the errno mapping, this one accepts success, so a return code can be passed straight in.
// It also keeps a missing path apart from a missing file.
GuiFileErrorCode GuiFileErrorFromRc(APIRET rc) {
  switch (rc) {
    case NO_ERROR:
      return GuiFileOk;
    case ERROR_FILE_NOT_FOUND:
      return GuiFileNotFound;
    case ERROR_PATH_NOT_FOUND:
      return GuiFilePathNotFound;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_SHARING_BUFFER_EXCEEDED:
    case ERROR_DIRECTORY:
      return GuiFileAccessDenied;
    case ERROR_DRIVE_LOCKED:
      return GuiFileDriveLocked;
    case ERROR_BUFFER_OVERFLOW:
      return GuiFileBufferOverflow;
    case ERROR_DISK_FULL:
      return GuiFileDiskFull;
    case ERROR_INVALID_EA_NAME:
      return GuiFileNoSuchEA;
    default:
      return GuiFileOtherError;
  }
}
