// Runs one PHREEQC input file through an IPhreeqc library in the current directory, the
// selected output written to its file: the reference of the column benchmark (the column by
// PHREEQC's own TRANSPORT). Usage: geochem_transport_reference <database> <input>.
#include "IPhreeqc.hpp"

#include <iostream>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::cerr << "usage: " << argv[0] << " <database> <input>\n";
        return 2;
    }
    IPhreeqc engine;
    if (engine.LoadDatabase(argv[1]) != 0) {
        std::cerr << engine.GetErrorString();
        return 1;
    }
    engine.SetSelectedOutputFileOn(true);
    if (engine.RunFile(argv[2]) != 0) {
        std::cerr << engine.GetErrorString();
        return 1;
    }
    return 0;
}
