/*
 * Parses a comma-separated results file into rows grouped under the time in each row's first
 * field; within one time, rows keep file order.
 */
#include "ResultRows.h"

#include <QFile>
#include <QStringList>
#include <QTextStream>

std::map<double, std::vector<ResultRow>> readResultRows(const QString& fileName)
{
    std::map<double, std::vector<ResultRow>> results;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return results;
    QTextStream in(&file);
    // The first line is a header and is dropped unread.
    in.readLine();
    while (!in.atEnd()) {
        const QStringList fields = in.readLine().split(',');
        if (fields.size() < 6)
            continue;
        ResultRow row{fields[1].toInt(), fields[2].toDouble(), fields[3].toDouble(), fields[4].toDouble(), {}};
        for (int i = 5; i < fields.size(); ++i)
            row.values.push_back(fields[i].toDouble());
        results[fields[0].toDouble()].push_back(row);
    }
    return results;
}
