// What the main window's test programs share: the runtime on the memory screen started
// as the program starts it, over a private C: drive (the test's own HOME) with the
// program's defaults, and the built language library loaded as the program's own.
#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "testsupport/runtime_fixture.h"
#include "app/globals.h"
#include "app/language_library.h"
#include "gui/app.h"
#include "os2/host.h"

namespace programtest {

// A fresh directory /tmp/quillarn-<stem>-XXXXXX as HOME (the C: drive), with the
// program's defaults; empty when no directory could be made.
inline std::filesystem::path FreshHome(const char* stem) {
  std::string pattern = std::string("/tmp/quillarn-") + stem + "-XXXXXX";
  if (::mkdtemp(pattern.data()) == nullptr) return {};
  ::setenv("HOME", pattern.c_str(), 1);
  ::unsetenv("OS2_DRIVES");
  Os2ReloadDriveTable();
  AssignProgramDefaults();
  return pattern;
}

// The runtime on the memory screen, as the program starts it.
inline void StartRuntimeOnly() { coretest::StartHeadlessRuntime(); }

// A fresh home, then the runtime.
inline std::filesystem::path StartRuntime(const char* stem) {
  std::filesystem::path home = FreshHome(stem);
  StartRuntimeOnly();
  return home;
}

// The build's bin directory (QLNLS.dll, Quillarn.hlp) as the program directory, and its
// language library loaded.
inline bool LoadBuiltLanguageLibrary() {
  std::string library;
  if (!Os2PathFromHost(QUILLARN_BIN_DIR, library)) return false;
  ProgramDirectory = (library + "\\").c_str();
  return LoadLanguageLibrary();
}

}  // namespace programtest
