#include "InputLines.hpp"

#include "Text.hpp"

#include <algorithm>
#include <cctype>

namespace geochem {

std::vector<InputLine> logicalLines(const std::string& physical, const std::string& source)
{
    std::vector<InputLine> result;
    std::string text = physical.substr(0, physical.find('#'));
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find(';', start);
        if (end == std::string::npos)
            end = text.size();
        InputLine line;
        line.text = trim(text.substr(start, end - start));
        if (!line.text.empty()) {
            line.tokens = words(line.text);
            line.source = source;
            result.push_back(std::move(line));
        }
        start = end + 1;
    }
    return result;
}

std::string keywordOf(const std::string& token)
{
    // The keywords of the PHREEQC input language, as documented in its user's guide.
    static const std::vector<std::string> keywords = {
        "ADVECTION", "CALCULATE_VALUES", "COPY", "DATABASE", "DELETE", "DUMP", "END", "EQUILIBRIUM_PHASES",
        "EQUILIBRIUM_PHASES_MODIFY", "EQUILIBRIUM_PHASES_RAW", "EXCHANGE", "EXCHANGE_MASTER_SPECIES",
        "EXCHANGE_SPECIES", "EXCHANGE_MODIFY", "EXCHANGE_RAW", "GAS_BINARY_PARAMETERS", "GAS_PHASE",
        "GAS_PHASE_MODIFY", "GAS_PHASE_RAW", "INCLUDE$", "INCREMENTAL_REACTIONS", "INVERSE_MODELING",
        "ISOTOPES", "ISOTOPE_ALPHAS", "ISOTOPE_RATIOS", "KINETICS", "KINETICS_MODIFY", "KINETICS_RAW",
        "KNOBS", "LLNL_AQUEOUS_MODEL_PARAMETERS", "MEAN_GAMMAS", "MIX", "MIX_RAW", "NAMED_EXPRESSIONS",
        "PHASES", "PITZER", "PRINT", "RATES", "REACTION", "REACTION_MODIFY", "REACTION_RAW",
        "REACTION_PRESSURE", "REACTION_PRESSURE_RAW", "REACTION_TEMPERATURE", "REACTION_TEMPERATURE_RAW",
        "RUN_CELLS", "SAVE", "SELECTED_OUTPUT", "SIT", "SOLID_SOLUTIONS", "SOLID_SOLUTIONS_MODIFY",
        "SOLID_SOLUTIONS_RAW", "SOLUTION", "SOLUTION_MASTER_SPECIES", "SOLUTION_MODIFY", "SOLUTION_RAW",
        "SOLUTION_SPECIES", "SOLUTION_SPREAD", "SURFACE", "SURFACE_MASTER_SPECIES", "SURFACE_MODIFY",
        "SURFACE_RAW", "SURFACE_SPECIES", "TITLE", "TRANSPORT", "USE", "USER_GRAPH", "USER_PRINT",
        "USER_PUNCH"};
    std::string upper = token;
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    if (upper == "EQUILIBRIUM_PHASE" || upper == "PURE_PHASES")
        return "EQUILIBRIUM_PHASES";
    return std::find(keywords.begin(), keywords.end(), upper) != keywords.end() ? upper : std::string();
}

} // namespace geochem
