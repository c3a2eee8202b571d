/*
 * Gives a test its own folder on disk, made in the constructor and deleted with its contents in
 * the destructor, with helpers that exchange raw bytes and full path strings.
 */
#pragma once
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace Lumedra::test {

// A fresh folder under the system's temporary folder, removed afterwards.
class TempDir {
public:
    TempDir() {
        std::random_device rd;
        // Two random numbers make a clash unlikely between programs running side by side;
        // create_directories would accept an existing folder without an error.
        path_ = std::filesystem::temp_directory_path() /
                ("tavrilo-test-" + std::to_string(rd()) + "-" + std::to_string(rd()));
        std::filesystem::create_directories(path_);
    }
    ~TempDir() {
        // The error_code overload reports a failed removal here instead of throwing out of the
        // destructor, which would end the program.
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::string file(const std::string& name) const { return (path_ / name).string(); }

    // Writes bytes as they are (no newline translation).
    std::string write(const std::string& name, const std::string& bytes) const {
        std::ofstream out(path_ / name, std::ios::binary);
        out << bytes;
        return file(name);
    }
    static std::string read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

private:
    std::filesystem::path path_;
};

}  // namespace Lumedra::test
