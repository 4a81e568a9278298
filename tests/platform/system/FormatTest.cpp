#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/system/Format.h"

namespace {

using platform::format;

TEST(FormatTest, ConversionsTheAppUses) {
  EXPECT_EQ(format("%@%d%@", {"Age: ", 42, " years"}), "Age: 42 years");
  EXPECT_EQ(format("%@%0.4f", {"Frequency: ", 0.5}), "Frequency: 0.5000");
  EXPECT_EQ(format("%@%0.4f", {"Frequency: ", 0.0}), "Frequency: 0.0000");
  EXPECT_EQ(format("%d%%", {39}), "39%");
  EXPECT_EQ(format("%lld", {std::int64_t{5000000000}}), "5000000000");
  EXPECT_EQ(format("%zd", {std::size_t{17}}), "17");
  EXPECT_EQ(format("%s%i.bmp", {"ghost_man_", 3}), "ghost_man_3.bmp");
  EXPECT_EQ(format("%@/%s", {"/home/me", "temp.wav"}), "/home/me/temp.wav");
  EXPECT_EQ(format("%c%c", {'N', 'O'}), "NO");
  EXPECT_EQ(format("#%x", {255u}), "#ff");
  EXPECT_EQ(format("%f", {2.0}), "2.000000");
  EXPECT_EQ(format("%@", {0.25}), "0.25");
}

TEST(FormatTest, FlagsWidthsAndPrecisions) {
  EXPECT_EQ(format("[%-6s][%6@][%.2s][%.2@]", {"ab", "cd", "ghost", "spirit"}),
            "[ab    ][    cd][gh][spirit]");
  EXPECT_EQ(format("[%05d][%-4c][%+.3e][%#o]", {42, 'x', 1234.5, 8u}),
            "[00042][x   ][+1.234e+03][010]");
  // Length modifiers are read and ignored: the argument's own kind decides.
  EXPECT_EQ(format("%hhd %lu %Lf", {300, std::uint64_t{1} << 40, 0.5}),
            "300 1099511627776 0.500000");
}

TEST(FormatTest, FormatsFromResourcesCannotReadPastTheirArguments) {
  // A translated text with stray conversions: they are copied, never fed from memory.
  EXPECT_EQ(format("Seen on %@ at %d %s %n", {"Monday"}), "Seen on Monday at %d %s %n");
  EXPECT_EQ(format("100%", {}), "100%");
  EXPECT_EQ(format("%", {}), "%");
  EXPECT_EQ(format("at %-08.3l", {1}), "at %-08.3l");
  // An unknown letter, even a NUL, is copied and leaves the argument to the next conversion.
  EXPECT_EQ(format(std::string_view("%\0 %d", 5), {7}), std::string("%\0 7", 4));
  EXPECT_EQ(format("%99999999999d", {1}).size(), 10000u);
  EXPECT_EQ(format("%.99999999f", {1.0}).size(), 1002u);
  // A conversion of the wrong kind prints the argument as its letter asks.
  EXPECT_EQ(format("%d", {"text"}), "0");
  EXPECT_EQ(format("%@", {12}), "12");
}

}  // namespace
