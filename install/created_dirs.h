// The record of the directories the installer created for the product, kept in the
// target, so that Remove deletes those and no directory that stood before.
#pragma once
#include "installer.h"

// A path of kPathChars characters holds at most this many directories.
inline constexpr int kMaxCreatedDirs = int(kPathChars / 2) + 1;
extern char CreatedDirs[kMaxCreatedDirs][kDirChars];
extern int CreatedDirCount;

// Reads the record of the target (with its trailing "\") into CreatedDirs; none when
// there is no record.
void ReadCreatedDirs(const char* target);
// Adds a directory (once) to CreatedDirs.
void AddCreatedDir(const char* dir);
// Writes CreatedDirs as the target's record; false when it could not be written.
bool WriteCreatedDirs(const char* target);
