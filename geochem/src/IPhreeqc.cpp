/*
 * Implements the IPhreeqc calls on top of a geochem::Engine held behind the Impl pointer. Input
 * lines gather in one text until RunAccumulated hands it whole to the engine; the next
 * AccumulateLine after a run starts a new text, so a run can be repeated until then. Results come
 * back from the engine's selected-output table, with row 0 serving the headings.
 */
#include "IPhreeqc.hpp"

#include "Engine.hpp"

#include <string>

struct IPhreeqc::Impl {
    geochem::Engine engine;
    std::string input;
    // True after a run until new input arrives; tells AccumulateLine to discard the text already
    // run.
    bool ranSinceLastLine = false;
};

IPhreeqc::IPhreeqc()
    : impl_(new Impl)
{
}

IPhreeqc::~IPhreeqc()
{
    delete impl_;
}

int IPhreeqc::LoadDatabase(const char* fileName)
{
    // A null name is passed on as an empty one.
    return impl_->engine.loadDatabase(fileName ? fileName : "");
}

VRESULT IPhreeqc::AccumulateLine(const char* line)
{
    if (!line)
        return VR_INVALIDARG;
    if (impl_->ranSinceLastLine) {
        impl_->input.clear();
        impl_->ranSinceLastLine = false;
    }
    // Each line gets a newline so that consecutive lines stay separate in the engine's text.
    impl_->input += line;
    impl_->input += '\n';
    return VR_OK;
}

void IPhreeqc::ClearAccumulatedLines()
{
    impl_->input.clear();
    impl_->ranSinceLastLine = false;
}

int IPhreeqc::RunAccumulated()
{
    // Set before the run so that the next line starts a fresh text whether or not the run
    // succeeds.
    impl_->ranSinceLastLine = true;
    return impl_->engine.run(impl_->input);
}

const char* IPhreeqc::GetErrorString()
{
    return impl_->engine.errorText().c_str();
}

const char* IPhreeqc::GetWarningString()
{
    return impl_->engine.warningText().c_str();
}

void IPhreeqc::SetSelectedOutputFileOn(bool on)
{
    impl_->engine.setSelectedOutputFileOn(on);
}

void IPhreeqc::SetDumpFileOn(bool on)
{
    impl_->engine.setDumpFileOn(on);
}

void IPhreeqc::SetDumpStringOn(bool on)
{
    impl_->engine.setDumpStringOn(on);
}

const char* IPhreeqc::GetDumpString()
{
    static const char off[] = "GetDumpString: DumpStringOn not set.\n";
    // With dump strings off, a fixed message is returned instead of the engine's text.
    return impl_->engine.dumpStringOn() ? impl_->engine.dumpString().c_str() : off;
}

int IPhreeqc::GetSelectedOutputRowCount() const
{
    return impl_->engine.selectedOutput().rowCount();
}

int IPhreeqc::GetSelectedOutputColumnCount() const
{
    return impl_->engine.selectedOutput().columnCount();
}

VRESULT IPhreeqc::GetSelectedOutputValue(int row, int col, VAR* pVar)
{
    if (!pVar)
        return VR_INVALIDARG;
    // Cleared first so that the variant holds no earlier value on any return path.
    VarClear(pVar);
    const geochem::SelectedOutput& table = impl_->engine.selectedOutput();
    VRESULT status = VR_OK;
    if (row < 0 || row >= table.rowCount())
        status = VR_INVALIDROW;
    else if (col < 0 || col >= table.columnCount())
        status = VR_INVALIDCOL;
    if (status != VR_OK) {
        pVar->type = TT_ERROR;
        pVar->vresult = status;
        return status;
    }
    // Row 0 holds the headings, so data row r is read from rows()[r - 1].
    if (row == 0) {
        pVar->sVal = VarAllocString(table.headings()[static_cast<std::size_t>(col)].c_str());
        if (!pVar->sVal)
            return VR_OUTOFMEMORY;
        pVar->type = TT_STRING;
        return VR_OK;
    }
    const geochem::Cell& cell = table.rows()[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(col)];
    // A cell that is neither number nor text leaves the variant as VarClear left it and still
    // returns VR_OK.
    if (cell.kind == geochem::Cell::Kind::Number) {
        pVar->type = TT_DOUBLE;
        pVar->dVal = cell.number;
    } else if (cell.kind == geochem::Cell::Kind::Text) {
        pVar->sVal = VarAllocString(cell.text.c_str());
        if (!pVar->sVal)
            return VR_OUTOFMEMORY;
        pVar->type = TT_STRING;
    }
    return VR_OK;
}
