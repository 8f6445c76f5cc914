// Numbers written by the engine's formatter are the bytes snprintf writes under "C", for the
// formats it takes a short way with and for those it hands to snprintf.
#include "CNumber.hpp"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace geochem_test {
namespace {

std::string printed(const char* format, double value)
{
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}

std::vector<double> sampleValues()
{
    const double inf = std::numeric_limits<double>::infinity();
    std::vector<double> values = {0.0, -0.0, 1.0, -1.0, 0.1, 0.5, 1.5, 2.5, -2.5, 1e-5, 9.99995e-5, 9.9999949e-5,
                                  0.0001, 123456.5, 999999.5, 1234567.0, 1.00005, 1.00015, 0.00005, 1e21, 1e22,
                                  1e300, -1e-300, 5e-324, DBL_MIN, DBL_MAX, -999.999, -99, 3600, 1e-22,
                                  0.30000000000000004, 2.0 / 3.0, inf, -inf, std::nan(""), -std::nan("")};
    std::mt19937_64 random(15);
    std::uniform_real_distribution<double> exponent(-30, 30), sign(-1, 1);
    for (int i = 0; i < 20000; ++i)
        values.push_back((sign(random) < 0 ? -1 : 1) * std::pow(10.0, exponent(random)));
    // Exact halves at the rounding digit of four decimals.
    for (int i = 0; i < 200; ++i)
        values.push_back((2 * i + 1) / 32.0);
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
        int mismatches = 0;
        for (double value : values)
            if (geochem::formatNumber(format, value) != printed(format, value) && ++mismatches <= 3)
                ADD_FAILURE() << "format \"" << format << "\" value " << printed("%.17g", value) << ": got \""
                              << geochem::formatNumber(format, value) << "\", want \"" << printed(format, value)
                              << "\"";
        EXPECT_EQ(mismatches, 0) << format;
    }
}

} // namespace
} // namespace geochem_test
