#include "common/numtext.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace {

TEST(NumText, FormatNumber) {
    constexpr double inf = std::numeric_limits<double>::infinity();
    // The zeros in a format set the least number of digits, with the minus sign outside that
    // count, so -5 as "00" is "-05". Halves round away from zero, while "D2" drops the fraction:
    // 7.9 gives "07". A value that ends up as zero loses its sign, as -0.4 does.
    struct Case {
        double value;
        const char* format;
        const char* expected;
    } cases[] = {
        {0, "0", "0"},
        {2.5, "0", "3"},
        {-2.5, "0", "-3"},
        {3.5, "0", "4"},
        {2.4999, "0", "2"},
        {0.49999999999999994, "0", "0"},  // floor(v + 0.5) would give 1
        {0.5, "0", "1"},
        {-0.5, "0", "-1"},
        {-0.4, "0", "0"},
        {1.5, "00", "02"},
        {7, "00", "07"},
        {123, "00", "123"},
        {99.5, "00", "100"},
        {-5, "00", "-05"},
        {-0.2, "00", "00"},
        {5, "000", "005"},
        {-5, "000", "-005"},
        {0, "000", "000"},
        {1234.4, "000", "1234"},
        {1e10, "0", "10000000000"},
        {7, "D2", "07"},
        {7.9, "D2", "07"},
        {-7.9, "D2", "-07"},
        {-0.5, "D2", "00"},
        {123, "D2", "123"},
        {2.5, "", "3"},
        {2.5, "#", "3"},
        {-12.6, "0000", "-13"},
        {std::nan(""), "00", "NaN"},
        {inf, "00", "Infinity"},
        {-inf, "0", "-Infinity"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.value << " as \"" << c.format << "\"");
        EXPECT_EQ(formatNumber(c.value, c.format), c.expected);
        char buf[32];
        int n = formatNumberTo(buf, sizeof buf, c.value, c.format);
        EXPECT_EQ(n, static_cast<int>(std::strlen(c.expected)));
        EXPECT_STREQ(buf, c.expected);
    }
}

TEST(NumText, FormatNumberToStaysWithinCapacity) {
    // Capacity includes the terminator: "-05" needs 4, 3 leaves room for "-0", and 1 holds the
    // terminator alone.
    struct Case {
        int capacity;
        const char* written;
    } cases[] = {
        {16, "-05"}, {4, "-05"}, {3, "-0"}, {1, ""}, {0, nullptr}, {-1, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.capacity);
        char buf[16];
        // The filler makes a stray write visible.
        std::memset(buf, 'x', sizeof buf);
        EXPECT_EQ(formatNumberTo(buf, c.capacity, -5, "00"), 3);  // full length whatever fits
        if (c.written) {
            EXPECT_STREQ(buf, c.written);
        } else {
            EXPECT_EQ(buf[0], 'x');
        }
        // Nothing past the capacity is touched.
        if (c.capacity >= 0 && c.capacity < static_cast<int>(sizeof buf)) {
            // Capacities 16 and -1 are left out because neither is an index into buf.
            EXPECT_EQ(buf[c.capacity], 'x');
        }
    }
    // The largest double fits the advertised buffer.
    char big[kNumberTextCapacity];
    int n = formatNumberTo(big, sizeof big, -std::numeric_limits<double>::max(), "0");
    // 309 digits and the minus sign.
    EXPECT_EQ(n, 310);
    EXPECT_EQ(static_cast<int>(std::strlen(big)), n);
}

TEST(NumText, TimeText) {
    struct Case {
        double minutes, seconds;
        const char* expected;
    } cases[] = {
        {2, 7.6, "02:08"},
        {0, 29.6, "00:30"},
        {0, 0, "00:00"},
        {12, 59.4, "12:59"},
        {99, 58.6, "99:59"},
        {100, 5, "99:59"},   // past what the clock counts: the most it shows
        {1, 59.6, "01:59"},  // no carry into the minutes, and never a 60th second
        {2.5, 0, "03:00"},   // minutes are rounded too, so callers pass whole minutes
        {1e38, 1e38, "99:59"},  // a corrupt save still reads as a clock
        {3e38, 2, "99:59"},
        {-3, -0.2, "00:00"},
        {std::nan(""), 12, "00:12"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.minutes << " min " << c.seconds << " s");
        EXPECT_EQ(timeText(c.minutes, c.seconds), c.expected);
        char buf[8];
        EXPECT_EQ(timeTextTo(buf, sizeof buf, c.minutes, c.seconds), static_cast<int>(std::strlen(c.expected)));
        EXPECT_STREQ(buf, c.expected);
    }
}

TEST(NumText, OnlyAStoredBestTheClockCanShowIsABest) {
    struct Case {
        double minutes, seconds;
        bool best;
    } cases[] = {
        {2, 7.5, true},       {0, 12, true},         {0, 0.6, true},  // reads 00:01
        {0, 0, false},        // both keys absent
        {0, 0.4, false},      // reads 00:00
        {-1, 30, false},      {1, -0.5, false},      {3e38, 5, false}, {1, 3e38, false},
        {100, 0, false},      {1, 60, false},        {std::nan(""), 5, false},
        {2, std::numeric_limits<double>::infinity(), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isBestTime(c.minutes, c.seconds), c.best) << c.minutes << " min " << c.seconds << " s";
}

TEST(NumText, FixedTextShowsOnlyWhatFits) {
    // Formatting reports the whole length; a caller that handed it on read past the buffer.
    FixedText<8> t;
    t.put('[').number(-std::numeric_limits<double>::max(), "0").put(']');
    EXPECT_EQ(t.view(), "[-17976");  // seven characters and room for nothing else
    FixedText<16> clock;
    clock.put(' ').time(2, 7.6).put("/").number(1e300, "00");
    // Fifteen characters fit: seven up to the slash, then eight digits of the number.
    EXPECT_EQ(clock.view(), " 02:08/10000000");
    FixedText<4> full;
    // Once the text is full, further calls in the chain add nothing.
    full.put("abcdef").put('g').time(1, 1).number(5, "0");
    EXPECT_EQ(full.view(), "abc");
}

}  // namespace
