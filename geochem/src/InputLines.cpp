#include "InputLines.hpp"

#include "Text.hpp"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace geochem {

namespace {

// The blank characters of isspace under the "C" locale, by byte.
struct BlankTable {
    bool blank[256] = {};
    constexpr BlankTable()
    {
        for (char c : {' ', '\t', '\r', '\n', '\v', '\f'})
            blank[static_cast<unsigned char>(c)] = true;
    }
};
constexpr BlankTable blanks;

bool isBlank(char c)
{
    return blanks.blank[static_cast<unsigned char>(c)];
}

// The first c in [begin, end), or end.
const char* findChar(const char* begin, const char* end, char c)
{
    const void* found = begin < end ? std::memchr(begin, c, static_cast<std::size_t>(end - begin)) : nullptr;
    return found ? static_cast<const char*>(found) : end;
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
    // The words' bounds first, so that the tokens are allocated once.
    constexpr std::size_t manyWords = 32;
    const char* starts[manyWords];
    const char* ends[manyWords];
    std::size_t count = 0;
    bool more = false;
    for (const char* p = begin; p < end;) {
        const char* q = p;
        while (q < end && !isBlank(*q))
            ++q;
        if (count == manyWords) {
            more = true;
            break;
        }
        starts[count] = p;
        ends[count++] = q;
        while (q < end && isBlank(*q))
            ++q;
        p = q;
    }
    out.push_back(InputLine{std::string(begin, end), {}});
    InputLine& line = out.back();
    if (more) {
        line.tokens = words(line.text);
        return;
    }
    line.tokens.reserve(count);
    for (std::size_t w = 0; w < count; ++w)
        line.tokens.emplace_back(starts[w], ends[w]);
}

// The logical lines of [begin, end), one physical line.
void addLogicalLines(const char* begin, const char* end, std::vector<InputLine>& out)
{
    end = findChar(begin, end, '#');
    while (true) {
        const char* stop = findChar(begin, end, ';');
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
        const char* stop = findChar(begin, end, '\n');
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
    // No keyword is longer than this; the token is upper-cased in place on the stack.
    constexpr std::size_t longest = 32;
    const char first = token.empty() ? '\0' : token[0];
    const bool letter = (first >= 'A' && first <= 'Z') || (first >= 'a' && first <= 'z');
    if (token.size() < 3 || token.size() >= longest || !letter)
        return {};
    char upper[longest];
    for (std::size_t i = 0; i < token.size(); ++i) {
        const char c = token[i];
        upper[i] = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    }
    upper[token.size()] = '\0';
    if (std::strcmp(upper, "EQUILIBRIUM_PHASE") == 0 || std::strcmp(upper, "PURE_PHASES") == 0)
        return "EQUILIBRIUM_PHASES";
    const auto found = std::lower_bound(std::begin(keywords), std::end(keywords), upper,
                                        [](const char* k, const char* u) { return std::strcmp(k, u) < 0; });
    return found != std::end(keywords) && std::strcmp(upper, *found) == 0 ? std::string(upper, token.size())
                                                                           : std::string();
}

} // namespace geochem
