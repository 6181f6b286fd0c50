/*
 * Reports a failed ASSERT on stderr, then aborts, so control never returns to the caller.
 */
#include "platform/core/Types.h"

#include <cstdio>
#include <cstdlib>

void AfxAssertFailedLine(const char* file, int line, const char* expression)
{
    std::fprintf(stderr, "Assertion failed: %s (%s:%d)\n", expression, file, line);
    std::abort();
}
