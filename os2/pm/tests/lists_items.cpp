// The selection bits under inserts, deletes and runs set at any place, against a plain
// vector, and
// the reading of indexes packed into message parameters.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "../listbox.h"

namespace {

using os2pm::SelectionBits;

std::vector<LONG> SetBits(const SelectionBits& bits) {
  std::vector<LONG> out;
  for (LONG i = bits.next(-1); i >= 0; i = bits.next(i)) out.push_back(i);
  return out;
}

TEST(SelectionBits, FollowInsertsAndDeletesAcrossWords) {
  std::mt19937 random(7);
  SelectionBits bits;
  std::vector<bool> model;
  for (int step = 0; step < 20000; ++step) {
    const LONG n = LONG(model.size());
    const int op = int(random() % 5);
    if (op == 0 || n == 0) {
      const LONG at = n == 0 ? 0 : LONG(random() % (n + 1));
      bits.insert(at);
      model.insert(model.begin() + at, false);
    } else if (op == 1 && n > 0) {
      const LONG at = LONG(random() % n);
      bits.erase(at);
      model.erase(model.begin() + at);
    } else if (op == 2) {
      // A run of up to three words, set at once; the answer counts the bits it turned on.
      const LONG a = LONG(random() % n);
      const LONG b = std::min<LONG>(n - 1, a + LONG(random() % 200));
      LONG turnedOn = 0;
      for (LONG i = a; i <= b; ++i) turnedOn += model[size_t(i)] ? 0 : 1;
      EXPECT_EQ(bits.setRange(a, b), turnedOn);
      for (LONG i = a; i <= b; ++i) model[size_t(i)] = true;
    } else {
      const LONG at = LONG(random() % n);
      const bool on = random() % 2 == 0;
      EXPECT_EQ(bits.assign(at, on), model[size_t(at)] != on);
      model[size_t(at)] = on;
    }
    if (step % 500 == 0 || step == 19999) {
      std::vector<LONG> expected;
      for (size_t i = 0; i < model.size(); ++i)
        if (model[i]) expected.push_back(LONG(i));
      ASSERT_EQ(SetBits(bits), expected) << "step " << step;
      ASSERT_EQ(bits.count(), LONG(expected.size()));
      ASSERT_EQ(bits.size(), LONG(model.size()));
    }
  }
}

TEST(SelectionBits, PackedIndexesReadWholeAndKeepPmsSixteenBitForm) {
  // A single index: 32 bits, PM's 16-bit LIT_ values only where no item has the number.
  EXPECT_EQ(os2pm::IndexFromMp(MPFROMLONG(70000), 100000), 70000);
  EXPECT_EQ(os2pm::IndexFromMp(MPFROMLONG(LIT_FIRST), 100000), LIT_FIRST);
  EXPECT_EQ(os2pm::IndexFromMp(MPFROMSHORT(LIT_END), 10), LIT_END);
  EXPECT_EQ(os2pm::IndexFromMp(MPFROMSHORT(LIT_SORTASCENDING), 10), LIT_SORTASCENDING);
  EXPECT_EQ(os2pm::IndexFromMp(MPFROMSHORT(LIT_END), 70000), 65535);
  // An index in a 16-bit half, its high bits above the low 32 bits.
  EXPECT_EQ(os2pm::PackedIndexFromMp(MPFROMITEMTEXT(99999, 40), false, 100000), 99999);
  EXPECT_EQ(SHORT2FROMMP(MPFROMITEMTEXT(99999, 40)), 40);
  EXPECT_EQ(os2pm::PackedIndexFromMp(MPFROM2SHORT(12, 40), false, 100), 12);
  EXPECT_EQ(os2pm::PackedIndexFromMp(MPFROMSEARCH(LSS_PREFIX, 65536), true, 100000), 65536);
  EXPECT_EQ(os2pm::PackedIndexFromMp(MPFROMSEARCH(LSS_PREFIX, LIT_FIRST), true, 100000), LIT_FIRST);
  EXPECT_EQ(os2pm::PackedIndexFromMp(MPFROM2SHORT(LSS_PREFIX, LIT_FIRST), true, 100), LIT_FIRST);
}

}  // namespace
