#pragma once

#include <QStringList>

// The files the geochemical physics keeps in the working folder, by the fixed names it gives
// them: for node n of the mesh (from 0) its selected output "calcite<n>.sel" and its dump
// "reaction<n>.dmp", then the boundary solution's "BC.sel".
QStringList kvEngineFiles(int numNodes);
