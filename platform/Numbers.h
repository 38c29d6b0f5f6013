#pragma once
// Decimal reading and writing of doubles without the locale. The standard's
// floating-point from_chars/to_chars are used where the library has them; libc++ 14
// (the browser build's) has only the integer ones, so there the C library does the
// work and the layout is made to match what to_chars writes.
#include <charconv>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>

namespace kh {

namespace c_library {
inline std::from_chars_result ParseDouble(const char* first, const char* last, double& out);
inline std::string FormatDouble(double v);
}  // namespace c_library

// Reads a plain decimal number (no leading '+', no hex, no "inf"), as
// std::from_chars does: ptr is past what was read, ec is invalid_argument when
// nothing was, result_out_of_range when the value does not fit a double.
inline std::from_chars_result ParseDouble(const char* first, const char* last, double& out) {
#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
    return std::from_chars(first, last, out);
#else
    return c_library::ParseDouble(first, last, out);
#endif
}

// The shortest digits that read back as the same double, laid out as
// std::to_chars(first, last, v) lays them out: fixed or scientific, whichever is
// shorter, fixed on a tie. Finite values only.
inline std::string FormatDouble(double v) {
#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
    char buf[32];
    return std::string(buf, std::to_chars(buf, buf + sizeof buf, v).ptr);
#else
    return c_library::FormatDouble(v);
#endif
}

// The same on the C library alone; compiled everywhere, so that the desktop tests
// hold it to what the standard library does.
inline std::from_chars_result c_library::ParseDouble(const char* first, const char* last, double& out) {
    // strtod needs a terminated string; numbers in our texts are short.
    char buf[128];
    const std::size_t n = static_cast<std::size_t>(last - first);
    if (n == 0 || n >= sizeof buf) return {first, std::errc::invalid_argument};
    std::memcpy(buf, first, n);
    buf[n] = '\0';
    const char c = buf[buf[0] == '-' ? 1 : 0];
    if (!(c == '.' || (c >= '0' && c <= '9'))) return {first, std::errc::invalid_argument};
    char* end = nullptr;
    errno = 0;
    const double v = std::strtod(buf, &end);
    if (end == buf) return {first, std::errc::invalid_argument};
    const char* ptr = first + (end - buf);
    // Too large, or so small that it reads as zero; a subnormal is still a value.
    if (errno == ERANGE && (v == 0 || v == HUGE_VAL || v == -HUGE_VAL)) return {ptr, std::errc::result_out_of_range};
    out = v;
    return {ptr, std::errc()};
}

inline std::string c_library::FormatDouble(double v) {
    char sci[40];
    for (int precision = 0; precision <= 16; ++precision) {
        std::snprintf(sci, sizeof sci, "%.*e", precision, v);
        if (std::strtod(sci, nullptr) == v) break;
    }
    // sci is [-]D[.DDD]e(+|-)XX: split into sign, digits and exponent.
    std::string s(sci);
    std::string sign;
    if (s[0] == '-') {
        sign = "-";
        s.erase(0, 1);
    }
    const std::size_t e = s.find('e');
    int exponent = std::atoi(s.c_str() + e + 1);
    std::string digits = s.substr(0, e);
    if (digits.size() > 1) digits.erase(1, 1);  // the point
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    if (digits == "0") exponent = 0;
    const int n = static_cast<int>(digits.size());

    std::string scientific = digits.substr(0, 1);
    if (n > 1) scientific += "." + digits.substr(1);
    const int absExp = exponent < 0 ? -exponent : exponent;
    scientific += std::string(exponent < 0 ? "e-" : "e+") + (absExp < 10 ? "0" : "") + std::to_string(absExp);

    std::string fixed;
    if (exponent >= n - 1)
        fixed = digits + std::string(static_cast<std::size_t>(exponent - (n - 1)), '0');
    else if (exponent >= 0)
        fixed = digits.substr(0, static_cast<std::size_t>(exponent) + 1) + "." +
                digits.substr(static_cast<std::size_t>(exponent) + 1);
    else
        fixed = "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
    return sign + (fixed.size() <= scientific.size() ? fixed : scientific);
}

}  // namespace kh
