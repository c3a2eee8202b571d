#pragma once
// Plain file access of the data files: whole-file reading, appending through
// a seam (so a full disk or a vanished folder can be simulated), path joining
// and the save folder check. Paths are UTF-8 texts.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace Lumedra {

std::filesystem::path pathFromUtf8(const std::string& utf8);

// The whole file as bytes; on failure a one-line reason naming the file.
std::optional<std::string> readWholeFile(const std::string& path, std::string& bytes);

// Where the data files go. Each call opens the file for appending (creating
// it when missing), writes the bytes and closes it again.
class DataFileSink {
public:
    virtual ~DataFileSink() = default;
    // Empty on success, else a one-line reason.
    virtual std::optional<std::string> append(const std::string& path, std::string_view bytes) = 0;
    // Takes back the last `bytes` appended to the file, when a measurement
    // could not go to every file of its set. Sinks that keep nothing need not.
    virtual void takeBack(const std::string& path, std::size_t bytes) {}
    // Whether the file is there. Sinks that cannot tell say yes.
    virtual bool exists(const std::string& path) const { return true; }
};

// The disk. A write that fails part-way is taken back to the file's former
// length, so a file never ends in half a line.
class DiskFileSink final : public DataFileSink {
public:
    std::optional<std::string> append(const std::string& path, std::string_view bytes) override;
    void takeBack(const std::string& path, std::size_t bytes) override;
    bool exists(const std::string& path) const override;
};

DiskFileSink& diskFileSink();

// Folder text and file name joined with a path separator, unless the folder
// text already ends in one (or is empty).
std::string joinFolder(const std::string& folder, const std::string& name);

enum class FolderCheck { Exists, Created, Failed };
// Creates every missing folder along the path.
FolderCheck ensureFolder(const std::string& folder);

}  // namespace Lumedra
