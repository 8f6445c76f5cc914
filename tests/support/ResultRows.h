#pragma once

#include <QString>

#include <map>
#include <vector>

// One row of the run loop's results file: time,node,x,y,z, then the value columns.
struct ResultRow
{
    int node;
    double x, y, z;
    std::vector<double> values;
};

// The rows of a results file by output time, per time in the file's order; empty when the file
// cannot be read. Rows with fewer than six fields are passed over.
std::map<double, std::vector<ResultRow>> readResultRows(const QString& fileName);
