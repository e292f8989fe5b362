// The language library QLNLS.dll, loaded as the program loads it, holds a usable text for
// every number the program asks for.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

#include "os2.h"
#include "qlnls_texts.h"

namespace {

// Every text number that qlnls_texts.h names, by its name: the build reads the list from
// the header itself.
struct NamedText {
  const char* name;
  ULONG id;
};
constexpr NamedText kUsedTexts[] = {
#include "qlnls_text_ids.inc"
};

// Texts of push buttons, check boxes, radio buttons and menu items: each shows a mnemonic.
constexpr ULONG kMnemonicTexts[] = {
    TXT_HELP,
    TXT_OK,
    TXT_CANCEL,
    TXT_SAVE_SETTINGS,
    TXT_UNDO,
    TXT_DEFAULT,
    TXT_MAIN_ALL,
    TXT_MAIN_NONE,
    TXT_MAIN_SETTINGS,
    TXT_MAIN_NEW,
    TXT_MAIN_ADD,
    TXT_MAIN_DELETE,
    TXT_MAIN_SAVEAS,
    TXT_MAIN_SEARCH,
    TXT_MAIN_UNZIP,
    TXT_MAIN_VIEW,
    TXT_MAIN_PRINT,
    TXT_MAIN_COMMENTS,
    TXT_MAIN_OPEN,
    TXT_MAIN_PRODINFO,
    TXT_MAIN_EXIT,
    TXT_MAIN_LUMORA,
    TXT_MAIN_AUTOCOMMENTS,
    TXT_MAIN_EXTENDED_SELECTION,
    TXT_MAIN_CHECKOUT,
    TXT_UNZIP_ALL,
    TXT_UNZIP_SELECTED,
    TXT_UNZIP_RESPECT_PATH,
    TXT_UNZIP_UPDATE,
    TXT_UNZIP_FRESHEN,
    TXT_UNZIP_NEVER,
    TXT_UNZIP_SUBDIR,
    TXT_UNZIP_DEFAULT_PATH,
    TXT_UNZIP_LAST_PATH,
    TXT_UNZIP_ZIP_LOCATION,
    TXT_UNZIP_NO_LOWER,
    TXT_UNZIP_SELECT_DIR,
    TXT_UNZIP_MOVE,
    TXT_FIND_BUTTON,
    TXT_FIND_HIGHLIGHT_ALL,
    TXT_PRINT_PRINT,
    TXT_PRINT_TWO_UP,
    TXT_COMMENTS_COMMENTS,
    TXT_COMMENTS_EAS,
    TXT_ZIP2EXE_FILE,
    TXT_ZIP2EXE_KEEP,
    TXT_ZIP2EXE_DELETE,
    TXT_ZIP2EXE_OS2,
    TXT_ZIP2EXE_DOS,
    TXT_PROMPT_YES,
    TXT_PROMPT_NO,
    TXT_PROMPT_ALL,
    TXT_SEARCH_SEARCH,
    TXT_SEARCH_RESORT,
    TXT_SEARCH_OPEN,
    TXT_SEARCH_DELETE,
    TXT_SEARCH_ASCENDING,
    TXT_SEARCH_NDP,
    TXT_SEARCH_PND,
    TXT_SEARCH_DNP,
    TXT_DELETE_DELETE,
    TXT_ADD_STORE_PATHS,
    TXT_ADD_SUBDIRS,
    TXT_ADD_FRESHEN,
    TXT_ADD_UPDATE,
    TXT_ADD_SYSTEM_HIDDEN,
    TXT_ADD_GROW,
    TXT_ADD_ZIP_DATE_LATEST,
    TXT_ADD_AFTER,
    TXT_ADD_DELETE,
    TXT_ADD_COMMENTS,
    TXT_ADD_SELECT_FILES,
    TXT_ADD_SELECT_DIRECTORY,
    TXT_ADD_NO_FILES,
    TXT_ADD_ALL_FILES,
    TXT_ADD_STORE_SELECTED_DIR,
    TXT_ADDCMNTS_LOAD,
    TXT_ADDCMNTS_CLEAR,
    TXT_GEN_MINIMIZE,
    TXT_GEN_EXTENDED,
    TXT_GEN_LUMORA,
    TXT_GEN_LASERJET,
    TXT_GEN_AUTOOPEN,
    TXT_GEN_AUTOCOMMENTS,
    TXT_GEN_COLORSFONTS,
    TXT_GEN_RESET,
    TXT_GEN_HIDEBUTTONS,
    TXT_GEN_PROGRESS,
    TXT_GEN_AUTOTEST,
    TXT_GEN_AUTOSCAN,
    TXT_UNZ_RESPECT,
    TXT_UNZ_NEVER,
    TXT_UNZ_UPPER,
    TXT_CKO_EXTRACT,
    TXT_CKO_SCAN,
    TXT_CKO_REZIP,
    TXT_CKO_EXIT,
    TXT_CKO_TEST,
    TXT_CKO_DELETE,
    TXT_PATHS_USEZIPLOC,
    TXT_PGMS_CUSTOM,
    TXT_PGMS_CUSTOMSCAN,
    TXT_PROGRESS_MINIMIZE,
    TXT_CHECKOUT_TEST_BUTTON,
    TXT_CHECKOUT_SCAN_BUTTON,
    TXT_CHECKOUT_EXTRACT_BUTTON,
    TXT_CHECKOUT_DELETE_BUTTON,
    TXT_CHECKOUT_COMMENTS_BUTTON,
    TXT_CHECKOUT_REZIP_BUTTON,
    TXT_CHECKOUT_EXIT_BUTTON,
    TXT_MENU_SETTINGS,
    TXT_MENU_OPEN,
    TXT_MENU_NEW,
    TXT_MENU_SAVE_TO,
    TXT_MENU_FILE_DELETE,
    TXT_MENU_FILE,
    TXT_MENU_CHECKOUT,
    TXT_MENU_SEARCH,
    TXT_MENU_UNZIP,
    TXT_MENU_VIEW_SELECTED,
    TXT_MENU_VIEW_COMMENTS,
    TXT_MENU_VIEW,
    TXT_MENU_PRINT,
    TXT_MENU_DELETE,
    TXT_MENU_ADD,
    TXT_MENU_LUMORA,
    TXT_MENU_AUTOCOMMENTS,
    TXT_MENU_EXTENDED_SELECTION,
    TXT_MENU_SAVE_POSITION,
    TXT_MENU_OPTIONS,
    TXT_MENU_SELECT_ALL,
    TXT_MENU_SELECT_NONE,
    TXT_MENU_SELECT,
    TXT_MENU_HELP_INDEX,
    TXT_MENU_HELP_CONTENTS,
    TXT_MENU_GENERAL_HELP,
    TXT_MENU_KEYS_HELP,
    TXT_MENU_PRODUCT_INFORMATION,
    TXT_MENU_HELP,
    TXT_MENU_EXIT,
    TXT_MENU_HELP_FOR_HELP,
    TXT_MENU_HIDE_BUTTONS,
    TXT_MENU_FIND,
    TXT_MENU_SORT_PATH_NAME_DATE,
    TXT_MENU_SORT_NAME_DATE_PATH,
    TXT_MENU_SORT_DATE_NAME_PATH,
    TXT_MENU_SORT_NONE,
    TXT_MENU_SORT_ASCENDING,
    TXT_MENU_SORT,
    TXT_MENU_ZIP2EXE,
    TXT_MENU_TEST,
    TXT_MENU_EXTRACT,
    TXT_MENU_REPOSITORY,
    TXT_MENU_SORT_EXT_NAME_DATE_PATH,
};

// Loads the library by its bare name, found in the program's directory, for one test.
class LanguageLibrary : public ::testing::Test {
 protected:
  void SetUp() override {
    CHAR failed[CCHMAXPATH] = "";
    ASSERT_EQ(DosLoadModule(failed, sizeof failed, "QLNLS", &hmod_), NO_ERROR) << failed;
  }
  void TearDown() override {
    if (hmod_ != 0) {
      EXPECT_EQ(DosFreeModule(hmod_), NO_ERROR);
    }
  }

  // The text of a number, or nothing when the library lacks it.
  std::optional<std::string> Text(ULONG id) const {
    PVOID p = nullptr;
    if (DosGetResource(hmod_, RT_STRING, id, &p) != NO_ERROR) return std::nullopt;
    std::string text(static_cast<const char*>(p));
    EXPECT_EQ(DosFreeResource(p), NO_ERROR);
    return text;
  }

  HMODULE hmod_ = 0;
};

TEST_F(LanguageLibrary, HoldsEveryUsedTextWithinTheLoadLimitAndWithOneMnemonicAtMost) {
  std::map<ULONG, const char*> named;  // two names of one number would show one text for both
  for (const auto& [name, id] : kUsedTexts) {
    SCOPED_TRACE(name);
    const auto [first, added] = named.emplace(id, name);
    EXPECT_TRUE(added) << "text " << id << " is named " << first->second << " too";
    std::optional<std::string> text = Text(id);
    ASSERT_TRUE(text.has_value()) << "text " << id << " is missing";
    EXPECT_FALSE(text->empty()) << "text " << id << " is empty";
    // The program loads at most 2047 characters of a text.
    EXPECT_LE(text->size(), 2047u) << "text " << id;
    // A second mark would show as a stray "~" on a control.
    size_t tilde = text->find('~');
    if (tilde != std::string::npos) {
      EXPECT_EQ(text->find('~', tilde + 1), std::string::npos)
          << "text " << id << " \"" << *text << "\"";
    }
  }
}

TEST_F(LanguageLibrary, ControlTextsCarryExactlyOneMnemonicBeforeACharacter) {
  for (ULONG id : kMnemonicTexts) {
    std::string text = Text(id).value_or("");
    size_t tilde = text.find('~');
    ASSERT_NE(tilde, std::string::npos) << "text " << id << " \"" << text << "\" has no mnemonic";
    EXPECT_LT(tilde + 1, text.size()) << "text " << id << " ends with its mnemonic mark";
    EXPECT_EQ(text.find('~', tilde + 1), std::string::npos)
        << "text " << id << " \"" << text << "\" has two mnemonics";
  }
}

// Texts the program compares or joins directly with a value, without a blank of its own.
TEST_F(LanguageLibrary, TextsJoinedWithValuesReadAsOneSentence) {
  // The insert-disk window compares the disk request's "LAST" with this text.
  EXPECT_EQ(Text(TXT_PROMPT_LAST_DISK_WORD), "LAST");
  // "Insert disk " + disk + "." and "Drive " + "A:" + " is not ready...".
  struct Join {
    ULONG id;
    bool blankAtStart;
    bool blankAtEnd;
  };
  for (const Join& join :
       {Join{TXT_PROMPT_INSERT_DISK, false, true}, Join{TXT_OPEN_DRIVE, false, true},
        Join{TXT_OPEN_NOT_READY, true, false}}) {
    std::string text = Text(join.id).value_or("");
    ASSERT_FALSE(text.empty()) << join.id;
    EXPECT_EQ(text.front() == ' ', join.blankAtStart)
        << "text " << join.id << " \"" << text << "\"";
    EXPECT_EQ(text.back() == ' ', join.blankAtEnd) << "text " << join.id << " \"" << text << "\"";
  }
}

}  // namespace
