// What the fuzz targets share: the input as text, and the check that turns a broken
// promise into a crash that libFuzzer (or the corpus replay) reports with the input.
#pragma once

#include "rtl/System.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

[[noreturn]] inline void FuzzFault(const char* what, const char* file, int line)
{
    std::fprintf(stderr, "%s:%d: fuzz check failed: %s\n", file, line, what);
    std::abort();
}

#define FUZZ_CHECK(condition) \
    ((condition) ? void(0) : FuzzFault(#condition, __FILE__, __LINE__))

// Inputs are read as UTF-8, so that seeds are readable and any text (invalid sequences
// become U+FFFD) can be reached.
inline String FuzzText(const uint8_t* data, size_t size)
{
    return Utf8ToString(std::string_view(reinterpret_cast<const char*>(data), size));
}
