#pragma once

#include "KvLuaCell.h"

class KvElement;

// Lua view of an element: that of a cell.
class KvLuaElement : public KvLuaCell
{
public:
    KvLuaElement(KvElement* element, const KvLogCategory& logger);

    static const char* staticClassName() { return "KvLuaElement"; }
    const char* className() const override { return staticClassName(); }
};
