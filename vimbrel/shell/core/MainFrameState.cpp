/*
 * Holds the main window's state; the flash size is derived from chip, CPU and boot settings, so
 * UpdateFlashSize must run after they change.
 */
#include "vimbrel/shell/core/MainFrameState.h"

namespace vimbrel {

MainFrameState::MainFrameState(const Settings& settings)
    : m_settings(settings), m_buffer(static_cast<std::size_t>(settings.bufferSize), 0xFF)
{
    UpdateFlashSize();
}

void MainFrameState::ApplyPodStatus(const PodStatus& status)
{
    // Without a POD the power flag keeps its last value.
    if (!status.podPresent) {
        m_podPresent = false;
    } else if (!status.powerOn) {
        m_powerOn = false;
    } else {
        m_podPresent = true;
        m_powerOn = true;
    }
}

void MainFrameState::UpdateFlashSize()
{
    m_flashSize = UsableFlashSize(m_settings.flashType, m_settings.cpuType, m_settings.bootType);
}

} // namespace vimbrel
