// Shared text globals: threads that write and read one text at once never meet a freed
// text (the sanitizer reports any use after free), and readers see whole values only.
#include <gtest/gtest.h>

#include <algorithm>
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
  // Each reader reads while the writers write, until every reader has read its share and
  // seen each value at least once.
  constexpr int kReads = 20000;
  std::atomic<bool> stop{false};
  std::atomic<int> badReads{0};
  std::vector<std::thread> writers, readers;
  for (int w = 0; w < 4; ++w)
    writers.emplace_back([&, w] {
      for (int i = 0; !stop; ++i) text = values[(i + w) % values.size()].c_str();
    });
  for (int r = 0; r < 4; ++r)
    readers.emplace_back([&] {
      char buffer[4096];
      std::vector<bool> seenEach(values.size(), false);
      for (int i = 0; i < kReads || std::find(seenEach.begin(), seenEach.end(), false) !=
                                        seenEach.end();
           ++i) {
        GuiString copy = text;
        std::string seen = copy.isNothing() ? "" : copy.text();
        text.CopyTo(buffer, sizeof buffer);
        bool whole = seen == "start";
        for (size_t v = 0; v < values.size(); ++v)
          if (seen == values[v]) whole = seenEach[v] = true;
        if (!whole) ++badReads;
      }
    });
  for (auto& t : readers) t.join();
  stop = true;
  for (auto& t : writers) t.join();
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
