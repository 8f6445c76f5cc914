// The calcite-dolomite column as shipped (models/calcite-dolomite-column) run by kavra, beside
// the same column run by PHREEQC's own TRANSPORT through an IPhreeqc library (the reference
// program), whole processes, alternating, each in a fresh folder. Prints the median wall and
// CPU (user + system) time of each, their ratios, and the median of the ratios of each kavra run
// to the reference run after it.
//
// geochem_column_benchmark [--runs n] [--kavra file] [--model file] [--reference file]
//                          [--database file] [--input file]
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Options {
    int runs = 5;
    std::map<std::string, std::string> files = {
        {"--kavra", KAVRA_BENCH_KAVRA},           {"--model", KAVRA_BENCH_COLUMN_MODEL},
        {"--reference", KAVRA_BENCH_REFERENCE},   {"--database", KAVRA_BENCH_REFERENCE_DATABASE},
        {"--input", KAVRA_BENCH_REFERENCE_INPUT},
    };
};

bool parse(int argc, char** argv, Options& options)
{
    for (int i = 1; i < argc; i += 2) {
        const std::string flag = argv[i];
        if (i + 1 >= argc || (flag != "--runs" && !options.files.count(flag))) {
            std::fprintf(stderr, "%s: unknown or incomplete option %s\n", argv[0], argv[i]);
            return false;
        }
        if (flag != "--runs") {
            options.files[flag] = fs::absolute(argv[i + 1]).string();
            continue;
        }
        char* end = nullptr;
        const long runs = std::strtol(argv[i + 1], &end, 10);
        if (*end != '\0' || runs < 1 || runs > 1000) {
            std::fprintf(stderr, "%s: --runs takes a count from 1 to 1000, not %s\n", argv[0], argv[i + 1]);
            return false;
        }
        options.runs = static_cast<int>(runs);
    }
    return true;
}

struct Times {
    double wall = 0.0;
    double cpu = 0.0;
};

double seconds(const timeval& t)
{
    return static_cast<double>(t.tv_sec) + 1e-6 * static_cast<double>(t.tv_usec);
}

// Runs a program in a fresh folder, its output into a file beside the folder; false, with the
// output on stderr, when it fails.
bool timedRun(const std::vector<std::string>& command, Times& times)
{
    char pattern[] = "/tmp/kavra-column-bench-XXXXXX";
    if (!mkdtemp(pattern)) {
        std::perror("mkdtemp");
        return false;
    }
    const fs::path folder = pattern;
    const std::string log = folder.string() + ".txt";
    std::vector<char*> argv;
    for (const std::string& word : command)
        argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
        if (chdir(folder.c_str()) == 0 && std::freopen(log.c_str(), "w", stdout) && dup2(fileno(stdout), 2) >= 0)
            execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    const bool waited = child > 0 && wait4(child, &status, 0, &usage) == child;
    times.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    times.cpu = seconds(usage.ru_utime) + seconds(usage.ru_stime);
    const bool ok = waited && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (!ok) {
        std::fprintf(stderr, "%s failed (status %d):\n", command[0].c_str(), status);
        std::system(("cat '" + log + "' >&2").c_str());
    }
    std::error_code ignored;
    fs::remove_all(folder, ignored);
    fs::remove(log, ignored);
    return ok;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]);
}

} // namespace

int main(int argc, char** argv)
{
    Options options;
    if (!parse(argc, argv, options))
        return 2;
    auto& files = options.files;
    const std::vector<std::string> kavra = {files["--kavra"], files["--model"], "-o", "results.csv"};
    const std::vector<std::string> reference = {files["--reference"], files["--database"], files["--input"]};
    std::vector<double> wall[2], cpu[2];
    for (int run = 0; run < options.runs; ++run)
        for (int which : {0, 1}) {
            Times t;
            if (!timedRun(which == 0 ? kavra : reference, t))
                return 1;
            wall[which].push_back(t.wall);
            cpu[which].push_back(t.cpu);
        }
    const double kavraWall = median(wall[0]), kavraCpu = median(cpu[0]);
    const double refWall = median(wall[1]), refCpu = median(cpu[1]);
    // Each run over the reference run right after it: a slow spell of a shared machine touches both.
    std::vector<double> pairWall, pairCpu;
    for (std::size_t run = 0; run < wall[0].size(); ++run) {
        pairWall.push_back(wall[0][run] / wall[1][run]);
        pairCpu.push_back(cpu[0][run] / cpu[1][run]);
    }
    std::printf("column, %d runs each, alternating; medians\n", options.runs);
    std::printf("  kavra                 wall %8.3f s   CPU %8.3f s\n", kavraWall, kavraCpu);
    std::printf("  PHREEQC TRANSPORT     wall %8.3f s   CPU %8.3f s\n", refWall, refCpu);
    std::printf("  ratio                 wall %8.2f     CPU %8.2f\n", kavraWall / refWall, kavraCpu / refCpu);
    std::printf("  ratio of pairs        wall %8.2f     CPU %8.2f\n", median(pairWall), median(pairCpu));
    return 0;
}
