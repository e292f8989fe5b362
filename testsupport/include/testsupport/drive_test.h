// A fresh temporary directory as drive C: for each test: HOME points at it, the drive
// table is read again, and C:\ is the current directory. Helpers reach the same files
// by their host paths to set up and check what the statements do.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "testsupport/temp_home.h"

class DriveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_.emplace("gui-statements");
    root_ = dir_->path();
    UseDrives("");
  }

  void TearDown() override { dir_.reset(); }

  // Sets OS2_DRIVES for this test and makes C:\ (the temporary directory) current.
  void UseDrives(const std::string& drives) { ASSERT_TRUE(testsupport::UseHome(root_, drives)); }

  std::string Host(const std::string& relative) const { return root_ + "/" + relative; }

  void WriteHostFile(const std::string& relative, const std::string& bytes) const {
    std::ofstream(Host(relative), std::ios::binary) << bytes;
  }

  std::string ReadHostFile(const std::string& relative) const {
    std::ifstream in(Host(relative), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  bool HostExists(const std::string& relative) const {
    std::error_code ec;
    return std::filesystem::symlink_status(Host(relative), ec).type() !=
           std::filesystem::file_type::not_found;
  }

  std::string root_;

 private:
  std::optional<testsupport::TempDir> dir_;
};
