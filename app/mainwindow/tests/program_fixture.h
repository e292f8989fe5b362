// What the main window's test programs share: the runtime on the memory screen started
// as the program starts it, over a private C: drive (the test's own HOME) with the
// program's defaults, and the built language library loaded as the program's own.
#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>

#include <deque>
#include <filesystem>
#include <string>

#include "testsupport/runtime_fixture.h"
#include "testsupport/temp_home.h"
#include "app/globals.h"
#include "app/language_library.h"
#include "gui/app.h"
#include "os2/host.h"

namespace programtest {

// A fresh directory /tmp/quillarn-<stem>-XXXXXX as HOME (the C: drive), with the
// program's defaults; it goes when the test program ends.
inline std::filesystem::path FreshHome(const char* stem) {
  static std::deque<testsupport::TempHome> homes;
  const std::string& home = homes.emplace_back(std::string("quillarn-") + stem).path();
  AssignProgramDefaults();
  return home;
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
