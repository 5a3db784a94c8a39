/*
 * Prints the broken contract with its source position, flushes so the text survives, then aborts
 * the process.
 */
#include "engine/runtime/Contract.h"

#include <cstdio>
#include <cstdlib>

namespace engine {

void ContractBroken(const char* what, const char* condition, const char* file, int line) {
    std::fprintf(stderr, "Contract broken: %s (%s) at %s:%d\n", what, condition, file, line);
    std::fflush(stderr);
    std::abort();
}

}  // namespace engine
