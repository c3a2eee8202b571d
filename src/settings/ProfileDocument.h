#pragma once
// Profile (INI) files as the station's settings and language files use them:
// "[section]" lines, "key=value" lines, ";" comment lines. Section and key
// names match without regard to (ASCII) case; blanks around names and values
// and one pair of enclosing double quotes are dropped when reading. A rewrite
// changes only the line of its key; comments, blank lines, unknown sections
// and keys survive it. The first section and the first key of a name count.
//
// The document works on UTF-8 text; the file helpers below take the file's
// bytes from and back into its own form (see TextForm).

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/TextEncoding.h"

namespace Lumedra {

// Values are read into a buffer of this many characters, so at most 1023
// characters of a value arrive.
inline constexpr std::size_t kProfileBufferSize = 1024;

class ProfileDocument {
public:
    // Any bytes are accepted; a line that is neither a section nor a comment
    // is a key line (without "=" its value is empty).
    static ProfileDocument parse(std::string_view text);

    // The whole value of a key, or nothing when the section or key is missing.
    std::optional<std::string> find(std::string_view section, std::string_view key) const;
    // The value cut to bufferSize - 1 characters, or the default when missing.
    std::string get(std::string_view section, std::string_view key, std::string_view defaultValue,
                    std::size_t bufferSize = kProfileBufferSize) const;

    // Rewrites the key's line in place, or adds the key after the last key of
    // its section, or adds the section at the end. Line breaks in the value
    // become blanks; a value that would not read back as written (blanks at
    // its ends, enclosing quotes) is written inside double quotes.
    void set(std::string_view section, std::string_view key, std::string_view value);

    std::string serialize() const;

private:
    enum class Kind { Other, Section, Key };
    struct Line {
        std::string text;     // without its line break
        std::string newline;  // "\r\n", "\n", or empty for a last line without one
        Kind kind = Kind::Other;
        std::string name;  // trimmed section or key name
    };
    static Line classify(std::string text, std::string newline);
    // Index of the section's header line, if any.
    std::optional<std::size_t> findSection(std::string_view section) const;
    // Index one past the section's last line (the next header or the end).
    std::size_t sectionEnd(std::size_t header) const;
    std::optional<std::size_t> findKey(std::size_t header, std::string_view key) const;
    void insertLine(std::size_t at, std::string text);

    std::vector<Line> lines_;
    std::string bom_;
    std::string newline_ = "\r\n";  // for added lines: the file's own style
};

// Keeps at most maxChars characters of UTF-8 text, never splitting one.
std::string cutToCharacters(std::string_view text, std::size_t maxChars);

// Outcome of reading a profile file. A missing file is no failure: it reads
// as an empty document. A file that exists but cannot be read, or whose
// bytes are no text in its form, sets error (and leaves the document empty).
struct ProfileFile {
    ProfileDocument document;
    bool exists = false;
    std::string error;
    TextForm form = TextForm::System;
    std::size_t badLine = 0;  // not 0: the file is no text from this line on
};

ProfileFile loadProfileFile(const std::filesystem::path& path);

// Writes the complete document, in the given form, beside the file and then
// puts it in the file's place in one step, so the file is never left half
// written. Returns false with a reason in error when the file could not be
// replaced; the old file is then untouched.
bool saveProfileFile(const std::filesystem::path& path, const ProfileDocument& document, std::string& error,
                     TextForm form = TextForm::System);

}  // namespace Lumedra
