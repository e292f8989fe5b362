// The program's settings file written by a test before the program starts, through the
// layer's profile calls (the file's own format).
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "os2.h"

namespace quillarn_test {

class SettingsFile {
 public:
  explicit SettingsFile(const std::string& os2Name) {
    handle_ = PrfOpenProfile(0, os2Name.c_str());
  }
  ~SettingsFile() {
    if (handle_ != NULLHANDLE) PrfCloseProfile(handle_);
  }
  SettingsFile(const SettingsFile&) = delete;
  SettingsFile& operator=(const SettingsFile&) = delete;
  void Text(const char* app, const char* key, const std::string& value) {
    EXPECT_TRUE(PrfWriteProfileString(handle_, app, key, value.c_str()));
  }
  // A 32-bit binary value, such as the option word.
  void Word(const char* app, const char* key, uint32_t value) {
    EXPECT_TRUE(PrfWriteProfileData(handle_, app, key, &value, sizeof value));
  }

 private:
  HINI handle_ = NULLHANDLE;
};

}  // namespace quillarn_test
