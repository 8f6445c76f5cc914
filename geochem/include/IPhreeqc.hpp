// The IPhreeqc engine API: one geochemical engine per object.
#ifndef KAVRA_GEOCHEM_IPHREEQC_HPP
#define KAVRA_GEOCHEM_IPHREEQC_HPP

#include "Var.h"

class IPhreeqc {
public:
    IPhreeqc();
    ~IPhreeqc();
    IPhreeqc(const IPhreeqc&) = delete;
    IPhreeqc& operator=(const IPhreeqc&) = delete;

    // Reads a thermodynamic database and resets the engine; returns the number of errors.
    int LoadDatabase(const char* fileName);
    // Appends one input line; the first line after a run starts a fresh input.
    VRESULT AccumulateLine(const char* line);
    void ClearAccumulatedLines();
    // Runs the accumulated input; returns the number of errors.
    int RunAccumulated();
    // The error text of the last LoadDatabase or RunAccumulated ("" when none).
    const char* GetErrorString();
    // The warning text of the last LoadDatabase or RunAccumulated ("" when none).
    const char* GetWarningString();

    void SetSelectedOutputFileOn(bool on);
    void SetDumpFileOn(bool on);
    // Keeps the text of each run's dump; GetDumpString gives the last one (or a note that the
    // switch is off).
    void SetDumpStringOn(bool on);
    const char* GetDumpString();

    // Selected output of the last run; row 0 holds the headings.
    int GetSelectedOutputRowCount() const;
    int GetSelectedOutputColumnCount() const;
    VRESULT GetSelectedOutputValue(int row, int col, VAR* pVar);

    struct Impl;

private:
    Impl* impl_;
};

#endif
