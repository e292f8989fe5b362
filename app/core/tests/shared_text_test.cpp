// Shared text globals: threads that write and read one text at once never meet a freed
// text (the sanitizer reports any use after free), and readers see whole values only.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "app/shared_text.h"

TEST(SharedText, WritersAndReadersOnManyThreads) {
  SharedText text;
  text = "start";
  const std::vector<std::string> values = {std::string(100, 'a'), std::string(3000, 'b'), "c", ""};
  std::atomic<bool> stop{false};
  std::atomic<int> badReads{0};
  std::vector<std::thread> threads;
  for (int w = 0; w < 4; ++w)
    threads.emplace_back([&, w] {
      for (int i = 0; !stop; ++i) text = values[(i + w) % values.size()].c_str();
    });
  for (int r = 0; r < 4; ++r)
    threads.emplace_back([&] {
      char buffer[4096];
      while (!stop) {
        GuiString copy = text;
        std::string seen = copy.isNothing() ? "" : copy.text();
        text.CopyTo(buffer, sizeof buffer);
        bool whole = seen == "start";
        for (const auto& v : values) whole = whole || seen == v;
        if (!whole) ++badReads;
      }
    });
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  stop = true;
  for (auto& t : threads) t.join();
  EXPECT_EQ(badReads, 0);
}

TEST(SharedText, CopyToCutsAndTerminates) {
  SharedText text;
  char buffer[4];
  text.CopyTo(buffer, sizeof buffer);
  EXPECT_STREQ(buffer, "");  // never assigned: Nothing reads as ""
  text = "MainInit1";
  text.CopyTo(buffer, sizeof buffer);
  EXPECT_STREQ(buffer, "Mai");
  EXPECT_STREQ(text.value().text(), "MainInit1");
}
