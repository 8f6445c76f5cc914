// The inputs the fuzzer found interesting, run through the fuzz entry.
#include "seamgen_fuzz_entry.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace seamgen {
namespace {

namespace fs = std::filesystem;

// Passes the bytes of each entry in the regressions folder to the fuzz entry and requires a status
// from 0 to 3.
TEST(FuzzRegressions, EveryInputRunsToAnExitStatus) {
    std::size_t count = 0;
    for (const auto& entry : fs::directory_iterator(SEAMGEN_FUZZ_REGRESSIONS_DIR)) {
        std::ifstream in(entry.path(), std::ios::binary);
        const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const int status = seamgen_fuzz_one(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
        EXPECT_GE(status, 0) << entry.path();
        EXPECT_LE(status, 3) << entry.path();
        ++count;
    }
    // An empty folder fails the test, so a misconfigured path does not pass silently.
    EXPECT_GT(count, 0u);
}

}  // namespace
}  // namespace seamgen
