/*
 * Turns UTF-8 path texts into file system paths and does the reading, appending, cutting back and
 * folder creation on them. Reading and appending return a reason on failure and an empty optional
 * on success, while takeBack drops its errors silently. An append notes the file's length first so
 * that it can undo its own failed write; takeBack undoes one that had succeeded.
 */
#include "files/FileAccess.h"

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <system_error>

#include "base/Wording.h"

namespace Lumedra {
namespace {

std::string reasonOf(int err) { return std::generic_category().message(err); }

bool isSeparator(char c) {
#ifdef _WIN32
    return c == '\\' || c == '/';
#else
    return c == '/';
#endif
}

#ifdef _WIN32
constexpr char kSeparator = '\\';
#else
constexpr char kSeparator = '/';
#endif

}  // namespace

std::filesystem::path pathFromUtf8(const std::string& utf8) {
    // The char8_t text marks the bytes as UTF-8; a plain std::string would be read in the system's
    // narrow encoding on Windows.
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

std::optional<std::string> readWholeFile(const std::string& path, std::string& bytes) {
    bytes.clear();
    std::error_code ec;
    const auto p = pathFromUtf8(path);
    if (std::filesystem::is_directory(p, ec)) return say(Say::NotAFile, {path});
    errno = 0;
    std::ifstream in(p, std::ios::binary);
    // A stream need not set errno, so 0 falls back to ENOENT.
    if (!in) return say(Say::CannotOpen, {path, reasonOf(errno ? errno : ENOENT)});
    in.seekg(0, std::ios::end);
    const auto size = in.tellg();
    in.seekg(0, std::ios::beg);
    // tellg gives -1 on failure, so that case skips the read just as an empty file does.
    if (size > 0) {
        bytes.resize(static_cast<std::size_t>(size));
        in.read(bytes.data(), size);
        bytes.resize(static_cast<std::size_t>(in.gcount()));
    }
    if (in.bad()) return say(Say::CannotRead, {path});
    return std::nullopt;
}

std::optional<std::string> DiskFileSink::append(const std::string& path, std::string_view bytes) {
    const auto p = pathFromUtf8(path);
    std::error_code ec;
    // Taken before the open, because "ab" creates a missing file.
    const auto before = std::filesystem::file_size(p, ec);
    const bool existed = !ec;
    errno = 0;
    std::FILE* f = nullptr;
#ifdef _WIN32
    f = _wfopen(p.c_str(), L"ab");
#else
    f = std::fopen(p.c_str(), "ab");
#endif
    if (!f) return say(Say::CannotOpen, {path, reasonOf(errno)});
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // Saved after each step, since the next call may overwrite errno.
    const int writeErr = errno;
    // A short row may sit in the stdio buffer, so a full disk can show up only at the flush or the
    // close.
    const bool flushed = std::fflush(f) == 0;
    const int flushErr = errno;
    const bool closed = std::fclose(f) == 0;
    const int closeErr = errno;
    if (written && flushed && closed) return std::nullopt;
    const int err = !written ? writeErr : !flushed ? flushErr : closeErr;
    // Take the half-written line back, so the file stays a clean table.
    std::error_code ignored;
    // With 1000 bytes before and 30 of 80 written, 1030 is cut back to 1000.
    if (existed)
        std::filesystem::resize_file(p, before, ignored);
    else
        std::filesystem::remove(p, ignored);
    return say(Say::CannotWrite, {path, reasonOf(err)});
}

void DiskFileSink::takeBack(const std::string& path, std::size_t bytes) {
    const auto p = pathFromUtf8(path);
    std::error_code ec;
    const auto size = std::filesystem::file_size(p, ec);
    if (ec) return;
    // Comparing first also keeps the unsigned subtraction below from wrapping.
    if (size <= bytes)
        std::filesystem::remove(p, ec);
    else
        std::filesystem::resize_file(p, size - bytes, ec);
}

bool DiskFileSink::exists(const std::string& path) const {
    std::error_code ec;
    return std::filesystem::exists(pathFromUtf8(path), ec);
}

DiskFileSink& diskFileSink() {
    static DiskFileSink sink;
    return sink;
}

std::string joinFolder(const std::string& folder, const std::string& name) {
    if (folder.empty() || isSeparator(folder.back())) return folder + name;
    return folder + kSeparator + name;
}

FolderCheck ensureFolder(const std::string& folder) {
    std::error_code ec;
    const auto p = pathFromUtf8(folder);
    // An empty text names the root, as a lone separator would.
    if (folder.empty() || std::filesystem::is_directory(p, ec)) return FolderCheck::Exists;
    std::filesystem::create_directories(p, ec);
    return !ec && std::filesystem::is_directory(p, ec) ? FolderCheck::Created : FolderCheck::Failed;
}

}  // namespace Lumedra
