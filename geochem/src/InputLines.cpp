#include "InputLines.hpp"

#include <algorithm>
#include <cctype>
#include <iterator>

namespace geochem {

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

// Adds [begin, end) as a logical line when it holds a word.
void addLine(const char* begin, const char* end, std::vector<InputLine>& out)
{
    while (begin < end && isBlank(*begin))
        ++begin;
    while (end > begin && isBlank(end[-1]))
        --end;
    if (begin == end)
        return;
    InputLine line;
    line.text.assign(begin, end);
    std::size_t words = 1;
    for (const char* p = begin + 1; p < end; ++p)
        words += isBlank(p[-1]) && !isBlank(*p);
    line.tokens.reserve(words);
    for (const char* p = begin; p < end;) {
        const char* q = p;
        while (q < end && !isBlank(*q))
            ++q;
        line.tokens.emplace_back(p, q);
        while (q < end && isBlank(*q))
            ++q;
        p = q;
    }
    out.push_back(std::move(line));
}

// The logical lines of [begin, end), one physical line.
void addLogicalLines(const char* begin, const char* end, std::vector<InputLine>& out)
{
    end = std::find(begin, end, '#');
    while (true) {
        const char* stop = std::find(begin, end, ';');
        addLine(begin, stop, out);
        if (stop == end)
            return;
        begin = stop + 1;
    }
}

} // namespace

std::vector<InputLine> logicalLines(const std::string& physical)
{
    std::vector<InputLine> result;
    addLogicalLines(physical.data(), physical.data() + physical.size(), result);
    return result;
}

std::vector<InputLine> textLines(const std::string& text)
{
    std::vector<InputLine> result;
    result.reserve(static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1);
    const char* begin = text.data();
    const char* const end = begin + text.size();
    while (begin < end) {
        const char* stop = std::find(begin, end, '\n');
        addLogicalLines(begin, stop, result);
        begin = stop + 1;
    }
    return result;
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
    if (token.size() < 3 || !std::isalpha(static_cast<unsigned char>(token[0])))
        return {};
    std::string upper = token;
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    if (upper == "EQUILIBRIUM_PHASE" || upper == "PURE_PHASES")
        return "EQUILIBRIUM_PHASES";
    const auto found = std::lower_bound(std::begin(keywords), std::end(keywords), upper,
                                        [](const char* k, const std::string& u) { return u.compare(k) > 0; });
    return found != std::end(keywords) && upper == *found ? upper : std::string();
}

} // namespace geochem
