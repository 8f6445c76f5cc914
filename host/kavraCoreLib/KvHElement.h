#pragma once

#include "KvElement.h"

// A hierarchical element: an element with polynomial orders P and Q.
class KvHElement : public KvElement
{
public:
    virtual int hP() const = 0;
    virtual int hQ() const = 0;
};
