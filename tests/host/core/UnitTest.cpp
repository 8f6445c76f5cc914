/*
 * Checks that Unit::converter builds a UnitConverter between units of one dimension and reports
 * success through the ok flag. It also checks that mismatched, unknown or malformed units leave ok
 * false and return null. The last test scales an array and converts back through the converter's
 * inverse.
 */
#include "Unit.h"
#include "UnitConverter.h"

#include <gtest/gtest.h>

#include <memory>

TEST(Unit, ConvertsBetweenUnitsOfOneDimension)
{
    const struct
    {
        const char* from;
        const char* to;
        double factor;  // 0: no converter needed
    } cases[] = {
        {"m", "mm", 1000.0},  {"mm", "m", 1e-3},         {"km", "m", 1000.0}, {"m", "m", 0.0},
        {"h", "s", 3600.0},   {"d", "min", 1440.0},      {"mol/m3", "mmol/l", 1.0}, {"mol/l", "mol/m3", 1000.0},
        {"m2/s", "cm2/s", 1e4}, {"mol/(m2.s)", "mol/(m2.d)", 86400.0}, {"1/s", "1/d", 86400.0}, {"l/l", "", 0.0},
    };
    for (const auto& c : cases) {
        bool ok = false;
        std::unique_ptr<UnitConverter> converter(Unit::converter(Unit(c.from), Unit(c.to), &ok));
        EXPECT_TRUE(ok) << c.from << " -> " << c.to;
        // For a factor of 0 or 1, either no converter or one with factor 1 passes. For example,
        // mol/m3 to mmol/l is 1.
        if (c.factor == 0.0 || c.factor == 1.0) {
            EXPECT_TRUE(!converter || converter->factor() == 1.0) << c.from << " -> " << c.to;
        } else {
            ASSERT_NE(converter, nullptr) << c.from << " -> " << c.to;
            // Dividing by the expected factor makes the check relative, so 86400 and 1e-3 meet the
            // same 1e-12 tolerance.
            EXPECT_NEAR(converter->convert(1.0) / c.factor, 1.0, 1e-12) << c.from << " -> " << c.to;
        }
    }
}

TEST(Unit, RefusesIncompatibleOrUnknownUnits)
{
    for (const auto& pair : {std::make_pair("m", "s"), std::make_pair("mol/m3", "m"), std::make_pair("m", "furlong"),
                             std::make_pair("m/", "m")}) {
        // ok starts true, so the check sees the call set it false.
        bool ok = true;
        std::unique_ptr<UnitConverter> converter(Unit::converter(Unit(pair.first), Unit(pair.second), &ok));
        EXPECT_FALSE(ok) << pair.first << " -> " << pair.second;
        EXPECT_EQ(converter, nullptr);
    }
    EXPECT_FALSE(Unit("furlong").isValid());
    EXPECT_TRUE(Unit("mol/(m2.s)").isValid());
}

TEST(UnitConverter, ConvertsArraysAndBack)
{
    const UnitConverter toMillimetres(1000.0);
    const double in[3] = {1.0, 2.0, 3.0};
    double out[3];
    toMillimetres.convertArray(in, out, 3);
    EXPECT_EQ(out[2], 3000.0);
    // The inverse of a factor-1000 converter maps out[1] = 2000 back to 2.
    std::unique_ptr<UnitConverter> back(toMillimetres.inverse());
    EXPECT_DOUBLE_EQ(back->convert(out[1]), 2.0);
}
