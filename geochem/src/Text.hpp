// Small text helpers for reading PHREEQC-format input.
#pragma once

#include <string>
#include <vector>

namespace geochem {

std::string lower(std::string text);
std::string trim(const std::string& text);
std::vector<std::string> words(const std::string& text);
bool equalsNoCase(const std::string& a, const std::string& b);
// Parses a whole token as a number.
bool toNumber(const std::string& token, double& value);
// The index in names of the option that token (with or without a leading '-') abbreviates;
// the first match wins; -1 when none.
int matchOption(const std::string& token, const std::vector<const char*>& names);
bool isOptionToken(const std::string& token);
// Reads a true/false argument ("true", "t", "1", "false", "f", "0"); no argument means true.
bool toSwitch(const std::vector<std::string>& tokens, std::size_t index, bool& value);
// Integers of a cell list such as "1 3-5", up to the first word that is not one.
std::vector<int> toIndexList(const std::vector<std::string>& tokens, std::size_t from);
// The same, false at a word that is not an integer or a range.
bool readIndexList(const std::vector<std::string>& tokens, std::size_t from, std::vector<int>& result);
// A number written with the %.17g form, which reads back to the same double.
std::string exactNumber(double value);
// The same, appended to text.
void appendExactNumber(std::string& text, double value);

} // namespace geochem
