/*
 * Runs vzeroupper after a processor check made once and kept in a static; other builds get an
 * empty function.
 */
#include "base/VectorState.h"

namespace Lumedra {

#if (defined(__GNUC__) || defined(__clang__)) && defined(__x86_64__)
namespace {
__attribute__((target("avx"))) void clearUpperHalves() { __builtin_ia32_vzeroupper(); }
}  // namespace

void settleVectorState() {
    static const bool avx = __builtin_cpu_supports("avx");
    if (avx) clearUpperHalves();
}
#else
void settleVectorState() {}
#endif

}  // namespace Lumedra
