#pragma once
// Data files kept in memory, for tests of what the station writes.

#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "files/FileAccess.h"

namespace Lumedra::test {

// Paths listed in `failing` refuse the write, as a full disk does.
class MemorySink final : public DataFileSink {
public:
    enum class Mode {
        // Keeps every byte that went in and, like a sink that cannot tell,
        // says every file is there: rows stand exactly as they were written.
        Recording,
        // Behaves as the disk does: rows are taken back, and only files
        // written to are there.
        LikeDisk,
    };
    explicit MemorySink(Mode mode) : mode_(mode) {}

    std::optional<std::string> append(const std::string& path, std::string_view bytes) override {
        if (failing.count(path)) return "ファイルに書き込めません: '" + path + "' (No space left on device)";
        files[path] += bytes;
        return std::nullopt;
    }
    void takeBack(const std::string& path, std::size_t bytes) override {
        if (mode_ == Mode::LikeDisk) files[path].resize(files[path].size() - bytes);
    }
    bool exists(const std::string& path) const override {
        return mode_ == Mode::Recording || files.count(path) > 0;
    }

    std::map<std::string, std::string> files;
    std::set<std::string> failing;

private:
    Mode mode_;
};

}  // namespace Lumedra::test
