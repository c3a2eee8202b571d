// Every fuzz target on its seeds and on every input a fuzzer once broke it
// with (fuzz/regressions/<target>/): a broken rule aborts this test, and
// sanitizer builds see the memory faults as well.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "fuzz/FuzzTargets.h"

using namespace Lumedra::fuzz;

namespace {

std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void run(const NamedTarget& target, const std::string& input) {
    target.run(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
}

class FuzzReplay : public ::testing::TestWithParam<NamedTarget> {};

}  // namespace

TEST_P(FuzzReplay, SeedsAndKeptInputsKeepEveryRule) {
    const NamedTarget& target = GetParam();
    const auto seeds = seedsFor(target.name);
    EXPECT_FALSE(seeds.empty());
    for (const std::string& seed : seeds) run(target, seed);
    // Empty and one-byte inputs: every parameter byte missing.
    run(target, "");
    run(target, "\xff");
    const std::filesystem::path kept = std::filesystem::path(TAVRILO_FUZZ_REGRESSIONS) / target.name;
    if (!std::filesystem::is_directory(kept)) return;
    for (const auto& entry : std::filesystem::directory_iterator(kept)) {
        SCOPED_TRACE(entry.path().filename().string());
        run(target, readFile(entry.path()));
    }
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzReplay, ::testing::ValuesIn(allTargets()),
                         [](const ::testing::TestParamInfo<NamedTarget>& info) {
                             return std::string(info.param.name);
                         });
