/* Value record of the IPhreeqc API: one cell of the selected-output table. */
#ifndef KAVRA_GEOCHEM_VAR_H
#define KAVRA_GEOCHEM_VAR_H

typedef enum {
    TT_EMPTY = 0,
    TT_ERROR = 1,
    TT_LONG = 2,
    TT_DOUBLE = 3,
    TT_STRING = 4
} VAR_TYPE;

typedef enum {
    VR_OK = 0,
    VR_OUTOFMEMORY = -1,
    VR_BADVARTYPE = -2,
    VR_INVALIDARG = -3,
    VR_INVALIDROW = -4,
    VR_INVALIDCOL = -5
} VRESULT;

typedef struct {
    VAR_TYPE type;
    union {
        long lVal;
        double dVal;
        char* sVal;
        VRESULT vresult;
    };
} VAR;

#ifdef __cplusplus
extern "C" {
#endif

/* Sets the record to TT_EMPTY. */
void VarInit(VAR* pvar);
/* Releases a string value and sets the record to TT_EMPTY. */
VRESULT VarClear(VAR* pvar);
/* Copies src into dest (a string is duplicated). */
VRESULT VarCopy(VAR* dest, const VAR* src);
/* A heap copy of text that VarClear or VarFreeString releases; NULL when out of memory. */
char* VarAllocString(const char* text);
void VarFreeString(char* text);

#ifdef __cplusplus
}
#endif

#endif
