#pragma once

#include "FolderLock.h"

#include <QCoreApplication>
#include <QString>

class KvpReactiveTransport;

namespace Geochem {

// The working folder of a geochemical physics, where its engine writes and reads the node files
// by relative names: calcite<n>.sel and reaction<n>.dmp for every mesh node, BC.sel for the
// boundary solution. A failure here is one of the files, not of the model's data: it is logged
// with the file or the folder and the system's reason, and reported to the host.
class WorkingFolder
{
    Q_DECLARE_TR_FUNCTIONS(Geochem)

public:
    // The run of the boundary solution, in place of a node.
    static const int BoundaryRun = -1;

    // Before the first run: takes the current folder for the physics' life (FolderLock), and
    // refuses a folder that cannot be written or a file name of the runs taken by anything but a
    // regular file: a link, which the engine would follow, a folder, a named pipe, which would
    // block it, a socket or a device. Missing files are fine.
    bool claim(KvpReactiveTransport& physics, bool boundary);

    // After a failed run of node (or BoundaryRun): when a file of that run cannot be written,
    // says why. False.
    static bool runFailed(KvpReactiveTransport& physics, int node);

private:
    FolderLock _lock;
};

} // namespace Geochem
