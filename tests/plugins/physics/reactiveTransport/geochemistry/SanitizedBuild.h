#pragma once

// Whether the tests run in a sanitized build. The sanitizers' own checks need descriptors
// (UBSan's check of a virtual call probes memory through a pipe): with none left they report
// the next message logged, whatever the code does.
#if defined(__SANITIZE_ADDRESS__)
const bool sanitized = true;
#else
const bool sanitized = false;
#endif
const char* const sanitizedNote = "the sanitizers' checks need descriptors of their own";
