// The dialog manager driven through the real input path: Tab and Backtab, the arrows in a
// radio group, mnemonics, Enter and Esc.
#include "dialogs_fixture.h"

namespace {

using dlgtest::CheckOf;
using dlgtest::Commands;
using dlgtest::ModalDialog;

HWND Focus() { return WinQueryFocus(HWND_DESKTOP); }

TEST(DialogKeys, TabWalksTheTabStopsInOrderAndWraps) {
  ModalDialog dlg(DLG_MAIN);
  ASSERT_NE(dlg.hwnd(), NULLHANDLE);
  ASSERT_TRUE(dlg.WaitRunning());
  // The text and the second radio button are no tab stops; the first is the check box.
  const std::vector<HWND> order = {dlg.item(IDC_CHECK), dlg.item(IDC_FAST), dlg.item(DID_OK),
                                   dlg.item(DID_CANCEL), dlg.item(IDC_APPLY)};
  EXPECT_EQ(Focus(), order[0]);
  for (size_t i = 1; i <= order.size(); ++i) {
    ASSERT_TRUE(Os2TestKey("Tab"));
    EXPECT_EQ(Focus(), order[i % order.size()]) << "after Tab " << i;
  }
  for (size_t i = order.size(); i-- > 0;) {
    ASSERT_TRUE(Os2TestKey("Backtab"));
    EXPECT_EQ(Focus(), order[i]) << "after Backtab to " << i;
  }
  ASSERT_TRUE(Os2TestKey("Shift+Tab"));
  EXPECT_EQ(Focus(), order.back());
}

TEST(DialogKeys, ArrowsMoveWithinTheRadioGroupAndCheckAsTheyGo) {
  ModalDialog dlg(DLG_MAIN);
  ASSERT_TRUE(dlg.WaitRunning());
  const HWND fast = dlg.item(IDC_FAST);
  const HWND safe = dlg.item(IDC_SAFE);
  WinSendMsg(fast, BM_SETCHECK, MPFROMSHORT(1), nullptr);
  ASSERT_TRUE(Os2TestKey("Tab"));
  ASSERT_EQ(Focus(), fast);
  Commands().Take();

  ASSERT_TRUE(Os2TestKey("Down"));
  EXPECT_EQ(Focus(), safe);
  EXPECT_EQ(CheckOf(safe), 1);
  EXPECT_EQ(CheckOf(fast), 0);
  EXPECT_EQ(LONGFROMMR(WinSendMsg(fast, BM_QUERYCHECKINDEX, nullptr, nullptr)), 1);
  // The group wraps, and a key-up or an arrow never leaves it.
  ASSERT_TRUE(Os2TestKey("Down"));
  EXPECT_EQ(Focus(), fast);
  EXPECT_EQ(CheckOf(fast), 1);
  ASSERT_TRUE(Os2TestKey("Up"));
  EXPECT_EQ(Focus(), safe);
  // Tabbing out and back in lands on the checked button of the group.
  ASSERT_TRUE(Os2TestKey("Tab"));
  ASSERT_TRUE(Os2TestKey("Backtab"));
  EXPECT_EQ(Focus(), safe);
  EXPECT_TRUE(Commands().Take().empty()) << "radio buttons send no WM_COMMAND";
}

TEST(DialogKeys, MnemonicsSelectTheirControls) {
  ModalDialog dlg(DLG_MAIN);
  ASSERT_TRUE(dlg.WaitRunning());
  const HWND check = dlg.item(IDC_CHECK);
  WinSetFocus(HWND_DESKTOP, dlg.item(DID_OK));
  Commands().Take();

  // The text's mnemonic passes the focus on to the next tab stop without clicking it.
  ASSERT_TRUE(Os2TestKey("n"));
  EXPECT_EQ(Focus(), check);
  EXPECT_EQ(CheckOf(check), 0);
  // A button's mnemonic, alone (the focus takes no characters) or with Alt, and in
  // either case, clicks it.
  ASSERT_TRUE(Os2TestKey("h"));
  EXPECT_EQ(CheckOf(check), 1);
  ASSERT_TRUE(Os2TestKey("Alt+H"));
  EXPECT_EQ(CheckOf(check), 0);
  ASSERT_TRUE(Os2TestKey("s"));
  EXPECT_EQ(Focus(), dlg.item(IDC_SAFE));
  EXPECT_EQ(CheckOf(dlg.item(IDC_SAFE)), 1);
  ASSERT_TRUE(Os2TestKey("a"));
  EXPECT_EQ(Focus(), dlg.item(IDC_APPLY));
  ASSERT_TRUE(dlgtest::WaitUntil([] { return !Commands().Take().empty(); }));
  // A character no control has does nothing.
  ASSERT_TRUE(Os2TestKey("z"));
  EXPECT_EQ(Focus(), dlg.item(IDC_APPLY));
  EXPECT_TRUE(WinIsWindowVisible(dlg.hwnd()));
}

struct EndKey {
  const char* name;
  const char* key;
  ULONG focusId;  // 0: leave the first tab stop
  ULONG result;
};

class DialogEndKeys : public ::testing::TestWithParam<EndKey> {};

TEST_P(DialogEndKeys, EndTheDialogWithTheirResult) {
  const EndKey& k = GetParam();
  ModalDialog dlg(DLG_MAIN);
  ASSERT_TRUE(dlg.WaitRunning());
  if (k.focusId) WinSetFocus(HWND_DESKTOP, dlg.item(k.focusId));
  Commands().Take();
  ASSERT_TRUE(Os2TestKey(k.key));
  EXPECT_EQ(dlg.Wait(), k.result);
  EXPECT_EQ(Commands().Take(), std::vector<ULONG>{k.result}) << "the procedure saw the command";
}

INSTANTIATE_TEST_SUITE_P(
    Keys, DialogEndKeys,
    ::testing::Values(EndKey{"EnterPressesTheDefault", "Enter", 0, DID_OK},
                      EndKey{"EnterFromACheckBox", "Enter", IDC_CHECK, DID_OK},
                      EndKey{"EnterPressesTheFocusButton", "Enter", DID_CANCEL, DID_CANCEL},
                      EndKey{"Esc", "Esc", 0, DID_CANCEL},
                      EndKey{"SpaceOnAButton", "Space", DID_CANCEL, DID_CANCEL},
                      EndKey{"MnemonicOfAPushButton", "Alt+O", IDC_CHECK, DID_OK}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(DialogKeys, EnterDoesNothingWhenTheDefaultButtonIsDisabled) {
  ModalDialog dlg(DLG_MAIN);
  ASSERT_TRUE(dlg.WaitRunning());
  WinEnableWindow(dlg.item(DID_OK), FALSE);
  ASSERT_TRUE(Os2TestKey("Enter"));
  EXPECT_TRUE(WinIsWindowVisible(dlg.hwnd()));
  ASSERT_TRUE(Os2TestKey("Esc"));
  EXPECT_EQ(dlg.Wait(), ULONG(DID_CANCEL));
}

}  // namespace
