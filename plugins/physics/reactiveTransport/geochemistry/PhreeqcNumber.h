#pragma once

#include <string>

// Numbers and joined lines of PHREEQC input.
namespace Geochem {

// A number as "%g" writes it: at most six significant digits, the shorter of fixed and
// exponent notation, no trailing zeros, an exponent of at least two digits (1e-05, 2.5e+06),
// always with a decimal point '.'.
std::string phreeqcNumber(double x);

// x as the engine reads it back from phreeqcNumber(x).
double readBack(double x);

// text, then x as phreeqcNumber writes it, then after.
std::string joined(const char* text, double x, const char* after = "");

// A node index in a file name: its integer digits, so that every node keeps its own files.
std::string nodeIndex(int node);

// Copies text and a terminating zero into buffer, cut to size - 1 characters; false when the
// text had to be cut.
bool copyBounded(const std::string& text, char* buffer, int size);

} // namespace Geochem
