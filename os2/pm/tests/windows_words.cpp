// Window words: byte offsets with bounds, the reserved words and whole pointers.
#include "windows_fixture.h"

using namespace wintest;

namespace {

// Checks the storage behind window words: plain byte offsets from zero up, reserved words at
// negative offsets, and pointers that are wider than the four bytes they occupy. Values are
// written through one call and read back through another of a different width or kind, which pins
// down the byte layout. Within a test the writes build on each other, so their order matters.
class Words : public WindowsTest {};

TEST_F(Words, OffsetsAreBytesWithinTheClassWords) {
  HWND hwnd = Make(HWND_OBJECT, 0, 0, 0, 0, 0);
  for (LONG i = 0; i < static_cast<LONG>(kWords); i += 4)
    EXPECT_EQ(WinQueryWindowULong(hwnd, i), 0u);
  ASSERT_TRUE(WinSetWindowULong(hwnd, 4, 0x11223344));
  EXPECT_EQ(WinQueryWindowUShort(hwnd, 4), 0x3344);  // little-endian bytes
  EXPECT_EQ(WinQueryWindowUShort(hwnd, 6), 0x1122);
  EXPECT_EQ(WinQueryWindowULong(hwnd, 5), 0x00112233u);  // unaligned offsets are bytes too
  // Offset 14 is the last one for a USHORT, as 14 + 2 = 16 just reaches the end of the words.
  ASSERT_TRUE(WinSetWindowUShort(hwnd, 14, 0xBEEF));
  EXPECT_EQ(WinQueryWindowUShort(hwnd, 14), 0xBEEF);

  struct Bad {
    LONG index;
    bool ulong;
  };
  // A ULONG at 13 and a USHORT at 15 would both end at byte 17, one too far. The negative offsets
  // name no reserved word and must fail in the same way.
  for (const Bad& b :
       {Bad{13, true}, Bad{16, true}, Bad{15, false}, Bad{-7, true}, Bad{-5, false}}) {
    // Reading the error also clears it, so the check below cannot pass on an error left by an
    // earlier round.
    WinGetLastError(hab_);
    if (b.ulong) {
      EXPECT_FALSE(WinSetWindowULong(hwnd, b.index, 1)) << b.index;
      EXPECT_EQ(WinQueryWindowULong(hwnd, b.index), 0u) << b.index;
    } else {
      EXPECT_FALSE(WinSetWindowUShort(hwnd, b.index, 1)) << b.index;
    }
    EXPECT_EQ(ERRORIDERROR(WinGetLastError(hab_)), PMERR_PARAMETER_OUT_OF_RANGE) << b.index;
  }
  HWND empty =
      WinCreateWindow(HWND_OBJECT, WC_STATIC, "", 0, 0, 0, 0, 0, 0, HWND_TOP, 0, nullptr, nullptr);
  made_.push_back(empty);
  // A ULONG at 16 would need 20 bytes of words, which this class does not have either.
  EXPECT_FALSE(WinSetWindowULong(empty, 16, 1));
}

TEST_F(Words, ReservedWords) {
  HWND hwnd = Make(HWND_OBJECT, 0, 0, 0, 0, WS_DISABLED, NULLHANDLE, 33);
  EXPECT_EQ(WinQueryWindowUShort(hwnd, QWS_ID), 33);
  // The id word is the live id: the lookup that follows must find the window under the new number.
  ASSERT_TRUE(WinSetWindowUShort(hwnd, QWS_ID, 34));
  EXPECT_EQ(WinWindowFromID(HWND_OBJECT, 34), hwnd);
  EXPECT_EQ(WinQueryWindowULong(hwnd, QWL_STYLE) & WS_DISABLED, static_cast<ULONG>(WS_DISABLED));
  // The third argument holds the new bits and the fourth the mask, so this clears WS_DISABLED
  // alone and thereby enables the window.
  ASSERT_TRUE(WinSetWindowBits(hwnd, QWL_STYLE, 0, WS_DISABLED));
  EXPECT_TRUE(WinIsWindowEnabled(hwnd));
  EXPECT_EQ(WinQueryWindowULong(hwnd, QWL_HMQ), hmq_);
  // The queue word can be read but not written.
  EXPECT_FALSE(WinSetWindowBits(hwnd, QWL_HMQ, 0, 0xFFFFFFFF));
  EXPECT_EQ(WinQueryWindowPtr(hwnd, QWP_PFNWP), reinterpret_cast<PVOID>(&RecordingProc));
  ASSERT_TRUE(WinSetWindowBits(hwnd, 8, 0xF0, 0xFF));
  // Only bits 8 to 11 are in the mask, so the 0xF0 from the call before survives and the word
  // becomes 0x01F0.
  ASSERT_TRUE(WinSetWindowBits(hwnd, 8, 0x0100, 0x0F00));
  EXPECT_EQ(WinQueryWindowULong(hwnd, 8), 0x01F0u);
}

TEST_F(Words, PointersAreKeptWhole) {
  HWND hwnd = Make(HWND_OBJECT, 0, 0, 0, 0, 0);
  // An address above 4 GiB loses nothing.
  int object = 0;
  void* p = &object;
  ASSERT_TRUE(WinSetWindowPtr(hwnd, QWL_USER, p));
  // This value needs more than 32 bits wherever the local object happens to lie in memory.
  ASSERT_TRUE(WinSetWindowPtr(hwnd, 8, reinterpret_cast<void*>(0x123456789ABCull)));
  EXPECT_EQ(WinQueryWindowPtr(hwnd, QWL_USER), p);
  EXPECT_EQ(WinQueryWindowPtr(hwnd, 8), reinterpret_cast<void*>(0x123456789ABCull));
  EXPECT_EQ(WinQueryWindowULong(hwnd, 8), 0x56789ABCu);  // the word reads the low half
  // Writing over any byte of a pointer gives it up: the word's value counts.
  ASSERT_TRUE(WinSetWindowUShort(hwnd, 10, 0x1111));
  // Bytes 8 and 9 keep 0x9ABC while bytes 10 and 11 now hold 0x1111, and the upper half of the old
  // pointer is gone.
  EXPECT_EQ(WinQueryWindowPtr(hwnd, 8), reinterpret_cast<void*>(0x11119ABCull));
  // The write covers bytes 2 to 5, and the pointer's word covers 0 to 3.
  ASSERT_TRUE(WinSetWindowULong(hwnd, 2, 7));  // overlaps the first pointer
  EXPECT_NE(WinQueryWindowPtr(hwnd, QWL_USER), p);
  // A pointer takes four bytes of words, so at 13 it would end at 17, out of range.
  EXPECT_FALSE(WinSetWindowPtr(hwnd, 13, p));
  EXPECT_EQ(WinQueryWindowPtr(hwnd, 13), nullptr);
}

}  // namespace
