// The C-library number reading and writing (what the browser build runs) must
// agree with the standard library's floating-point from_chars/to_chars.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

#include "platform/Numbers.h"

namespace {

// to_chars writes no terminating zero, so the string is built from the start of the buffer to the
// returned end. The shortest form of a double fits easily in 64 bytes.
std::string StdFormat(double v) {
    char buf[64];
    return std::string(buf, std::to_chars(buf, buf + sizeof buf, v).ptr);
}

TEST(Numbers, FormatsAsToCharsDoes) {
    const double cases[] = {0.0, -0.0, 1.0, -2.5, 0.1, 1.0 / 3.0, 100.0, 1234567.0, 1e15, 1e16, 1e17,
                            1e21, 1e22, 123e20, 0.001, 0.0001, 1e-5, 1.5e-7, 5e-324, 2.2250738585072014e-308,
                            std::numeric_limits<double>::max(), 9007199254740993.0, 0.30000000000000004,
                            60.0, 16.666666666666668, 1080.0, -1e-300};
    // Compares text, not values, so the sign of -0.0 and the choice between plain and exponent
    // form must agree too.
    for (double v : cases) EXPECT_EQ(kh::c_library::FormatDouble(v), StdFormat(v)) << v;
}

TEST(Numbers, ParsesAsFromCharsDoes) {
    const char* cases[] = {"0", "-0", "1", "1.5", ".5", "-.25", "5.", "1e3", "1E-3", "1e", "1e+", "12abc",
                           "2.2250738585072014e-308", "4e-330", "5e-324", "-3e-320", "1e400", "-1e400", "abc", "-", ".", "+1", "",
                           "0.1000000000000000055511151231257827"};
    for (const char* text : cases) {
        // The end is passed separately, so the empty string is simply a range with text == end.
        const char* end = text + std::char_traits<char>::length(text);
        double want = -7, got = -7;
        const auto a = std::from_chars(text, end, want);
        const auto b = kh::c_library::ParseDouble(text, end, got);
        EXPECT_EQ(b.ec, a.ec) << '"' << text << '"';
        // Where parsing stops matters as much as the value: "12abc" ends after two characters and
        // "1e" after one, since an exponent without digits is not part of the number.
        EXPECT_EQ(b.ptr - text, a.ptr - text) << '"' << text << '"';
        // On failure only the error and the stopping place are compared, not what is left in got.
        if (a.ec == std::errc()) {
            EXPECT_EQ(got, want) << '"' << text << '"';
        }
    }
}

}  // namespace
