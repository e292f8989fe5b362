// Quillarn as a user meets it: the built program started on an archive, driven through
// pmctl.
#include "quillarn_session.h"

using namespace quillarn_test;

namespace {

class EndToEnd : public QuillarnSession {};

TEST_F(EndToEnd, StartsAndShowsTheMainWindow) {
  Start({});
  EXPECT_TRUE(Control(3000, 3014)) << Output();
}

}  // namespace
