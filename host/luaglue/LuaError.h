#pragma once

#include <QString>

#include <stdexcept>

// An error that Lua raised while C++ read a value (a metamethod of the table, an interruption),
// with the Lua path of the table read.
class LuaError : public std::runtime_error
{
public:
    explicit LuaError(const QString& text) : std::runtime_error(text.toStdString()), _text(text) {}
    const QString& text() const { return _text; }

private:
    QString _text;
};
