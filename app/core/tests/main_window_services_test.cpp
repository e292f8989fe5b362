// The registration of the main window's services: a call that comes before it (a fault of
// the program's start order) stops the program with a message rather than calling through
// nothing.
#include "app/main_window_services.h"

#include <gtest/gtest.h>

TEST(MainWindowServicesDeathTest, ACallBeforeTheRegistrationAbortsWithAMessage) {
  SetMainWindowServices(nullptr);
  EXPECT_DEATH(MainWindow(), "services were asked for before they were");
}
