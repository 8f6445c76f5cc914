// libFuzzer target over the reader, the pairing and the writers.
#include "seamgen_fuzz_entry.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    seamgen::seamgen_fuzz_one(data, size);
    return 0;
}
