// Rate programs of KINETICS reactants, in the BASIC subset of PHREEQC's RATES:
// numbered lines, ":"-separated statements, [LET] assignment, IF ... THEN ... [ELSE ...],
// GOTO, SAVE, END, REM; arithmetic with ^, comparisons, AND, OR, NOT; the functions ACT, MOL,
// LA, LM, TOT, SR, SI, EXP, LOG10, LOG, LN, SQRT, SQR, ABS; the values TK, TC, M, M0, TIME.
// Names are case-insensitive and unset variables are 0.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace geochem {

// What a rate program may ask of the chemical state.
class RateContext {
public:
    virtual ~RateContext() = default;
    virtual double activity(const std::string& species) const = 0;
    virtual double molality(const std::string& species) const = 0;
    virtual double total(const std::string& element) const = 0;
    virtual double saturationIndex(const std::string& phase) const = 0;
    double kelvin = 298.15;
    double moles = 0;        // M
    double initialMoles = 0; // M0
    double time = 0;         // TIME
};

class RateProgram {
public:
    RateProgram();
    ~RateProgram();
    RateProgram(RateProgram&&) noexcept;
    RateProgram& operator=(RateProgram&&) noexcept;

    // Compiles the numbered lines; false with a message in error.
    bool compile(const std::vector<std::string>& lines, std::string& error);
    // Runs the program; the SAVE value in saved (0 when none). False with a message in error.
    bool run(const RateContext& context, double& saved, std::string& error) const;

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

} // namespace geochem
