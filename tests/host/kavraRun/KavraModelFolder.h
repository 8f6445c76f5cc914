#pragma once

// A folder with small models for running kavra as a process, as a user runs it.
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// base() is a 3 x 1 strip of quadrilaterals under "linear", pipes() three pipe cells under
// "pipeFixedReaction".
extern const char* const baseModels;
// The out.csv of each folder before a run.
extern const char* const previousResult;

struct Outcome
{
    int status = -1;
    QString out;
    QString err;
};

// A folder with base.lua, model.lua (the given text after `model = base()` or `model = pipes()`)
// and an earlier out.csv.
class ModelFolder
{
public:
    explicit ModelFolder(const QString& model);

    void write(const QString& name, const QString& text) const;
    QString read(const QString& name) const;
    QString path(const QString& name) const { return _dir.filePath(name); }
    // Runs kavra in the folder and waits for it.
    Outcome run(const QStringList& arguments) const;

private:
    QTemporaryDir _dir;
};

void expectNoSanitizerReport(const Outcome& run);
