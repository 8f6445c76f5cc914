// A scratch folder with small models, and kavra run in it as a process.
#pragma once

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// The content of the earlier out.csv in every ModelFolder.
extern const char* const previousResult;

struct Outcome
{
    int status = -1;
    QString out;
    QString err;
};

// A folder with base.lua, model.lua (the given text after `model = base()` or `model = pipes()`)
// and an earlier out.csv. base() is a 3 x 1 strip of quadrilaterals under "linear", pipes()
// three pipe cells under "pipeFixedReaction".
class ModelFolder
{
public:
    explicit ModelFolder(const QString& model);

    void write(const QString& name, const QString& text) const;
    QString read(const QString& name) const;
    QString path(const QString& name) const { return _dir.filePath(name); }
    // The partial file that a failed run's message says it kept, relative to the folder; empty
    // when none.
    QString keptFile(const QString& message) const;
    // kavra with these arguments, in the folder.
    Outcome run(const QStringList& arguments) const { return runProgram(KAVRA_EXECUTABLE, arguments); }
    Outcome runProgram(const QString& program, const QStringList& arguments) const;

private:
    QTemporaryDir _dir;
};

void expectNoSanitizerReport(const Outcome& run);
