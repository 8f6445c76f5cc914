// Numbers written by the engine's formatter are the bytes snprintf writes under "C", and numbers
// read back are the doubles strtod reads, for the forms taken a short way and those handed to the
// C library.
#include "CNumber.hpp"
#include "Text.hpp"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace geochem_test {
namespace {

// Returns what snprintf writes for format and value, which serves as the expected text. The
// 512-byte buffer holds the longest case here: "%f" of DBL_MAX has 309 integer digits, a point and
// six decimals, 316 characters in all. Anything longer would be cut off by snprintf, which still
// ends the text with a null byte.
std::string printed(const char* format, double value)
{
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}

// Starts with hand-picked edge cases: signed zeros, ties at a rounding digit, the subnormal
// 5e-324, DBL_MIN and DBL_MAX, both infinities and NaNs of both signs. Then it adds random values
// spread over many magnitudes.
std::vector<double> sampleValues()
{
    const double inf = std::numeric_limits<double>::infinity();
    std::vector<double> values = {0.0, -0.0, 1.0, -1.0, 0.1, 0.5, 1.5, 2.5, -2.5, 1e-5, 9.99995e-5, 9.9999949e-5,
                                  0.0001, 123456.5, 999999.5, 1234567.0, 1.00005, 1.00015, 0.00005, 1e21, 1e22,
                                  1e300, -1e-300, 5e-324, DBL_MIN, DBL_MAX, -999.999, -99, 3600, 1e-22,
                                  0.30000000000000004, 2.0 / 3.0, inf, -inf, std::nan(""), -std::nan("")};
    // The fixed seed gives the same 20000 values on every run with a given standard library, so a
    // failure can be reproduced.
    std::mt19937_64 random(15);
    std::uniform_real_distribution<double> exponent(-30, 30), sign(-1, 1);
    for (int i = 0; i < 20000; ++i)
        values.push_back((sign(random) < 0 ? -1 : 1) * std::pow(10.0, exponent(random)));
    // Exact halves at the rounding digit of four decimals.
    for (int i = 0; i < 200; ++i)
        values.push_back((2 * i + 1) / 32.0);
    // The list ends with 200 exact halves, (2i+1)/32. For example, i = 0 gives 0.03125, which a
    // double holds exactly, so "%.4f" must settle an exact tie at its fourth decimal.
    return values;
}

TEST(NumberText, FormatsAsSnprintfUnderC)
{
    const char* const formats[] = {"%12g\t", "%12.4e\t", "%12.4f\t", "%.17g", "%g", "%.0f", "%.3e", "%20.10g x",
                                   "%e", "%f", "%.0e", "%.0g", "%1.30g",
                                   // handed to snprintf
                                   "%-12g", "%+.3e", "%012.4f", "%lg", "%#g", "value %g", "%12g%%"};
    const std::vector<double> values = sampleValues();
    for (const char* format : formats) {
        // Counts mismatches per format, so every format is checked even after an earlier one
        // fails.
        int mismatches = 0;
        // `++mismatches <= 3` only runs when the texts differ. Every mismatch is counted, but only
        // the first three per format are reported in detail.
        for (double value : values)
            if (geochem::formatNumber(format, value) != printed(format, value) && ++mismatches <= 3)
                ADD_FAILURE() << "format \"" << format << "\" value " << printed("%.17g", value) << ": got \""
                              << geochem::formatNumber(format, value) << "\", want \"" << printed(format, value)
                              << "\"";
        EXPECT_EQ(mismatches, 0) << format;
    }
}

// strtod is the reference. A token counts as a number only when strtod consumes all of it, so "1
// ", "7d" and "1.2.3" are rejected. toNumber must give the same verdict, and the same bits when it
// accepts.
TEST(NumberText, ReadsAsStrtodUnderC)
{
    std::vector<std::string> tokens = {"1", "-2.5e-3", "+4", "0x1p3", "0X1A", ".5", "5.", "-.5e+2", "1e400",
                                       "-1e400", "1e-400", "4.9e-324", "2.2250738585072011e-308", "nan", "inf",
                                       "-Infinity", "1e", "1.2.3", "--1", "1,5", "e5", "+", "-", ".", "1 ",
                                       "0.1000000000000000055511151231257827", "00012", "1E5", "7d"};
    // Also adds the "%.17g" text of every sample, including the spellings printed for infinities
    // and NaNs.
    for (double value : sampleValues())
        tokens.push_back(printed("%.17g", value));
    for (const std::string& token : tokens) {
        char* end = nullptr;
        const double want = std::strtod(token.c_str(), &end);
        const bool whole = end != token.c_str() && *end == '\0';
        // got starts at a value that no token reads as. A success that never writes got therefore
        // fails the bit comparison.
        double got = -12345;
        EXPECT_EQ(geochem::toNumber(token, got), whole) << token;
        if (!whole)
            continue;
        // NaN never compares equal, and a NaN's sign and payload need not survive, so for NaN only
        // that the result is a NaN is checked.
        if (std::isnan(want)) {
            EXPECT_TRUE(std::isnan(got)) << token;
        } else {
            // memcmp compares bits, so 0.0 against -0.0 or a one-ulp difference fails here, where
            // comparing the doubles would hide the first.
            EXPECT_EQ(std::memcmp(&got, &want, sizeof got), 0) << token << ": " << printed("%.17g", got);
        }
    }
}

} // namespace
} // namespace geochem_test
