/*
 * Remembers, per file name, the last dump text written and its entities. find returns them only
 * when the queried text equals the stored text exactly.
 */
#include "OwnDumps.hpp"

namespace geochem {

void OwnDumps::note(const std::string& name, std::string text, DumpEntities entities)
{
    // operator[] reuses an entry of the same name, so a newer dump replaces the older one.
    Dump& dump = dumps_[name];
    dump.text = std::move(text);
    dump.entities = std::move(entities);
}

const DumpEntities* OwnDumps::find(const std::string& name, const std::string& text) const
{
    const auto it = dumps_.find(name);
    return it != dumps_.end() && it->second.text == text ? &it->second.entities : nullptr;
}

void OwnDumps::forget(const std::string& name)
{
    dumps_.erase(name);
}

void OwnDumps::clear()
{
    dumps_.clear();
}

} // namespace geochem
