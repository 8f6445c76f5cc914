#include "WorkingFolder.h"

#include "GeochemConstants.h"
#include "KvElementMesh.h"
#include "KvSimulationData.h"
#include "KvpReactiveTransport.h"
#include "PhreeqcNumber.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include <dirent.h>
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

// Whether a name of the folder is one the runs use: the file of a node below nodes, or the
// boundary solution's when it runs.
bool isRunFile(const std::string& name, int nodes, bool boundary)
{
    if (name == BoundaryOutputFile)
        return boundary;
    for (const auto& [stem, extension] : {std::pair(SelectedOutputStem, SelectedOutputExtension),
                                          std::pair(DumpStem, DumpExtension)}) {
        const size_t head = std::strlen(stem), tail = std::strlen(extension);
        if (name.size() <= head + tail || name.compare(0, head, stem) != 0
            || name.compare(name.size() - tail, tail, extension) != 0)
            continue;
        const std::string index = name.substr(head, name.size() - head - tail);
        if (index.size() < 10 && index.find_first_not_of("0123456789") == std::string::npos
            && nodeIndex(std::stoi(index)) == index && std::stoi(index) < nodes)
            return true;
    }
    return false;
}

// The kind of a folder's entry, from the folder's listing where it tells.
mode_t kindOf(const struct dirent& entry)
{
    struct stat file;
    if (entry.d_type != DT_UNKNOWN)
        return DTTOIF(entry.d_type);
    return ::lstat(entry.d_name, &file) == 0 ? file.st_mode & S_IFMT : S_IFREG;
}

// What a kind is when it is not a regular file; null for a regular file.
const char* refusedKind(mode_t kind)
{
    switch (kind) {
    case S_IFREG:
        return nullptr;
    case S_IFLNK:
        return QT_TRANSLATE_NOOP("Geochem", "a symbolic link");
    case S_IFDIR:
        return QT_TRANSLATE_NOOP("Geochem", "a folder");
    case S_IFIFO:
        return QT_TRANSLATE_NOOP("Geochem", "a named pipe");
    case S_IFSOCK:
        return QT_TRANSLATE_NOOP("Geochem", "a socket");
    default:
        return QT_TRANSLATE_NOOP("Geochem", "a device");
    }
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
    DIR* folder = ::opendir(".");
    if (!folder)
        return filesFailed(physics, tr("The working folder %1 cannot be read: %2").arg(QDir::currentPath(), reason(errno)));
    // The folder's entries, not every name of the runs: a fresh folder costs nothing, however
    // many nodes there are.
    const int nodes = physics.mesh() ? physics.mesh()->numNodes() : 0;
    QString refused;
    while (const struct dirent* entry = ::readdir(folder))
        if (const char* kind = isRunFile(entry->d_name, nodes, boundary) ? refusedKind(kindOf(*entry)) : nullptr) {
            refused = tr("%1 in the working folder %2 is %3: the chemistry writes its files at that name and takes no "
                         "link, folder or special file there. Remove it or give the run a folder of its own")
                          .arg(QFile::decodeName(entry->d_name), QDir::currentPath(), tr(kind));
            break;
        }
    ::closedir(folder);
    return refused.isEmpty() || filesFailed(physics, refused);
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
