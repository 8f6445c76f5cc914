/*
 * Splits PHREEQC-format text into logical lines through LinePool and recognises keyword tokens.
 * keywordOf upper-cases a token, maps two alternative spellings to EQUILIBRIUM_PHASES and looks
 * the rest up by binary search in a sorted table.
 */
#include "InputLines.hpp"

#include "LinePool.hpp"

#include <algorithm>
#include <cstring>

namespace geochem {

std::vector<InputLine> textLines(const std::string& text)
{
    // The pool does the splitting; take hands over the lines it built.
    LinePool pool;
    pool.assign(text);
    return pool.take();
}

std::vector<InputLine> logicalLines(const std::string& physical)
{
    // One physical line goes through the same pool as a whole text, so both functions split alike.
    return textLines(physical);
}

std::string keywordOf(const std::string& token)
{
    // The keywords of the PHREEQC input language, as documented in its user's guide, sorted.
    static const char* const keywords[] = {
        "ADVECTION", "CALCULATE_VALUES", "COPY", "DATABASE", "DELETE", "DUMP", "END", "EQUILIBRIUM_PHASES",
        "EQUILIBRIUM_PHASES_MODIFY", "EQUILIBRIUM_PHASES_RAW", "EXCHANGE", "EXCHANGE_MASTER_SPECIES",
        "EXCHANGE_MODIFY", "EXCHANGE_RAW", "EXCHANGE_SPECIES", "GAS_BINARY_PARAMETERS", "GAS_PHASE",
        "GAS_PHASE_MODIFY", "GAS_PHASE_RAW", "INCLUDE$", "INCREMENTAL_REACTIONS", "INVERSE_MODELING",
        "ISOTOPES", "ISOTOPE_ALPHAS", "ISOTOPE_RATIOS", "KINETICS", "KINETICS_MODIFY", "KINETICS_RAW",
        "KNOBS", "LLNL_AQUEOUS_MODEL_PARAMETERS", "MEAN_GAMMAS", "MIX", "MIX_RAW", "NAMED_EXPRESSIONS",
        "PHASES", "PITZER", "PRINT", "RATES", "REACTION", "REACTION_MODIFY", "REACTION_PRESSURE",
        "REACTION_PRESSURE_RAW", "REACTION_RAW", "REACTION_TEMPERATURE", "REACTION_TEMPERATURE_RAW",
        "RUN_CELLS", "SAVE", "SELECTED_OUTPUT", "SIT", "SOLID_SOLUTIONS", "SOLID_SOLUTIONS_MODIFY",
        "SOLID_SOLUTIONS_RAW", "SOLUTION", "SOLUTION_MASTER_SPECIES", "SOLUTION_MODIFY", "SOLUTION_RAW",
        "SOLUTION_SPECIES", "SOLUTION_SPREAD", "SURFACE", "SURFACE_MASTER_SPECIES", "SURFACE_MODIFY",
        "SURFACE_RAW", "SURFACE_SPECIES", "TITLE", "TRANSPORT", "USE", "USER_GRAPH", "USER_PRINT",
        "USER_PUNCH"};
    // No keyword is longer than this; the token is upper-cased in place on the stack.
    constexpr std::size_t longest = 32;
    const char first = token.empty() ? '\0' : token[0];
    const bool letter = (first >= 'A' && first <= 'Z') || (first >= 'a' && first <= 'z');
    // Tokens shorter than three characters, of 32 or more, or not starting with an ASCII letter
    // are never keywords; the length bound also keeps the token and its terminator within upper.
    if (token.size() < 3 || token.size() >= longest || !letter)
        return {};
    char upper[longest];
    for (std::size_t i = 0; i < token.size(); ++i) {
        const char c = token[i];
        // Only ASCII a-z change, so "solution" becomes "SOLUTION" and "INCLUDE$" keeps its '$'.
        upper[i] = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    }
    upper[token.size()] = '\0';
    // Both alternative names resolve to the one canonical keyword.
    if (std::strcmp(upper, "EQUILIBRIUM_PHASE") == 0 || std::strcmp(upper, "PURE_PHASES") == 0)
        return "EQUILIBRIUM_PHASES";
    // lower_bound needs the table in strcmp order; a keyword added out of that order would not be
    // found.
    const auto found = std::lower_bound(std::begin(keywords), std::end(keywords), upper,
                                        [](const char* k, const char* u) { return std::strcmp(k, u) < 0; });
    // The result is the upper-cased token, returned only on an exact match.
    return found != std::end(keywords) && std::strcmp(upper, *found) == 0 ? std::string(upper, token.size())
                                                                           : std::string();
}

} // namespace geochem
