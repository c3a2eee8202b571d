#pragma once

namespace Lumedra {

// On x86 processors with AVX: marks the upper halves of the vector registers
// unused. Qt's drawing and image code (and the platform plugin at start-up)
// leave them in use; from then on every call between plain SSE code (ours)
// and the C library's AVX routines (logarithm, memory copies) pays a state
// switch, which makes a 2,048-channel evaluation or a row of numbers about
// ten times slower. Call it at the start of such a loop; it costs a cycle.
// Elsewhere it does nothing.
void settleVectorState();

}  // namespace Lumedra
