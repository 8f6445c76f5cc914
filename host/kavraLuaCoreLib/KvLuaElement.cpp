/*
 * Builds the element's Lua view on the cell's view, adding no fields.
 */
#include "KvLuaElement.h"

#include "KvElement.h"

KvLuaElement::KvLuaElement(KvElement* element, const KvLogCategory& logger) : KvLuaCell(element, logger) {}
