/*
 * Compiles and runs a small BASIC-like rate language. Each source string is one numbered line of
 * colon-separated statements: assignment with optional LET, IF/THEN/ELSE, GOTO, SAVE, END and REM.
 * tokenize splits a line into tokens, and Parser builds Statement and Expr trees by recursive
 * descent, giving each variable name a slot shared by all lines. compile then sorts the lines by
 * number and indexes them. run gives a Machine zeroed variable slots, executes lines in order,
 * jumps through the index on GOTO and returns the last SAVE value. The Machine takes temperature,
 * moles, time and species quantities from the RateContext.
 */
#include "RateProgram.hpp"

#include "CNumber.hpp"
#include "Text.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <initializer_list>
#include <map>

namespace geochem {

namespace {

enum class Tok { Number, String, Name, Op, End };

struct Token {
    Tok kind = Tok::End;
    std::string text; // lower-case for names, the operator for Op
    double value = 0;
};

// Fails on an unterminated quote or a stray character. Otherwise it ends the list with an End
// token, so the parser can peek one token ahead without bounds checks.
bool tokenize(const std::string& src, std::vector<Token>& out, std::string& error)
{
    std::size_t i = 0;
    while (i < src.size()) {
        const char c = src[i];
        if (std::isspace(static_cast<unsigned char>(c))) {
            ++i;
        } else if (std::isdigit(static_cast<unsigned char>(c)) || (c == '.' && i + 1 < src.size() &&
                                                                   std::isdigit(static_cast<unsigned char>(src[i + 1])))) {
            char* end = nullptr;
            // Scanning resumes where parseNumber stopped, so the number's own length decides how
            // many characters it takes.
            Token t{Tok::Number, {}, parseNumber(src.c_str() + i, &end)};
            i = static_cast<std::size_t>(end - src.c_str());
            out.push_back(t);
        } else if (c == '"') {
            // Quoted text has no escapes. Everything up to the next quote is kept with its case,
            // as species names need.
            const auto close = src.find('"', i + 1);
            if (close == std::string::npos) {
                error = "Missing closing quote";
                return false;
            }
            out.push_back({Tok::String, src.substr(i + 1, close - i - 1), 0});
            i = close + 1;
        } else if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
            std::size_t j = i;
            // '$' may appear after the first character. Lowercasing makes keywords, builtins and
            // variable names case-insensitive.
            while (j < src.size() && (std::isalnum(static_cast<unsigned char>(src[j])) || src[j] == '_' || src[j] == '$'))
                ++j;
            out.push_back({Tok::Name, lower(src.substr(i, j - i)), 0});
            i = j;
        } else {
            std::string op(1, c);
            if (i + 1 < src.size()) {
                const std::string two = src.substr(i, 2);
                if (two == "<=" || two == ">=" || two == "<>")
                    op = two;
            }
            // Only the first character is checked. "<=", ">=" and "<>" pass because '<' and '>'
            // are listed.
            if (std::string("+-*/^()=<>,:").find(c) == std::string::npos) {
                error = std::string("Unexpected character ") + c;
                return false;
            }
            out.push_back({Tok::Op, op, 0});
            i += op.size();
        }
    }
    out.push_back({Tok::End, {}, 0});
    return true;
}

enum class Node {
    Number, String, Var, Builtin, Neg, Not, Add, Sub, Mul, Div, Pow, Eq, Ne, Lt, Gt, Le, Ge, And, Or, Call
};
enum class Builtin { Tk, Tc, M, M0, Time };
// Both "log" and "ln" give the natural logarithm, and "sqr" is a second name for the square root.
enum class Func { Act, Mol, La, Lm, Tot, Sr, Si, Exp, Log10, Ln, Sqrt, Abs, Parm };

struct Expr {
    Node kind = Node::Number;
    double value = 0;
    std::string text;
    // Meaning depends on kind: a variable's slot for Var, a Builtin value for Builtin, a Func
    // value for Call.
    int slot = 0; // variable slot, builtin or function id
    std::vector<Expr> kids;
};

enum class Stmt { Assign, If, Goto, Save, End, Nop };

struct Statement {
    Stmt kind = Stmt::Nop;
    // slot is the assigned variable, target the program line a Goto jumps to. expr is the Assign
    // value, the SAVE value or the IF condition.
    int slot = 0;
    int target = 0;
    Expr expr;
    std::vector<Statement> thenPart;
    std::vector<Statement> elsePart;
};

struct Line {
    int number = 0;
    std::vector<Statement> statements;
};

const std::map<std::string, Builtin>& builtins()
{
    static const std::map<std::string, Builtin> table = {
        {"tk", Builtin::Tk}, {"tc", Builtin::Tc}, {"m", Builtin::M}, {"m0", Builtin::M0}, {"time", Builtin::Time}};
    return table;
}

const std::map<std::string, Func>& functions()
{
    static const std::map<std::string, Func> table = {
        {"act", Func::Act},     {"mol", Func::Mol},   {"la", Func::La},     {"lm", Func::Lm},
        {"tot", Func::Tot},     {"sr", Func::Sr},     {"si", Func::Si},     {"exp", Func::Exp},
        {"log10", Func::Log10}, {"log", Func::Ln},    {"ln", Func::Ln},     {"sqrt", Func::Sqrt},
        {"sqr", Func::Sqrt},    {"abs", Func::Abs},   {"parm", Func::Parm}};
    return table;
}

// Reserved words can be neither assigned nor read as values.
bool isKeyword(const std::string& name)
{
    static const char* const words[] = {"if", "then", "else", "goto", "save", "end", "rem", "and", "or", "not", "let"};
    for (const char* w : words)
        if (name == w)
            return true;
    return false;
}

// Precedence from loosest to tightest: OR, AND, NOT, one comparison, + and -, * and /, unary sign,
// ^, primary. Each level calls the next, so tighter operators bind first.
class Parser {
public:
    Parser(const std::vector<Token>& tokens, std::map<std::string, int>& slots)
        : t_(tokens), slots_(slots) {}

    // When stopAtElse is set (a THEN part), an ELSE ends the list and is left for the enclosing
    // IF. In "IF a THEN IF b THEN x=1 ELSE y=2" the ELSE therefore goes to the inner IF.
    bool statements(std::vector<Statement>& out, bool stopAtElse)
    {
        while (true) {
            if (peekName("else") && stopAtElse)
                return true;
            Statement s;
            if (!statement(s))
                return false;
            out.push_back(std::move(s));
            if (peekOp(":")) {
                ++p_;
                continue;
            }
            if (t_[p_].kind == Tok::End || (stopAtElse && peekName("else")))
                return true;
            return fail("Unexpected text after statement");
        }
    }

    bool atEnd() const { return t_[p_].kind == Tok::End; }
    std::string error;

private:
    bool fail(const std::string& message)
    {
        // Only the first message is kept, so the deepest failure reaches the user rather than the
        // callers' follow-on failures.
        if (error.empty())
            error = message;
        return false;
    }
    bool peekOp(const char* op) const { return t_[p_].kind == Tok::Op && t_[p_].text == op; }
    bool peekName(const char* name) const { return t_[p_].kind == Tok::Name && t_[p_].text == name; }
    bool expectOp(const char* op)
    {
        if (!peekOp(op))
            return fail(std::string("Expected ") + op);
        ++p_;
        return true;
    }

    bool statement(Statement& s)
    {
        if (t_[p_].kind == Tok::Number) { // bare line number after THEN or ELSE
            s.kind = Stmt::Goto;
            s.target = static_cast<int>(t_[p_++].value);
            return true;
        }
        if (t_[p_].kind != Tok::Name)
            return fail("Expected a statement");
        const std::string word = t_[p_].text;
        if (word == "rem") {
            // REM swallows the rest of the line, colons included.
            while (t_[p_].kind != Tok::End)
                ++p_;
            s.kind = Stmt::Nop;
            return true;
        }
        ++p_;
        if (word == "goto") {
            if (t_[p_].kind != Tok::Number)
                return fail("Expected a line number after GOTO");
            s.kind = Stmt::Goto;
            s.target = static_cast<int>(t_[p_++].value);
            return true;
        }
        if (word == "save") {
            s.kind = Stmt::Save;
            return expression(s.expr);
        }
        if (word == "end") {
            s.kind = Stmt::End;
            return true;
        }
        if (word == "if") {
            s.kind = Stmt::If;
            if (!expression(s.expr))
                return false;
            if (!peekName("then"))
                return fail("Expected THEN");
            ++p_;
            if (!statements(s.thenPart, true))
                return false;
            if (peekName("else")) {
                ++p_;
                return statements(s.elsePart, false);
            }
            return true;
        }
        std::string name = word;
        if (word == "let") {
            if (t_[p_].kind != Tok::Name)
                return fail("Expected a variable after LET");
            name = t_[p_++].text;
        }
        // Builtins and function names are rejected as targets. Otherwise an assignment could
        // create a variable that reading the same name would never reach.
        if (isKeyword(name) || builtins().count(name) || functions().count(name))
            return fail("Cannot assign to " + name);
        s.kind = Stmt::Assign;
        s.slot = slot(name);
        return expectOp("=") && expression(s.expr);
    }

    int slot(const std::string& name)
    {
        auto it = slots_.find(name);
        if (it != slots_.end())
            return it->second;
        // Slots are numbered by first appearance across all lines of a compile: the first name
        // seen gets 0, the next 1.
        const int index = static_cast<int>(slots_.size());
        slots_[name] = index;
        return index;
    }

    Expr binary(Node kind, Expr left, Expr right)
    {
        Expr e;
        e.kind = kind;
        e.kids.push_back(std::move(left));
        e.kids.push_back(std::move(right));
        return e;
    }

    bool expression(Expr& out) { return orExpr(out); }

    // A left-associative chain of one precedence level: next (op next)*.
    bool chain(Expr& out, bool (Parser::*next)(Expr&), std::initializer_list<std::pair<const char*, Node>> ops)
    {
        if (!(this->*next)(out))
            return false;
        while (true) {
            const std::pair<const char*, Node>* found = nullptr;
            for (const auto& op : ops)
                if (peekOp(op.first) || peekName(op.first))
                    found = &op;
            if (!found)
                return true;
            ++p_;
            Expr right;
            if (!(this->*next)(right))
                return false;
            out = binary(found->second, std::move(out), std::move(right));
        }
    }

    bool orExpr(Expr& out) { return chain(out, &Parser::andExpr, {{"or", Node::Or}}); }
    bool andExpr(Expr& out) { return chain(out, &Parser::notExpr, {{"and", Node::And}}); }

    bool notExpr(Expr& out)
    {
        if (peekName("not")) {
            ++p_;
            Expr inner;
            if (!notExpr(inner))
                return false;
            out = Expr();
            out.kind = Node::Not;
            out.kids.push_back(std::move(inner));
            return true;
        }
        return comparison(out);
    }

    // Non-associative: after one comparison, any further comparison operator is left unconsumed,
    // so "a < b < c" fails in the caller.
    bool comparison(Expr& out)
    {
        if (!sum(out))
            return false;
        static const std::pair<const char*, Node> ops[] = {{"=", Node::Eq},  {"<>", Node::Ne}, {"<=", Node::Le},
                                                          {">=", Node::Ge}, {"<", Node::Lt},  {">", Node::Gt}};
        for (const auto& op : ops)
            if (peekOp(op.first)) {
                ++p_;
                Expr right;
                if (!sum(right))
                    return false;
                out = binary(op.second, std::move(out), std::move(right));
                return true;
            }
        return true;
    }

    bool sum(Expr& out) { return chain(out, &Parser::product, {{"+", Node::Add}, {"-", Node::Sub}}); }
    bool product(Expr& out) { return chain(out, &Parser::unary, {{"*", Node::Mul}, {"/", Node::Div}}); }

    // A sign applies to the whole power: "-2^2" is Neg(Pow(2, 2)) = -4.
    bool unary(Expr& out)
    {
        if (peekOp("-") || peekOp("+")) {
            const bool negate = peekOp("-");
            ++p_;
            Expr inner;
            if (!unary(inner))
                return false;
            if (!negate) {
                out = std::move(inner);
                return true;
            }
            out = Expr();
            out.kind = Node::Neg;
            out.kids.push_back(std::move(inner));
            return true;
        }
        return power(out);
    }

    bool power(Expr& out)
    {
        if (!primary(out))
            return false;
        if (peekOp("^")) {
            ++p_;
            Expr exponent;
            // The exponent is parsed by unary, so "2^-1" works and "2^3^2" groups to the right as
            // 2^(3^2) = 512.
            if (!unary(exponent))
                return false;
            out = binary(Node::Pow, std::move(out), std::move(exponent));
        }
        return true;
    }

    // Every function takes exactly one parenthesised argument, and builtins are bare names. Any
    // other name becomes a variable, so reading a never-assigned one gives 0.
    bool primary(Expr& out)
    {
        out = Expr();
        const Token& t = t_[p_];
        if (t.kind == Tok::Number) {
            out.value = t.value;
            ++p_;
            return true;
        }
        if (t.kind == Tok::String) {
            out.kind = Node::String;
            out.text = t.text;
            ++p_;
            return true;
        }
        if (peekOp("(")) {
            ++p_;
            return expression(out) && expectOp(")");
        }
        if (t.kind != Tok::Name || isKeyword(t.text))
            return fail("Expected a value");
        ++p_;
        auto f = functions().find(t.text);
        if (f != functions().end()) {
            out.kind = Node::Call;
            out.slot = static_cast<int>(f->second);
            if (!expectOp("("))
                return false;
            Expr arg;
            if (!expression(arg))
                return false;
            out.kids.push_back(std::move(arg));
            return expectOp(")");
        }
        auto b = builtins().find(t.text);
        if (b != builtins().end()) {
            out.kind = Node::Builtin;
            out.slot = static_cast<int>(b->second);
            return true;
        }
        out.kind = Node::Var;
        out.slot = slot(t.text);
        return true;
    }

    const std::vector<Token>& t_;
    std::size_t p_ = 0;
    std::map<std::string, int>& slots_;
};

// vars is indexed by slot. Errors are recorded in error instead of thrown, and execute checks
// error after every statement.
struct Machine {
    const RateContext& context;
    std::vector<double> vars;
    std::string error;

    // Returns 1 or 0 as a success flag. On failure error is also set.
    double text(const Expr& e, std::string& out)
    {
        if (e.kind != Node::String) {
            error = "Expected a quoted name";
            return 0;
        }
        out = e.text;
        return 1;
    }

    double call(const Expr& e)
    {
        const Func f = static_cast<Func>(e.slot);
        const Expr& arg = e.kids[0];
        // Species functions need a quoted name as their argument, never a computed value.
        if (f == Func::Act || f == Func::Mol || f == Func::La || f == Func::Lm || f == Func::Tot ||
            f == Func::Sr || f == Func::Si) {
            std::string name;
            if (!text(arg, name))
                return 0;
            switch (f) {
            case Func::Act: return context.activity(name);
            case Func::Mol: return context.molality(name);
            // A non-positive activity or molality yields -999.999 instead of a log of zero.
            case Func::La: return context.activity(name) > 0 ? std::log10(context.activity(name)) : -999.999;
            case Func::Lm: return context.molality(name) > 0 ? std::log10(context.molality(name)) : -999.999;
            case Func::Tot: return context.total(name);
            // The saturation ratio is 10^SI: SI = 0 gives 1.
            case Func::Sr: return std::pow(10.0, context.saturationIndex(name));
            default: return context.saturationIndex(name);
            }
        }
        const double x = eval(arg);
        switch (f) {
        case Func::Exp: return std::exp(x);
        case Func::Log10: return std::log10(x);
        case Func::Ln: return std::log(x);
        case Func::Sqrt: return std::sqrt(x);
        case Func::Abs: return std::fabs(x);
        default:
            error = "Parameter subscript out of range";
            return 0;
        }
    }

    double builtin(int id) const
    {
        switch (static_cast<Builtin>(id)) {
        case Builtin::Tk: return context.kelvin;
        case Builtin::Tc: return context.kelvin - 273.15;
        case Builtin::M: return context.moles;
        case Builtin::M0: return context.initialMoles;
        case Builtin::Time: return context.time;
        }
        return 0;
    }

    // Comparisons and logic yield 1 or 0. Both operands are always evaluated, since AND and OR do
    // not short-circuit, so an error in either side stops the program.
    double eval(const Expr& e)
    {
        switch (e.kind) {
        case Node::Number: return e.value;
        case Node::String: error = "Unexpected quoted text"; return 0;
        case Node::Var: return vars[static_cast<std::size_t>(e.slot)];
        case Node::Builtin: return builtin(e.slot);
        case Node::Call: return call(e);
        case Node::Neg: return -eval(e.kids[0]);
        case Node::Not: return eval(e.kids[0]) == 0 ? 1 : 0;
        default: break;
        }
        const double a = eval(e.kids[0]);
        const double b = eval(e.kids[1]);
        switch (e.kind) {
        case Node::Add: return a + b;
        case Node::Sub: return a - b;
        case Node::Mul: return a * b;
        case Node::Div: return a / b;
        case Node::Pow:
            // The error is recorded but the pow result is still returned. The run then stops once
            // the statement finishes.
            if (a < 0 && b != std::floor(b))
                error = "Type mismatch error: negative number cannot be raised to a fractional power.";
            return std::pow(a, b);
        case Node::Eq: return a == b;
        case Node::Ne: return a != b;
        case Node::Lt: return a < b;
        case Node::Gt: return a > b;
        case Node::Le: return a <= b;
        case Node::Ge: return a >= b;
        case Node::And: return a != 0 && b != 0;
        case Node::Or: return a != 0 || b != 0;
        default: return 0;
        }
    }
};

enum class Flow { Next, Jump, Stop };

} // namespace

// Lines sorted by number, with lineIndex mapping a program line number to its position. For
// duplicate numbers both lines stay and run in source order, and GOTO reaches the later one
// because its index entry is written last.
struct RateProgram::Impl {
    std::vector<Line> lines;
    std::map<int, std::size_t> lineIndex;
    std::size_t slotCount = 0;

    // IF runs the chosen branch recursively, and a Jump or Stop from inside it propagates up
    // unchanged. An IF without ELSE runs an empty list when false and continues.
    Flow execute(const std::vector<Statement>& list, Machine& machine, double& saved, int& target) const
    {
        for (const Statement& s : list) {
            switch (s.kind) {
            case Stmt::Assign:
                machine.vars[static_cast<std::size_t>(s.slot)] = machine.eval(s.expr);
                break;
            case Stmt::Save:
                saved = machine.eval(s.expr);
                break;
            case Stmt::Goto:
                target = s.target;
                return Flow::Jump;
            case Stmt::End:
                return Flow::Stop;
            case Stmt::If: {
                const Flow flow = execute(machine.eval(s.expr) != 0 ? s.thenPart : s.elsePart, machine, saved, target);
                if (flow != Flow::Next)
                    return flow;
                break;
            }
            case Stmt::Nop:
                break;
            }
            if (!machine.error.empty())
                return Flow::Stop;
        }
        return Flow::Next;
    }
};

RateProgram::RateProgram()
    : impl_(std::make_unique<Impl>())
{
}

RateProgram::~RateProgram() = default;
RateProgram::RateProgram(RateProgram&&) noexcept = default;
RateProgram& RateProgram::operator=(RateProgram&&) noexcept = default;

// Builds into a local Impl and replaces impl_ only on success, so a failed compile leaves the
// previous program usable.
bool RateProgram::compile(const std::vector<std::string>& source, std::string& error)
{
    Impl compiled;
    std::map<std::string, int> slots;
    for (const std::string& text : source) {
        std::vector<Token> tokens;
        if (!tokenize(text, tokens, error)) {
            error += " in: " + text;
            return false;
        }
        const double number = tokens[0].value;
        // The line number must be a whole number from 0 to INT_MAX: "10 x = 1" gives 10, while
        // "1.5 x = 1" or "x = 1" is rejected.
        if (tokens[0].kind != Tok::Number || !(number >= 0 && number <= std::numeric_limits<int>::max()) ||
            number != std::floor(number)) {
            error = "Missing line number in: " + text;
            return false;
        }
        Line line;
        line.number = static_cast<int>(tokens[0].value);
        // The copied tokens keep the End sentinel, which the parser relies on.
        std::vector<Token> rest(tokens.begin() + 1, tokens.end());
        Parser parser(rest, slots);
        // A line holding only a number is kept as an empty line and can still be a GOTO target.
        if (!parser.atEnd() && !parser.statements(line.statements, false)) {
            error = parser.error + " in: " + text;
            return false;
        }
        compiled.lines.push_back(std::move(line));
    }
    std::stable_sort(compiled.lines.begin(), compiled.lines.end(),
                     [](const Line& a, const Line& b) { return a.number < b.number; });
    for (std::size_t i = 0; i < compiled.lines.size(); ++i)
        compiled.lineIndex[compiled.lines[i].number] = i;
    compiled.slotCount = slots.size();
    *impl_ = std::move(compiled);
    return true;
}

bool RateProgram::run(const RateContext& context, double& saved, std::string& error) const
{
    // Variables start at zero on every run, and saved is reset, so a program without SAVE yields
    // 0.
    Machine machine{context, std::vector<double>(impl_->slotCount, 0.0), {}};
    saved = 0;
    std::size_t pc = 0;
    // The budget counts line executions, not statements. A GOTO loop fails after 100000 lines
    // instead of hanging.
    long budget = 100000;
    while (pc < impl_->lines.size()) {
        if (--budget < 0) {
            error = "Rate program does not end";
            return false;
        }
        int target = 0;
        const Flow flow = impl_->execute(impl_->lines[pc].statements, machine, saved, target);
        if (!machine.error.empty()) {
            error = machine.error;
            return false;
        }
        if (flow == Flow::Stop)
            break;
        if (flow == Flow::Jump) {
            auto it = impl_->lineIndex.find(target);
            // Jump targets are checked only at run time, so a GOTO to a missing line compiles and
            // fails only if it is reached.
            if (it == impl_->lineIndex.end()) {
                error = "Line " + std::to_string(target) + " not found";
                return false;
            }
            pc = it->second;
            continue;
        }
        // Running past the last line ends the program normally.
        ++pc;
    }
    return true;
}

} // namespace geochem
