// A fresh temporary directory as drive C: for each test, with the program globals at their
// defaults and the settings file C:\Quillarn.ini open in IniHandle. Helpers store and read
// profile values through the layer's own calls, so the tests see exactly what is stored.
#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <optional>
#include <optional>
#include <string>

#include "app/globals.h"
#include "app/settings.h"
#include "app/startup.h"
#include "os2.h"
#include "os2/host.h"
#include "testsupport/temp_home.h"

class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_.emplace("quillarn-settings");
    root_ = dir_->path();
    std::filesystem::create_directory(Host("d"));
    ASSERT_TRUE(testsupport::UseHome(root_, "D:=" + Host("d")));

    ResetDefaults();
    IniHandle = NULLHANDLE;
    SettingsBits = LoadedSettingsBits = 0;
    UnZipRespectPath = UnZipOverwrite = UnZipUseZipLocation = 0;
    OpenIni();
  }

  // The program defaults, with the paths that the main window's start-up would set.
  void ResetDefaults() {
    AssignProgramDefaults();
    InstanceNumber = 1;
    IniFilePath = "C:\\Quillarn.ini";
    WorkLocation = "C:";
    ProgramDirectory = "C:\\";
  }

  void TearDown() override {
    CloseIni();
    ASSERT_EQ(chdir("/"), 0);
    dir_.reset();
  }

  void OpenIni() {
    IniHandle = PrfOpenProfile(NULLHANDLE, IniFilePath.text());
    ASSERT_NE(IniHandle, NULLHANDLE);
  }

  void CloseIni() {
    if (IniHandle != NULLHANDLE) PrfCloseProfile(IniHandle);
    IniHandle = NULLHANDLE;
  }

  void Store(const char* app, const char* key, const char* text) {
    ASSERT_TRUE(PrfWriteProfileString(IniHandle, app, key, text));
  }

  void StoreWord(ULONG word) {
    ASSERT_TRUE(PrfWriteProfileData(IniHandle, "Settings", "SettingsBits", &word, 4));
  }

  // The stored bytes of a key, or nothing when it is missing; the file is read anew.
  std::optional<std::string> Stored(const char* app, const char* key) {
    HINI reader = PrfOpenProfile(NULLHANDLE, IniFilePath.text());
    EXPECT_NE(reader, NULLHANDLE);
    std::optional<std::string> bytes;
    ULONG size = 0;
    if (PrfQueryProfileSize(reader, app, key, &size)) {
      std::string data(size, '\0');
      if (PrfQueryProfileData(reader, app, key, data.data(), &size)) bytes = data.substr(0, size);
    }
    PrfCloseProfile(reader);
    return bytes;
  }

  // A stored text value without its NUL.
  std::optional<std::string> StoredText(const char* app, const char* key) {
    auto bytes = Stored(app, key);
    if (bytes && !bytes->empty() && bytes->back() == '\0') bytes->pop_back();
    return bytes;
  }

  std::optional<ULONG> StoredWord() {
    auto bytes = Stored("Settings", "SettingsBits");
    if (!bytes || bytes->size() != 4) return std::nullopt;
    ULONG word = 0;
    std::memcpy(&word, bytes->data(), 4);
    return word;
  }

  std::string Host(const std::string& relative) const { return root_ + "/" + relative; }

  bool HostExists(const std::string& relative) const {
    std::error_code ec;
    return std::filesystem::exists(Host(relative), ec);
  }

  void MakeHostFile(const std::string& relative) const {
    std::filesystem::create_directories(std::filesystem::path(Host(relative)).parent_path());
    FILE* file = std::fopen(Host(relative).c_str(), "w");
    ASSERT_NE(file, nullptr);
    std::fclose(file);
  }

  std::optional<testsupport::TempDir> dir_;
  std::string root_;
};
