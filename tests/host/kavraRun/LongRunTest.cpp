// A run of a billion steps, on a terminal: it starts, and its progress line shows the count of
// steps and an estimate of the time left; Ctrl-C stops it and keeps the earlier result.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <csignal>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
const char* const longModel = R"(
model = {
  mesh = {
    nodes = { {0, 0}, {1, 0}, {0, 1}, {1, 1} },
    cells = { { type = 4, nodes = { 1, 2, 4, 3 } } },
    borders = { inlet = { 1, 4 } },
  },
  physics = {
    type = "linear",
    attributes = { reactionMatrix = { { 0 } } },
    properties = { { D = 1e-3, k = 1, phi = 0.3, h = 1, v = { 0, 0 } } },
    stateVars = { C = 0 },
    bc = { { type = "fixed concentration", borders = "inlet", C = 1 } },
  },
  time = { start = 0, stop = 1e9, step = 1 },
}
)";

void write(const QString& name, const QByteArray& text)
{
    QFile file(name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

// Reads the terminal until it shows all of words or the timeout passes; false at its end.
bool readUntil(int terminal, QByteArray& seen, const std::vector<const char*>& words, int timeoutMs)
{
    auto shown = [&] {
        for (const char* word : words)
            if (!seen.contains(word))
                return false;
        return true;
    };
    for (int waited = 0; !shown() && waited < timeoutMs; waited += 100) {
        pollfd fd{terminal, POLLIN, 0};
        if (::poll(&fd, 1, 100) <= 0)
            continue;
        char buffer[4096];
        const ssize_t n = ::read(terminal, buffer, sizeof buffer);
        if (n <= 0)
            return false;
        seen.append(buffer, int(n));
    }
    return shown();
}
}

TEST(KavraRun, ALongTableRunsShowingItsCountAndAnEstimate)
{
    QTemporaryDir folder;
    write(folder.filePath("model.lua"), longModel);
    write(folder.filePath("out.csv"), "an earlier result\n");
    int terminal = -1;
    const pid_t pid = ::forkpty(&terminal, nullptr, nullptr, nullptr);
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        if (::chdir(QFile::encodeName(folder.path()).constData()) == 0)
            ::execl(KAVRA_EXECUTABLE, "kavra", "model.lua", "-o", "out.csv", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    QByteArray seen;
    const bool shown = readUntil(terminal, seen, {"step ", " of 1000000000", "s elapsed, about ", " s left"}, 60000);
    ::kill(pid, SIGINT);
    // A lost signal would leave kavra stepping on: it is then killed, and the test fails.
    if (!readUntil(terminal, seen, {"Interrupted"}, 30000))
        ::kill(pid, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ::close(terminal);
    EXPECT_TRUE(shown) << seen.toStdString();
    ASSERT_TRUE(WIFEXITED(status)) << seen.toStdString();
    EXPECT_EQ(WEXITSTATUS(status), 130) << seen.toStdString();
    QFile earlier(folder.filePath("out.csv"));
    ASSERT_TRUE(earlier.open(QIODevice::ReadOnly));
    EXPECT_EQ(earlier.readAll(), QByteArray("an earlier result\n"));
}
