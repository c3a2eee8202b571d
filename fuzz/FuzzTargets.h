#pragma once
// The core parsers as fuzz targets: each takes any bytes, runs one parser of
// the station on them as the station would, and checks what must hold for
// every input (nothing written past the arrays handed in, values read back as
// written, rows that stay rows). A broken rule aborts, so that libFuzzer, the
// sanitizers and the replay test all see it.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Lumedra::fuzz {

using FuzzTarget = int (*)(const std::uint8_t* data, std::size_t size);

struct NamedTarget {
    const char* name;
    FuzzTarget run;
};

int profileDocument(const std::uint8_t* data, std::size_t size);
int settingsFile(const std::uint8_t* data, std::size_t size);
int spectrumRow(const std::uint8_t* data, std::size_t size);
int wavelengthAxis(const std::uint8_t* data, std::size_t size);
int formulaFile(const std::uint8_t* data, std::size_t size);
int savedData(const std::uint8_t* data, std::size_t size);
int textDecoding(const std::uint8_t* data, std::size_t size);
int numberForms(const std::uint8_t* data, std::size_t size);
int entryFilters(const std::uint8_t* data, std::size_t size);
int serialCommands(const std::uint8_t* data, std::size_t size);
int waveFile(const std::uint8_t* data, std::size_t size);

// Every target by the name of its harness (fuzz_<name>) and corpus folder.
const std::vector<NamedTarget>& allTargets();

// Seeds for a target: files of the kind the station itself writes or reads,
// made with the station's own writers, as the target takes its input.
std::vector<std::string> seedsFor(std::string_view target);

}  // namespace Lumedra::fuzz
