// The selected-output table of a run (row 0: headings) and its file form.
#pragma once

#include "PendingFiles.hpp"
#include "State.hpp"

#include <string>
#include <vector>

namespace geochem {

struct Cell {
    enum class Kind { Empty, Number, Text } kind = Kind::Empty;
    double number = 0;
    std::string text;
};

// What one printed row describes.
struct RowSource {
    const Equilibrium* chemistry = nullptr;
    const Database* db = nullptr;
    const Assemblage* assemblage = nullptr; // after a reaction, else null
    const KineticSet* kinetics = nullptr;   // after a reaction, else null
    bool reaction = false;
    int simulation = 0;
    int solution = 0;
    double time = 0;
};

class SelectedOutput {
public:
    void beginRun(); // empties the table; the next row of each file starts that file anew
    void addRow(const SelectedOutputDef& def, const RowSource& source, PendingFiles* files);

    int rowCount() const { return headings_.empty() ? 0 : static_cast<int>(rows_.size()) + 1; }
    int columnCount() const { return static_cast<int>(headings_.size()); }
    const std::vector<std::string>& headings() const { return headings_; }
    const std::vector<std::vector<Cell>>& rows() const { return rows_; }

private:
    // Where a column's value comes from.
    enum class Source {
        Sim, State, Soln, Dist, Time, Step, PH, Pe, Temp, Alk, Mu, Water,
        Total, Molality, Activity, Phase, PhaseChange, Index, Kinetic, KineticChange
    };
    struct Column {
        std::string heading;     // in memory
        std::string fileHeading; // in the file
        Source source;
        std::string name;        // of the element, species, phase or rate
        const char* format;      // printf form of a number in the file
    };
    // The columns of def, laid out once while the definition stays the same.
    const std::vector<Column>& columns(const SelectedOutputDef& def);
    static Cell value(const Column& column, const RowSource& source);
    // The column of a heading, added when new; likely is where it usually stands.
    std::size_t headingIndex(const std::string& heading, std::size_t likely);

    SelectedOutputDef laidOut_;
    std::vector<Column> layout_;
    std::vector<std::string> headings_;
    std::vector<std::vector<Cell>> rows_;
    std::vector<std::string> startedFiles_;
};

} // namespace geochem
