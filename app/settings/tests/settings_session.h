// The built program with its settings file prepared and read back by the test, and the
// Settings window driven through pmctl page by page.
#pragma once
#include <chrono>
#include <functional>
#include <thread>

#include "os2.h"
#include "profile_reader.h"
#include "testsupport/quillarn_session.h"

namespace settings_test {

using namespace quillarn_test;

constexpr int kMain = 3000, kSettings = 3142, kGeneral = 3201, kUnZipPage = 3144,
              kZipPage = 3212, kCheckOutPage = 3226, kPathsPage = 3153, kProgramsPage = 3162;
// The option word of the defaults without AutoOpen, so that no open dialog shows at start.
constexpr ULONG kStartBits = 0x260869EF & ~0x20UL;

inline std::string Bits(ULONG word) { return std::string(reinterpret_cast<const char*>(&word), 4); }

class SettingsSession : public QuillarnSession {
 protected:
  std::string IniName() const { return DrivePath(settingsFile()); }

  // The settings file as a first start leaves it, with the option word given.
  void SeedSettings(ULONG bits = kStartBits,
                    const std::vector<std::array<std::string, 3>>& texts = {}) {
    const HINI ini = PrfOpenProfile(0, IniName().c_str());
    ASSERT_NE(ini, NULLHANDLE);
    EXPECT_TRUE(PrfWriteProfileString(ini, "Version", "Number", "2.5.0"));
    EXPECT_TRUE(PrfWriteProfileData(ini, "Settings", "SettingsBits", &bits, 4));
    for (const auto& [app, key, value] : texts)
      EXPECT_TRUE(PrfWriteProfileString(ini, app.c_str(), key.c_str(), value.c_str()));
    PrfCloseProfile(ini);
  }

  void Click(int frame, int id) { Do({"click", std::to_string(id), "--frame", std::to_string(frame)}); }
  void Key(const std::string& key) { Do({"key", key}); }
  void Type(const std::string& text) { Do({"type", text}); }

  std::string Checked(int frame, int id) { return Field(frame, id, "checked"); }
  std::string Text(int frame, int id) { return Field(frame, id, "text"); }

  // A screenshot of the screen as it stands, kept in SETTINGS_SHOTS when that names a
  // folder (to be looked at), else in the test's own folder.
  void Screenshot(const std::string& name) {
    const char* keep = std::getenv("SETTINGS_SHOTS");
    const std::filesystem::path folder = keep != nullptr ? std::filesystem::path(keep) : dir_;
    Do({"screenshot", (folder / (name + ".png")).string()});
  }

  // Whether a showing message box (window id 5) holds the text.
  bool BoxSays(const std::string& text) {
    const std::vector<Fields> all = Windows();
    std::string box;
    for (const Fields& w : all)
      if (w.at("class") == "WC_FRAME" && w.at("id") == "5" && w.at("visible") == "true")
        box = w.at("hwnd");
    for (const Fields& w : all)
      if (!box.empty() && w.at("parent") == box && w.at("text").find(text) != std::string::npos)
        return true;
    return false;
  }

  // Opens the Settings window by its button, or by the key that chooses its menu item.
  void OpenSettings(const std::string& key = "") {
    if (key.empty())
      Click(kMain, 3009);
    else
      Key(key);
    ASSERT_EQ(Pmctl({"wait", "--frame", std::to_string(kSettings), "--timeout", "20"}).code, 0)
        << Output();
    ASSERT_TRUE(WaitUntil([&] { return FrameShows(kGeneral); }));
  }
  // Turns the notebook to the page with the keys a user presses (Alt+PageDown, page by
  // page, and back with Alt+PageUp from the last page).
  void TurnTo(int page) {
    for (int i = 0; i < 6 && !FrameShows(page); ++i) Key("Alt+PageDown");
    for (int i = 0; i < 6 && !FrameShows(page); ++i) Key("Alt+PageUp");
    ASSERT_TRUE(WaitUntil([&] { return FrameShows(page); })) << page;
  }
  // The entry's text replaced as a user replaces it: the whole text selected, then typed.
  void Retype(int frame, int id, const std::string& text) {
    Click(frame, id);
    Key("End");
    Key("Shift+Home");
    if (text.empty())
      Key("Delete");
    else
      Type(text);
    ASSERT_TRUE(WaitUntil([&] { return Text(frame, id) == text; })) << Text(frame, id);
  }
  void CloseSettings() {
    Key("Alt+F4");
    ASSERT_TRUE(WaitUntil([&] { return !FrameShows(kSettings); })) << Output();
  }
  // Ends the program by its Exit button and waits for its end.
  void ExitProgram() {
    Click(kMain, 3007);
    ASSERT_EQ(Exit(), std::optional<int>(0)) << Output();
  }
};

}  // namespace settings_test
