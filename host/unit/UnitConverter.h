#pragma once

// Converts values between two units of the same dimension by a constant factor.
class UnitConverter
{
public:
    explicit UnitConverter(double factor) : _factor(factor) {}

    double factor() const { return _factor; }
    double convert(double value) const { return value * _factor; }
    void convertArray(const double* in, double* out, int n) const;
    UnitConverter* inverse() const { return new UnitConverter(1.0 / _factor); }

private:
    double _factor;
};
