// seamgen: interface elements from a keyword-sectioned mesh file.
#include "disk_files.h"
#include "driver.h"

#include <iostream>

int main() {
    seamgen::DiskFiles files;
    seamgen::RunContext context(std::cin, std::cout, files);
    return seamgen::seamgen_main(context);
}
