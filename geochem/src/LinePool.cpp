#include "LinePool.hpp"

#include "Text.hpp"

#include <algorithm>
#include <cstring>
#include <utility>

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

} // namespace

// Adds [begin, end) as a logical line when it holds a word.
void LinePool::addLine(const char* begin, const char* end)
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
    if (count_ == lines_.size())
        lines_.emplace_back();
    InputLine& line = lines_[count_++];
    line.text.assign(begin, end);
    if (more) {
        line.tokens = words(line.text);
        return;
    }
    line.tokens.resize(count);
    for (std::size_t w = 0; w < count; ++w)
        line.tokens[w].assign(starts[w], ends[w]);
}

// The logical lines of [begin, end), one physical line.
void LinePool::addLogicalLines(const char* begin, const char* end)
{
    end = findChar(begin, end, '#');
    while (true) {
        const char* stop = findChar(begin, end, ';');
        addLine(begin, stop);
        if (stop == end)
            return;
        begin = stop + 1;
    }
}

void LinePool::parse(const std::string& text)
{
    const char* begin = text.data();
    const char* const end = begin + text.size();
    while (begin < end) {
        const char* stop = findChar(begin, end, '\n');
        addLogicalLines(begin, stop);
        begin = stop + 1;
    }
}

void LinePool::assign(const std::string& text)
{
    count_ = 0;
    parse(text);
}

void LinePool::splice(std::size_t at, const std::string& text)
{
    const std::size_t before = count_;
    parse(text);
    const std::size_t added = count_ - before;
    const auto first = lines_.begin();
    const auto d = [](std::size_t i) { return static_cast<std::ptrdiff_t>(i); };
    // The new lines to at, the line at `at` behind the last line in use.
    std::rotate(first + d(at), first + d(before), first + d(count_));
    std::rotate(first + d(at + added), first + d(at + added + 1), first + d(count_));
    --count_;
}

std::vector<InputLine> LinePool::take()
{
    lines_.resize(count_);
    count_ = 0;
    return std::move(lines_);
}

} // namespace geochem
