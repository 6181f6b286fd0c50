#include "bench/support/Fastest.h"

namespace bench {

std::size_t g_kept = 0;

} // namespace bench
