// A fresh temporary directory as drive C: for each test: HOME points at it, the drive
// table is read again, and C:\ is the current directory. Helpers reach the same files
// by their host paths to set up and check what the statements do.
#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "os2/host.h"

class DriveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/gui-statements-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    root_ = tmpl;
    UseDrives("");
  }

  void TearDown() override {
    namespace fs = std::filesystem;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(root_, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
      if (!it->is_symlink())
        fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
    }
    fs::remove_all(root_, ec);
  }

  // Sets OS2_DRIVES for this test and makes C:\ (the temporary directory) current.
  void UseDrives(const std::string& drives) {
    setenv("HOME", root_.c_str(), 1);
    setenv("OS2_DRIVES", drives.c_str(), 1);
    ASSERT_EQ(chdir(root_.c_str()), 0);
    Os2ReloadDriveTable();
  }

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
};
