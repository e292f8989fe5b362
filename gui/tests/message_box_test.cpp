// Message boxes: the default captions by icon, written back into the caller's caption, a
// caption given by the caller kept, and the pressed button as the answer.
#include "gui/app.h"
#include "gui/message_box.h"
#include "message_box_fixture.h"

namespace {

using boxtest::Press;
using boxtest::QueueThread;
using boxtest::WaitForBox;

constexpr ULONG kBoxId = 41;

struct CaptionCase {
  const char* name;
  GuiString caption;  // as the caller gives it
  ULONG style;
  const char* shown;   // the box's caption, and the caller's caption afterwards
  const char* button;  // pressed
  SHORT answer;
};

class GuiMsgBoxCaption : public ::testing::TestWithParam<CaptionCase> {
 protected:
  static void SetUpTestSuite() { GuiAppInit("Quillarn", "Vel Quillarn(TM)"); }
};

TEST_P(GuiMsgBoxCaption, DefaultsByIconAndAnswersTheButton) {
  const CaptionCase& c = GetParam();
  GuiString caption = c.caption;
  QueueThread caller([&] {
    GuiWindowRef owner;  // no window: the box belongs to the desktop
    return LONG(GuiMsgBox(owner, GuiMsgBoxStyle(kBoxId, c.style), caption, "Archive missing."));
  });
  const boxtest::ShownBox box = WaitForBox(kBoxId, nullptr);
  ASSERT_NE(box.frame, NULLHANDLE);
  EXPECT_EQ(box.caption, c.shown);
  EXPECT_EQ(box.text, "Archive missing.");
  ASSERT_TRUE(Press(box, c.button));
  EXPECT_EQ(caller.Wait(), c.answer);
  EXPECT_STREQ(GuiStringText(caption), c.shown);
}

INSTANTIATE_TEST_SUITE_P(
    Styles, GuiMsgBoxCaption,
    ::testing::Values(
        CaptionCase{"ErrorEmpty", "", MB_OK | MB_ERROR, "Error", "OK", MBID_OK},
        CaptionCase{"ErrorNothing", GuiNothing(), MB_OK | MB_ERROR | MB_MOVEABLE, "Error", "OK",
                    MBID_OK},
        CaptionCase{"WarningEmpty", "", MB_YESNO | MB_WARNING, "Warning", "No", MBID_NO},
        CaptionCase{"InformationTakesTheTitle", "", MB_OKCANCEL | MB_INFORMATION,
                    "Vel Quillarn(TM)", "Cancel", MBID_CANCEL},
        CaptionCase{"QueryTakesTheTitle", GuiNothing(), MB_YESNO | MB_QUERY, "Vel Quillarn(TM)",
                    "Yes", MBID_YES},
        CaptionCase{"GivenCaptionKept", "Open", MB_OK | MB_ERROR, "Open", "OK", MBID_OK}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(GuiMsgBox, WithoutAQueueAnswersTheErrorButtonAndShowsNothing) {
  GuiWindowRef owner;
  GuiString caption = "Open";
  EXPECT_EQ(GuiMsgBox(owner, GuiMsgBoxStyle(kBoxId, MB_OK), caption, "text"),
            static_cast<SHORT>(MBID_ERROR));
}

}  // namespace
