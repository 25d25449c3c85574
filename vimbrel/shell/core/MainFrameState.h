#pragma once
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "vimbrel/buffer/core/BootTable.h"
#include "vimbrel/buffer/core/ProgramLoader.h"
#include "vimbrel/shell/core/CParallelPort.h"
#include "vimbrel/shell/core/ImageFile.h"
#include "vimbrel/shell/core/Settings.h"

namespace vimbrel {

// The main frame's shared state without its windows: settings, the memory buffer,
// the board flags, the loaded image and the file it came from. Board, file and
// view code reads it through the main frame.
class MainFrameState {
public:
    // Builds the buffer at the settings' size in use, every byte 0xFF.
    explicit MainFrameState(const Settings& settings);

    Settings& GetSettings() { return m_settings; }
    const Settings& GetSettings() const { return m_settings; }

    std::uint8_t* GetBuffer() { return m_buffer.data(); }
    std::span<std::uint8_t> Buffer() { return m_buffer; }
    std::span<const std::uint8_t> Buffer() const { return m_buffer; }
    std::int32_t GetBufferSize() const { return static_cast<std::int32_t>(m_buffer.size()); }
    // The size the next start allocates; the buffer in use keeps its size.
    void SetNextBufferSize(std::int32_t size) { m_settings.nextBufferSize = size; }

    bool IsPodPresent() const { return m_podPresent; }
    bool IsPowerOn() const { return m_powerOn; }
    void SetPodPresent(bool present) { m_podPresent = present; }
    void SetPowerOn(bool on) { m_powerOn = on; }
    // The status poll's result, applied as the idle handler does.
    void ApplyPodStatus(const PodStatus& status);

    // Bytes that flash programming may use (recomputed by UpdateFlashSize).
    std::uint32_t GetFlashSize() const { return m_flashSize; }
    void UpdateFlashSize();

    std::uint32_t FileSize() const { return m_fileSize; }
    // A new image size: a table a board read framed before is forgotten.
    void SetFileSize(std::uint32_t size)
    {
        m_fileSize = size;
        m_tableBytes = 0;
    }
    // A read from the board records start + size as the image size, while the boot table it
    // framed in the buffer may reach further: the C240 flash commands take the table whole.
    void SetTableBytes(std::uint32_t bytes) { m_tableBytes = bytes; }
    std::uint32_t TableBytes() const { return m_fileSize > m_tableBytes ? m_fileSize : m_tableBytes; }
    bool BootImage() const { return m_bootImage; }
    void SetBootImage(bool boot) { m_bootImage = boot; }
    int LoadCount() const { return m_loadCount; }
    void CountLoad() { ++m_loadCount; }

    // The image file last loaded, kept as an absolute path with its time and size.
    const FileStamp& LoadedFile() const { return m_loadedFile; }
    // A new file's format is not known until SetLoadedFormat says it.
    void SetLoadedFile(const std::string& path)
    {
        m_loadedFile = StampOf(path);
        m_loadedFormat = buffer::LoadFormat::None;
    }
    // The format that file was read as.
    buffer::LoadFormat LoadedFormat() const { return m_loadedFormat; }
    void SetLoadedFormat(buffer::LoadFormat format) { m_loadedFormat = format; }
    // The file a boot-table load recorded to watch.
    const FileStamp& RecordedFile() const { return m_recordedFile; }
    void SetRecordedFile(const FileStamp& stamp) { m_recordedFile = stamp; }
    bool LoadedFileChangedOnDisk() const { return LoadedFileChanged(m_recordedFile, m_loadedFile.path); }

    // The loaded sections (boot-table blocks) and the COFF symbols of the last load that had them.
    const std::vector<buffer::CoffSection>& Sections() const { return m_sections; }
    void SetSections(std::vector<buffer::CoffSection> sections) { m_sections = std::move(sections); }
    const buffer::SymbolTable& Symbols() const { return m_symbols; }
    void SetSymbols(buffer::SymbolTable symbols) { m_symbols = std::move(symbols); }

private:
    Settings m_settings;
    std::vector<std::uint8_t> m_buffer;
    bool m_podPresent = true;
    bool m_powerOn = true;
    std::uint32_t m_flashSize = 0;
    std::uint32_t m_fileSize = 0;
    std::uint32_t m_tableBytes = 0;
    bool m_bootImage = false;
    int m_loadCount = 0;
    FileStamp m_loadedFile;
    buffer::LoadFormat m_loadedFormat = buffer::LoadFormat::None;
    FileStamp m_recordedFile;
    std::vector<buffer::CoffSection> m_sections;
    buffer::SymbolTable m_symbols;
};

} // namespace vimbrel
