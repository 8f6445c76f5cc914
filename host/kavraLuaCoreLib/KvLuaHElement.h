#pragma once

#include "KvLuaElement.h"

class KvHElement;

// Lua view of a hierarchical element: that of an element, and its orders.
//   element.hP, element.hQ
class KvLuaHElement : public KvLuaElement
{
public:
    KvLuaHElement(KvHElement* element, const KvLogCategory& logger);

    static const char* staticClassName() { return "KvLuaHElement"; }
    const char* className() const override { return staticClassName(); }
    int index(lua_State* L, const QByteArray& key) override;

private:
    KvHElement* _element;
};
