// One fuzz case: a whole in-memory run on the bytes as the input file.
#pragma once

#include <cstddef>
#include <cstdint>

namespace seamgen {

// Runs seamgen on the bytes, then checks that the indexed pairing agrees
// with the plain scan; aborts on a disagreement. Returns the exit status.
int seamgen_fuzz_one(const std::uint8_t* data, std::size_t size);

}  // namespace seamgen
