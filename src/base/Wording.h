#pragma once
// The words of the messages that the readers and the evaluation give, in
// each language a program speaks: the station words them in Japanese (its
// operator's language), the headless tools in English. Code names what went
// wrong (`Say`) and its details; this catalogue owns the words. A program's
// main chooses the language once, before any thread starts; Japanese unless
// it does.

#include <initializer_list>
#include <string>
#include <string_view>

namespace Lumedra {

enum class Language { Japanese, English };

void setMessageLanguage(Language language);
Language messageLanguage();

// What went wrong; after each, the details it takes, in their order.
enum class Say {
    FileLine,              // '{path}' and its line number, the place the others start with
    NotAFile,              // path
    CannotOpen,            // path, system reason
    CannotRead,            // path
    CannotWrite,           // path, system reason
    TooLarge,              // path
    CellsShort,            // place, cells found, cells needed
    CellOutOfRange,        // place, column, quoted cell
    CellNotWhole,          // place, column, quoted cell
    CellNotNumber,         // place, column, quoted cell
    LineNotNumber,         // place, quoted line
    ChannelsUnusable,      // channels, most
    NoWavelengthLine,      // path
    WavelengthCellsShort,  // place, cells found
    FormulaItemsShort,     // place
    ProfileUnreadable,     // path
    ProfileBadBytes,       // path, line, text form
    ProfileNotWritten,     // path
    ProfileNotReplaced,    // path, system reason
    AnsiCodePage,          // code page
    NoWhite,
    NoDark,
    SmoothingNotNumber,    // width text
    SegmentNotNumber,      // width text
    ChannelsNotEvaluable,  // channels, most
    SmoothingNoChannels,   // width, step
    SegmentNoChannels,     // width, step
    SmoothingTooNarrow,    // width, channels
    SegmentTooNarrow,      // width, channels
    FormulaError,          // what is wrong, one of the five below
    InterceptNotNumber,    // quoted intercept
    WavelengthNotNumber,   // term, quoted wavelength
    CoefficientNotNumber,  // term, quoted coefficient
    WavelengthOffAxis,     // term, wavelength, channel, last channel
    EstimateNotFinite,
    NoFormula,
};
inline constexpr int kSayCount = static_cast<int>(Say::NoFormula) + 1;

// `what` in the process's language, each "{k}" replaced by details[k].
std::string say(Say what, std::initializer_list<std::string_view> details = {});
// The same in a language given (the catalogue's tests).
std::string say(Language language, Say what, std::initializer_list<std::string_view> details = {});

}  // namespace Lumedra
