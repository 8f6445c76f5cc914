/*
 * Manages a tagged value whose string is a malloc'd copy owned by the value: VarClear frees it and
 * resets to empty, and VarCopy clears the destination, copies non-strings bitwise and duplicates
 * strings.
 */
#include "Var.h"

#include <cstdlib>
#include <cstring>

void VarInit(VAR* pvar)
{
    if (!pvar)
        return;
    pvar->type = TT_EMPTY;
    pvar->sVal = nullptr;
}

VRESULT VarClear(VAR* pvar)
{
    if (!pvar)
        return VR_INVALIDARG;
    if (pvar->type == TT_STRING)
        VarFreeString(pvar->sVal);
    VarInit(pvar);
    return VR_OK;
}

VRESULT VarCopy(VAR* dest, const VAR* src)
{
    if (!dest || !src)
        return VR_INVALIDARG;
    VarClear(dest);
    if (src->type != TT_STRING) {
        *dest = *src;
        return VR_OK;
    }
    char* copy = VarAllocString(src->sVal);
    // On allocation failure dest is left empty, already cleared.
    if (!copy)
        return VR_OUTOFMEMORY;
    dest->type = TT_STRING;
    dest->sVal = copy;
    return VR_OK;
}

char* VarAllocString(const char* text)
{
    const std::size_t size = std::strlen(text ? text : "") + 1;
    char* copy = static_cast<char*>(std::malloc(size));
    if (copy)
        std::memcpy(copy, text ? text : "", size);
    return copy;
}

void VarFreeString(char* text)
{
    std::free(text);
}
