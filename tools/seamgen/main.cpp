// seamgen: interface elements from a keyword-sectioned mesh file.
#include "disk_files.h"
#include "driver.h"

#include <csignal>
#include <iostream>

int main() {
    // A write beyond the file size limit then fails with EFBIG, reported as any failed write.
    std::signal(SIGXFSZ, SIG_IGN);
    seamgen::DiskFiles files;
    seamgen::RunContext context(std::cin, std::cout, files);
    return seamgen::seamgen_main(context);
}
