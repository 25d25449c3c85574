#pragma once
#include <filesystem>
#include <string>
#include <string_view>

namespace testsupport {

// A fresh folder under the system's temporary folder (or under `base`), removed with everything
// in it when the object goes. Paths come back as plain strings for the code under test.
class TempFolder {
public:
    explicit TempFolder(std::string_view tag = "molt4k", const std::filesystem::path& base = {});
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Path() const { return m_path; }
    std::string String() const { return m_path.string(); }
    // The path of `name` inside the folder (nothing is created).
    std::string File(std::string_view name) const { return (m_path / name).string(); }

    // Writes a file of the folder (sub-folders are created); returns its path.
    std::string Write(std::string_view name, std::string_view bytes) const;
    // The bytes of a file, empty when it cannot be read.
    std::string Read(std::string_view name) const;
    // How many entries the folder holds (hidden ones too).
    std::size_t EntryCount() const;

private:
    std::filesystem::path m_path;
};

} // namespace testsupport
