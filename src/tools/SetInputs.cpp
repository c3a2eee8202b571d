/*
 * Loads the two reference spectra and checks saved S files against one set. A file is opened and
 * compared with the set's channel count and axis, and its rows are then read one at a time from
 * the same object. No axis is kept here, so the caller has to store the first file's axis and pass
 * it in for the later ones.
 */
#include "tools/SetInputs.h"

#include <algorithm>
#include <ostream>

#include "base/NumberFormat.h"
#include "base/Wording.h"
#include "files/DataFileSet.h"
#include "files/SpectrumReaders.h"

namespace Lumedra {
namespace {

std::size_t cellCount(std::string_view line) {
    // Cells are commas plus one, so "a,b,c" gives 3 and an empty line still gives 1.
    return static_cast<std::size_t>(std::ranges::count(line, ',')) + 1;
}

// Why a file that was read cannot join the set.
std::optional<std::string> setRefusal(const SavedDataFile& file, int channels,
                                      const std::optional<SavedAxis>& setAxis) {
    const std::string where = "'" + file.text().path + "': ";
    const std::size_t held = cellCount(file.text().lines[1]) - kLeadingCells;
    if (held != static_cast<std::size_t>(channels))
        return where + "its wavelength line holds " + std::to_string(held) +
               " channels, settings number 026 says " + std::to_string(channels);
    // Compared exactly, without a tolerance: any difference in start or step refuses the file. The
    // channel count is tested first, so a file wrong in both is reported for its count.
    if (setAxis && (setAxis->lower != file.axis().lower || setAxis->unit != file.axis().unit))
        return where + "its axis (" + formatGeneral(file.axis().lower) + " nm, " +
               formatGeneral(file.axis().unit) + " nm per channel) differs from the set's (" +
               formatGeneral(setAxis->lower) + " nm, " + formatGeneral(setAxis->unit) + " nm per channel)";
    return std::nullopt;
}

}  // namespace

ReferencePair loadReferencePair(const std::string& white, const std::string& dark, int channels,
                                std::ostream& log) {
    ReferencePair pair;
    std::array<int, kSpectrumSlots> work{};
    // Both calls share `work`, so the white row must be loaded first: a dark read that fails
    // without filling the array leaves the white counts to be copied into `dark`. Only the loaded
    // flag tells such a row from a real one.
    const auto load = [&](const std::string& path, std::array<int, kSpectrumSlots>& reference) {
        const ReadOutcome outcome = readSpectrumRowFromFile(path, 2, channels, work);
        if (outcome.status == ReadStatus::Failed)
            log << outcome.message << '\n';
        else if (outcome.status == ReadStatus::TooFewLines)
            log << "'" << path << "': no measurement row\n";
        // Slots from `channels` up keep the zeros ReferencePair starts with.
        std::copy_n(work.begin(), channels, reference.begin());
        return outcome.ok();
    };
    pair.whiteLoaded = load(white, pair.white);
    pair.darkLoaded = load(dark, pair.dark);
    return pair;
}

std::optional<SetFileProblem> openSetFile(const std::string& path, int channels,
                                          const std::optional<SavedAxis>& setAxis, SavedDataFile& file) {
    if (auto error = file.open(path)) return SetFileProblem{*error, false};
    if (auto why = setRefusal(file, channels, setAxis)) return SetFileProblem{*why, true};
    return std::nullopt;
}

ReadOutcome readSetRow(const SavedDataFile& file, int row, int channels, std::span<int> counts) {
    ReadOutcome read = file.readRow(row, channels, counts);
    // Only a row that read well but has cells left over goes on; it is turned into a failure
    // below. `counts` was already handed to the reader, so callers must look at the status before
    // using it.
    if (!read.ok() || !read.cellsBeyond) return read;
    const auto line = static_cast<std::size_t>(kFirstSavedRowLine + row);
    const std::size_t cells = cellCount(file.text().lines[line]);
    read.status = ReadStatus::Failed;
    read.message = say(Say::FileLine, {file.text().path, std::to_string(file.text().fileLineNumber(line))}) +
                   ": " + std::to_string(cells - kLeadingCells) +
                   " channels, more than settings number 026 says (" + std::to_string(channels) + ")";
    return read;
}

}  // namespace Lumedra
