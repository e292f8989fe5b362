// The C runtime's file functions as the program sees them: names are OS/2 names
// (drive letters, "\" or "/"), translated by the layer. Text mode writes LF and reads
// LF or CR LF as one line end; binary mode ("b") passes bytes unchanged. Failures set
// errno as the host's C library does.
#pragma once
#include <cstdio>
#include <ctime>

namespace crt {

FILE* fopen(const char* name, const char* mode);
int remove(const char* name);
int rename(const char* oldName, const char* newName);
int mkdir(const char* name);
int rmdir(const char* name);
int access(const char* name, int mode);  // mode 0 existence, 2 write, 4 read, 6 both

struct Stat {
  bool isDirectory;
  bool isRegular;
  bool isLink;  // only lstat sets it
  long long size;
  time_t mtime;
  unsigned mode;  // host permission bits
};
int stat(const char* name, Stat* st);   // follows a symbolic link
int lstat(const char* name, Stat* st);  // describes the link itself

int flushall();  // flushes every open stream; answers the count of streams

// Runs the line with the command processor COMSPEC names ("COMSPEC /c line") as a child
// with the program's standard handles and current directory, and waits for it: the
// processor's code, or -1 (errno set) when it could not be started. A null line answers
// whether a command processor is there (non-zero) or not (0).
int system(const char* line);

}  // namespace crt
