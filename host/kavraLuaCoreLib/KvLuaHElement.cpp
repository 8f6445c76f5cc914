/*
 * Adds a hierarchical element's orders, hP and hQ, to its Lua view. Other keys fall through to the
 * element view, and from there to the cell view.
 */
#include "KvLuaHElement.h"

#include "KvHElement.h"
#include "KvLuaFields.h"

KvLuaHElement::KvLuaHElement(KvHElement* element, const KvLogCategory& logger)
    : KvLuaElement(element, logger), _element(element)
{
}

int KvLuaHElement::index(lua_State* L, const QByteArray& key)
{
    static const KvLuaField<KvLuaHElement> fields[] = {
        {"hP", [](lua_State* L, const KvLuaHElement& p) { lua_pushinteger(L, p._element->hP()); }},
        {"hQ", [](lua_State* L, const KvLuaHElement& p) { lua_pushinteger(L, p._element->hQ()); }},
    };
    return kvLuaIndex<KvLuaElement>(L, *this, key, fields);
}
