/*
 * Reads and edits INI-style text so that lines not changed come back as they were, comments and
 * line breaks included. loadProfileFile decodes a file's bytes to UTF-8, and parse splits them
 * into lines with their text, line break, kind and name. Lookups go from section header to key,
 * ignoring ASCII case, and take the first match; the value is cut from the line's text on demand.
 * set replaces or inserts a line, serialize joins the lines again, and saveProfileFile encodes
 * them and swaps the finished file in.
 */
#include "settings/ProfileDocument.h"

#include <fstream>
#include <iterator>
#include <system_error>

#include "base/TextEncoding.h"
#include "base/Utf8.h"
#include "base/Wording.h"

namespace Lumedra {

namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

std::string_view trim(std::string_view s) {
    while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
    return s;
}

char lowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool sameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lowerAscii(a[i]) != lowerAscii(b[i])) return false;
    return true;
}

// Paths in messages as UTF-8, whatever the platform's own form.
std::string shown(const std::filesystem::path& path) {
    std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

bool isEnclosedInQuotes(std::string_view v) { return v.size() >= 2 && v.front() == '"' && v.back() == '"'; }

// The value part of a key line as the reader sees it.
std::string_view lineValue(std::string_view text) {
    // The first = ends the name, so a value may contain more of them: KEY = "a=b" gives a=b. A key
    // line without one has an empty value, which is not the same as a missing key.
    auto eq = text.find('=');
    if (eq == std::string_view::npos) return {};
    std::string_view v = trim(text.substr(eq + 1));
    if (isEnclosedInQuotes(v)) v = v.substr(1, v.size() - 2);
    return v;
}

// The value as it must stand in the file so that reading gives it back.
std::string encodeValue(std::string_view value) {
    std::string v(value);
    for (char& c : v)
        if (c == '\r' || c == '\n') c = ' ';
    // Tested after line breaks became blanks, so a value ending in one is quoted too. A value that
    // has quotes of its own gets a second pair, because the reader takes one pair off.
    bool quote = !v.empty() && (isBlank(v.front()) || isBlank(v.back()) || isEnclosedInQuotes(v));
    return quote ? "\"" + v + "\"" : v;
}

}  // namespace

std::string cutToCharacters(std::string_view text, std::size_t maxChars) {
    std::size_t chars = 0;
    for (std::size_t i = 0; i < text.size();) {
        const Utf8Char c = nextUtf8Char(text, i);
        // A stray continuation byte counts with the character before it.
        const bool joinsPrevious = c.malformed && isUtf8Continuation(text[i]) && i > 0;
        if (!joinsPrevious) {
            // Checked when a further character starts, so a text of exactly maxChars comes back
            // whole. With maxChars 2, an a, a two-byte letter and a b are cut at byte 3.
            if (chars == maxChars) return std::string(text.substr(0, i));
            ++chars;
        }
        i += c.length;
    }
    return std::string(text);
}

ProfileDocument::Line ProfileDocument::classify(std::string text, std::string newline) {
    Line line{std::move(text), std::move(newline), Kind::Other, {}};
    std::string_view t = trim(line.text);
    if (t.empty() || t.front() == ';') return line;
    if (t.front() == '[') {
        // The last bracket closes the name, so [A]B] is named A]B, and text after it is ignored. A
        // line with [ but no ] falls through and becomes a key.
        auto close = t.rfind(']');
        if (close != std::string_view::npos) {
            line.kind = Kind::Section;
            line.name = std::string(trim(t.substr(1, close - 1)));
            return line;
        }
    }
    line.kind = Kind::Key;
    line.name = std::string(trim(t.substr(0, t.find('='))));
    return line;
}

ProfileDocument ProfileDocument::parse(std::string_view text) {
    ProfileDocument doc;
    // Left in place, the mark would hide a [ at the start of the first line, and that section
    // would not be found.
    if (text.substr(0, kBom.size()) == kBom) {
        doc.bom_ = kBom;
        text.remove_prefix(kBom.size());
    }
    bool styleSeen = false;
    while (!text.empty()) {
        auto lf = text.find('\n');
        std::string_view body = text.substr(0, lf);
        std::string newline;
        if (lf == std::string_view::npos) {
            text = {};
        } else {
            text.remove_prefix(lf + 1);
            newline = "\n";
            if (!body.empty() && body.back() == '\r') {
                body.remove_suffix(1);
                newline = "\r\n";
            }
            // The first line break sets the style for lines added later; parsed lines keep their
            // own, so mixed endings survive.
            if (!styleSeen) doc.newline_ = newline;
            styleSeen = true;
        }
        doc.lines_.push_back(classify(std::string(body), std::move(newline)));
    }
    return doc;
}

std::optional<std::size_t> ProfileDocument::findSection(std::string_view section) const {
    for (std::size_t i = 0; i < lines_.size(); ++i)
        if (lines_[i].kind == Kind::Section && sameName(lines_[i].name, section)) return i;
    return std::nullopt;
}

std::size_t ProfileDocument::sectionEnd(std::size_t header) const {
    std::size_t i = header + 1;
    while (i < lines_.size() && lines_[i].kind != Kind::Section) ++i;
    return i;
}

std::optional<std::size_t> ProfileDocument::findKey(std::size_t header, std::string_view key) const {
    std::size_t end = sectionEnd(header);
    for (std::size_t i = header + 1; i < end; ++i)
        if (lines_[i].kind == Kind::Key && sameName(lines_[i].name, key)) return i;
    return std::nullopt;
}

std::optional<std::string> ProfileDocument::find(std::string_view section, std::string_view key) const {
    auto header = findSection(section);
    if (!header) return std::nullopt;
    auto at = findKey(*header, key);
    if (!at) return std::nullopt;
    return std::string(lineValue(lines_[*at].text));
}

std::string ProfileDocument::get(std::string_view section, std::string_view key,
                                 std::string_view defaultValue, std::size_t bufferSize) const {
    // One place of the buffer is set aside, so 256 allows 255 characters; testing for 0 keeps the
    // subtraction from wrapping round to a huge size.
    std::size_t maxChars = bufferSize > 0 ? bufferSize - 1 : 0;
    auto value = find(section, key);
    return cutToCharacters(value ? std::string_view(*value) : defaultValue, maxChars);
}

void ProfileDocument::insertLine(std::size_t at, std::string text) {
    // A last line without a line break gets one before anything follows it.
    if (at > 0 && lines_[at - 1].newline.empty()) lines_[at - 1].newline = newline_;
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at), classify(std::move(text), newline_));
}

void ProfileDocument::set(std::string_view section, std::string_view key, std::string_view value) {
    auto header = findSection(section);
    if (!header) {
        if (!lines_.empty() && !trim(lines_.back().text).empty()) insertLine(lines_.size(), "");
        insertLine(lines_.size(), "[" + std::string(section) + "]");
        header = lines_.size() - 1;
    }
    if (auto at = findKey(*header, key)) {
        Line& line = lines_[*at];
        // Keeps the file's own spelling of the key but drops blanks around the =. Name and kind
        // stay the same, so the line needs no new classify.
        line.text = line.name + "=" + encodeValue(value);
        return;
    }
    // The new key goes behind the section's last key, ahead of trailing blank lines and comments;
    // with no key it follows the header. Header 0, key 1, blank 2 and next header 3 give an
    // insertion at 2.
    std::size_t after = *header;
    const std::size_t end = sectionEnd(*header);
    for (std::size_t i = *header + 1; i < end; ++i)
        if (lines_[i].kind == Kind::Key) after = i;
    insertLine(after + 1, std::string(key) + "=" + encodeValue(value));
}

std::string ProfileDocument::serialize() const {
    std::string out = bom_;
    for (const Line& line : lines_) {
        out += line.text;
        out += line.newline;
    }
    return out;
}

// A missing file leaves exists false and error empty; an unreadable one sets error with badLine 0;
// undecodable text sets both.
ProfileFile loadProfileFile(const std::filesystem::path& path) {
    ProfileFile result;
    std::error_code ec;
    auto status = std::filesystem::status(path, ec);
    if (!std::filesystem::exists(status)) return result;
    result.exists = true;
    std::ifstream in(path, std::ios::binary);
    if (std::filesystem::is_directory(status) || !in) {
        result.error = say(Say::ProfileUnreadable, {shown(path)});
        return result;
    }
    std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) {
        result.error = say(Say::ProfileUnreadable, {shown(path)});
        return result;
    }
    const ProfileText text = decodeProfileText(bytes);
    result.form = text.form;
    result.badLine = text.badLine;
    if (text.badLine != 0) {
        result.error =
            say(Say::ProfileBadBytes, {shown(path), std::to_string(text.badLine), textFormName(text.form)});
        return result;
    }
    result.document = ProfileDocument::parse(text.utf8);
    return result;
}

bool saveProfileFile(const std::filesystem::path& path, const ProfileDocument& document, std::string& error,
                     TextForm form) {
    const std::string bytes = encodeProfileText(document.serialize(), form);
    // The new text goes into a file beside the target, so a failed write leaves the old settings
    // intact and the rename stays within one folder.
    std::filesystem::path temp = path;
    temp += ".new";
    std::error_code ec;
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // Closing flushes the buffer, so a write that fails this late, as on a full disk, still
        // shows in the test below.
        out.close();
        if (!out) {
            std::filesystem::remove(temp, ec);
            error = say(Say::ProfileNotWritten, {shown(temp)});
            return false;
        }
    }
    auto old = std::filesystem::status(path, ec);
    // The rename puts the new file in place of the old, permissions included, so they are copied
    // over first. A failure here is ignored: rename sets ec anew.
    if (std::filesystem::exists(old)) std::filesystem::permissions(temp, old.permissions(), ec);
    std::filesystem::rename(temp, path, ec);
    if (ec) {
        // The message is made before the cleanup, because remove overwrites ec.
        error = say(Say::ProfileNotReplaced, {shown(path), ec.message()});
        std::filesystem::remove(temp, ec);
        return false;
    }
    return true;
}

}  // namespace Lumedra
