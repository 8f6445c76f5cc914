#include "WorkingFolder.h"

#include "GeochemConstants.h"
#include "KvElementMesh.h"
#include "KvSimulationData.h"
#include "KvpReactiveTransport.h"
#include "PhreeqcNumber.h"

#include <QDir>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Geochem {

namespace {
std::vector<std::string> runFiles(int node)
{
    if (node == WorkingFolder::BoundaryRun)
        return {BoundaryOutputFile};
    const std::string index = nodeIndex(node);
    return {SelectedOutputStem + index + SelectedOutputExtension, DumpStem + index + DumpExtension};
}

// What takes a file name when it is not a regular file; null when the name is free or a regular
// file.
const char* refusedKind(const std::string& name)
{
    struct stat file;
    if (::lstat(name.c_str(), &file) != 0 || S_ISREG(file.st_mode))
        return nullptr;
    if (S_ISLNK(file.st_mode))
        return QT_TRANSLATE_NOOP("Geochem", "a symbolic link");
    if (S_ISDIR(file.st_mode))
        return QT_TRANSLATE_NOOP("Geochem", "a folder");
    if (S_ISFIFO(file.st_mode))
        return QT_TRANSLATE_NOOP("Geochem", "a named pipe");
    if (S_ISSOCK(file.st_mode))
        return QT_TRANSLATE_NOOP("Geochem", "a socket");
    return QT_TRANSLATE_NOOP("Geochem", "a device");
}

// The error that keeps a file from being written, 0 when none; the folder is left as it was.
int writeError(const std::string& name)
{
    const int flags = O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
    int descriptor = ::open(name.c_str(), flags | O_CREAT | O_EXCL, 0666);
    const bool created = descriptor >= 0;
    if (!created && errno == EEXIST)
        descriptor = ::open(name.c_str(), flags);
    if (descriptor < 0)
        return errno;
    ::close(descriptor);
    if (created)
        ::unlink(name.c_str());
    return 0;
}

QString reason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

bool filesFailed(KvpReactiveTransport& physics, const QString& text)
{
    physics.logger().log(KvLogCategory::Failure, QStringLiteral("%1: %2").arg(physics.pluginName(), text));
    if (KvSimulationData* simulation = physics.simulationData())
        simulation->reportFileFailure();
    return false;
}
}

bool WorkingFolder::claim(KvpReactiveTransport& physics, bool boundary)
{
    QString error;
    if (!_lock.lockCurrentFolder(error))
        return filesFailed(physics, error);
    if (::access(".", W_OK | X_OK) != 0)
        return filesFailed(physics, tr("The working folder %1 cannot be written: %2").arg(QDir::currentPath(), reason(errno)));
    const int nodes = physics.mesh() ? physics.mesh()->numNodes() : 0;
    for (int node = boundary ? BoundaryRun : 0; node < nodes; ++node)
        for (const std::string& name : runFiles(node))
            if (const char* kind = refusedKind(name))
                return filesFailed(physics, tr("%1 in the working folder %2 is %3: the chemistry writes its files at "
                                               "that name and takes no link, folder or special file there. Remove it "
                                               "or give the run a folder of its own")
                                                .arg(QString::fromStdString(name), QDir::currentPath(), tr(kind)));
    return true;
}

bool WorkingFolder::runFailed(KvpReactiveTransport& physics, int node)
{
    for (const std::string& name : runFiles(node))
        if (const int error = writeError(name))
            return filesFailed(physics, tr("%1 cannot be written in the working folder %2: %3")
                                            .arg(QString::fromStdString(name), QDir::currentPath(), reason(error)));
    return false;
}

} // namespace Geochem
