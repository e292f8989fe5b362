/*
 * Keeps the created directories in one global table and carries it to and from a text file in the
 * target, one path a line. Reading empties the table first, so a caller reads the record, adds its
 * new directories and then writes the whole list back.
 */
#include "created_dirs.h"

#include <os2/crt.h>

#include <cstdio>
#include <cstring>

#include "file_table.h"

char CreatedDirs[kMaxCreatedDirs][kDirChars];
int CreatedDirCount = 0;

namespace {

char RecordName[kNameChars];

void NameRecord(const char* target) {
  std::snprintf(RecordName, sizeof RecordName, "%s%s", target, kCreatedDirsFile);
}

}  // namespace

void ReadCreatedDirs(const char* target) {
  CreatedDirCount = 0;
  NameRecord(target);
  std::FILE* in = crt::fopen(RecordName, "r");
  if (!in) return;
  char line[kNameChars + 2];
  while (std::fgets(line, sizeof line, in)) {
    line[std::strcspn(line, "\r\n")] = '\0';
    // Blank lines and overlong paths are skipped, so each path kept fits its slot whole.
    if (line[0] != '\0' && std::strlen(line) <= kPathChars) AddCreatedDir(line);
  }
  std::fclose(in);
}

void AddCreatedDir(const char* dir) {
  for (int i = 0; i < CreatedDirCount; ++i)
    if (std::strcmp(CreatedDirs[i], dir) == 0) return;
  if (CreatedDirCount == kMaxCreatedDirs) return;
  std::snprintf(CreatedDirs[CreatedDirCount++], kDirChars, "%s", dir);
}

bool WriteCreatedDirs(const char* target) {
  NameRecord(target);
  std::FILE* out = crt::fopen(RecordName, "w");
  if (!out) return false;
  for (int i = 0; i < CreatedDirCount; ++i) std::fprintf(out, "%s\n", CreatedDirs[i]);
  // Closing flushes the buffered lines, so a full disk may show only here.
  return std::fclose(out) == 0;
}
