// The language library QLNLS.dll, loaded as the program loads it, holds a usable text for
// every number the program asks for.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "os2.h"

namespace {

// Every text number the program uses.
constexpr ULONG kUsedTexts[] = {
    16,   17,   19,   20,   21,   22,   23,   24,   208,  209,  210,  211,  212,  213,  214,  215,
    216,  217,  218,  219,  220,  221,  222,  223,  224,  225,  226,  227,  229,  230,  231,  234,
    235,  236,  237,  238,  239,  240,  241,  242,  243,  244,  245,  246,  247,  248,  249,  400,
    401,  402,  403,  404,  406,  407,  408,  409,  410,  412,  413,  414,  415,  416,  417,  418,
    419,  512,  513,  514,  515,  516,  608,  609,  610,  611,  612,  613,  704,  705,  706,  707,
    708,  709,  710,  711,  712,  713,  714,  715,  716,  717,  718,  719,  720,  721,  722,  723,
    724,  725,  800,  801,  802,  803,  912,  913,  914,  915,  916,  917,  1008, 1104, 1105, 1106,
    1107, 1108, 1109, 1110, 1111, 1112, 1113, 1200, 1201, 1202, 1203, 1211, 1312, 1313, 1314, 1315,
    1360, 1361, 1362, 1408, 1409, 1410, 1411, 1412, 1413, 1414, 1415, 1417, 1418, 1419, 1420, 1421,
    1422, 1423, 1600, 1808, 1809, 1810, 2000, 2001, 2002, 2003, 2004, 2005, 2006, 2007, 2008, 2009,
    2010, 2011, 2012, 2013, 2014, 2015, 2016, 2017, 2018, 2019, 2020, 2021, 2022, 2023, 2024, 2208,
    2209, 2211, 2212, 2214, 2305, 2306, 2307, 2308, 2309, 2310, 2311, 2312, 2313, 2314, 2315, 2316,
    2317, 2318, 2319, 2400, 2401, 2402, 2403, 2404, 2409, 2412, 2413, 2505, 2506, 2513, 2560, 2561,
    2562, 2563, 2564, 2565, 2566, 2567, 2568, 2569, 2609, 2610, 2611, 2612, 2613, 2614, 2615, 2616,
    2617, 2801, 2802, 2803, 2804, 2805, 2806, 2807, 2808, 2809, 2810, 2912, 2913, 2914, 2915, 2916,
    2917, 2950, 2951, 2952, 2953, 3308, 3310, 3410, 3411, 3412, 3413, 3414, 3415, 3416, 3417, 3418,
    3419, 3420, 3421, 3422, 3423, 3424, 3426, 3428, 3500, 4000, 4001, 4002, 4003, 4004, 4005, 4006,
    4007, 4008, 4009, 4010, 4011, 4012, 4013, 4014, 4015, 4016, 4017, 4018, 4019, 4020, 4021, 4022,
    4023, 4024, 4025, 4026, 4027, 4028, 4029, 4030, 4031, 4032, 4033, 4034, 4035, 4036, 4037, 4038,
    4039, 4040, 4041, 4042, 4043, 4208, 4209, 5008, 5009, 5010, 5011, 5012, 5013, 5014, 5015, 5016,
    5020, 5021, 5022, 5023, 5024, 5025, 5026, 5027, 5028, 5029, 5030, 5031, 5032, 5033, 5034, 5035,
    5036, 5037, 5038, 5039, 5040, 5041, 5043, 5045, 5046, 5047, 5048, 5049, 5050, 5051, 5052, 5053,
    5054, 5055, 5056, 5059, 5060, 5063, 5064, 5065, 5066, 5067, 5068, 5071, 5072, 5073, 5074, 5077,
    5078, 5079, 5080, 5081, 5082, 5083, 5084, 5085, 5089, 5091, 5093, 5095, 5096, 5097, 5098, 5099,
    5104, 5105, 5108, 5109, 5110, 5111, 5112, 5113, 5114, 5115, 5117, 5118, 5119, 5120, 5121, 5122,
    5123, 5124, 5125, 5126, 5127, 5160, 5161, 5162, 5163, 5164, 5165, 5166, 5167, 5168, 5169, 5170, 5171, 5190,
    5199,
};

// Texts of push buttons, check boxes, radio buttons and menu items: each shows a mnemonic.
constexpr ULONG kMnemonicTexts[] = {
    19,   20,   21,   22,   23,   24,   210,  211,  212,  214,  215,  216,  217,  218,  219,  220,
    221,  222,  223,  224,  225,  226,  227,  229,  234,  403,  404,  406,  407,  408,  409,  410,
    412,  413,  414,  417,  418,  419,  512,  516,  611,  613,  802,  803,  1105, 1108, 1109, 1111,
    1112, 1360, 1361, 1362, 1412, 1413, 1414, 1415, 1417, 1419, 1420, 1421, 1810, 2008, 2009, 2010,
    2011, 2012, 2013, 2014, 2015, 2016, 2017, 2019, 2020, 2021, 2022, 2024, 2211, 2212, 2307, 2308,
    2309, 2310, 2311, 2312, 2313, 2314, 2315, 2316, 2318, 2319, 2404, 2409, 2413, 2561, 2562, 2563,
    2564, 2568, 2569, 2616, 2809, 2810, 3310, 3410, 3411, 3413, 3414, 3415, 3416, 3417, 4000, 4001,
    4002, 4003, 4004, 4005, 4006, 4007, 4008, 4009, 4010, 4011, 4012, 4013, 4014, 4015, 4016, 4017,
    4018, 4019, 4020, 4021, 4022, 4023, 4024, 4025, 4026, 4027, 4028, 4029, 4030, 4031, 4032, 4033,
    4034, 4035, 4036, 4037, 4038, 4039, 4040, 4041, 4042, 4043,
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
  for (ULONG id : kUsedTexts) {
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
  // The insert-disk window compares the disk request's "LAST" with text 1314.
  EXPECT_EQ(Text(1314), "LAST");
  // "Insert disk " + disk + "." and "Drive " + "A:" + " is not ready...".
  struct Join {
    ULONG id;
    bool blankAtStart;
    bool blankAtEnd;
  };
  for (const Join& join :
       {Join{1312, false, true}, Join{5121, false, true}, Join{5122, true, false}}) {
    std::string text = Text(join.id).value_or("");
    ASSERT_FALSE(text.empty()) << join.id;
    EXPECT_EQ(text.front() == ' ', join.blankAtStart)
        << "text " << join.id << " \"" << text << "\"";
    EXPECT_EQ(text.back() == ' ', join.blankAtEnd) << "text " << join.id << " \"" << text << "\"";
  }
}

}  // namespace
