/*
 * Creates a uniquely named folder, writes, reads and counts files in it, and removes it with its
 * contents on destruction.
 */
#include "support/TempFolder.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace testsupport {

TempFolder::TempFolder(std::string_view tag, const std::filesystem::path& base)
{
    const std::filesystem::path under = base.empty() ? std::filesystem::temp_directory_path() : base;
    std::string pattern = (under / (std::string(tag) + "-XXXXXX")).string();
    // mkdtemp replaces the six X's in place, so pattern then holds the real path.
    if (::mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("cannot create a temporary folder from " + pattern);
    m_path = pattern;
}

TempFolder::~TempFolder()
{
    // The error_code overload reports a failed removal here instead of throwing from the
    // destructor.
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
}

std::string TempFolder::Write(std::string_view name, std::string_view bytes) const
{
    const std::filesystem::path file = m_path / name;
    // Lets name contain subfolders: "a/b.txt" creates "a" first.
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return file.string();
}

std::string TempFolder::Read(std::string_view name) const
{
    std::ifstream in(m_path / name, std::ios::binary);
    // A file that cannot be opened reads as an empty string.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::size_t TempFolder::EntryCount() const
{
    // Counts direct entries only; a subfolder counts as one, whatever it holds.
    return static_cast<std::size_t>(
        std::distance(std::filesystem::directory_iterator(m_path), std::filesystem::directory_iterator()));
}

} // namespace testsupport
