// The dumps the engine wrote, each with the entities that reading it back gives: a dump included
// again as the engine wrote it is taken without reading its text.
#pragma once

#include "State.hpp"

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace geochem {

struct DumpEntities {
    std::vector<std::pair<int, Solution>> solutions;
    std::vector<std::pair<int, Assemblage>> assemblages;
    std::vector<std::pair<int, KineticSet>> kinetics;
};

class OwnDumps {
public:
    // The dump written to the file name: its text and what reading it back gives.
    void note(const std::string& name, std::string text, DumpEntities entities);
    // The file name's dump when text is it; null otherwise.
    const DumpEntities* find(const std::string& name, const std::string& text) const;
    // Forgets a file's dump, as one that may not read back as noted.
    void forget(const std::string& name);
    void clear();

private:
    struct Dump {
        std::string text;
        DumpEntities entities;
    };
    std::map<std::string, Dump> dumps_;
};

} // namespace geochem
