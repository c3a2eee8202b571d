// One libFuzzer harness: built once per target, TAVRILO_FUZZ_TARGET naming it.
#include "fuzz/FuzzTargets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return Lumedra::fuzz::TAVRILO_FUZZ_TARGET(data, size);
}
