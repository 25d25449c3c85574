#pragma once
#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>
#include <span>

#include "vimbrel/buffer/core/BufferSave.h"

class QWidget;
namespace platform {
class Profile;
}
namespace vimbrel {
class MainFrameState;
}

// The buffer editor's document: bound to the main frame's buffer, it carries the
// buffer save ("버퍼 저장"): a range written as binary, hex dump or listing.
class CBufEditDoc : public QObject {
    Q_OBJECT
public:
    // openDocument opens a file in a source-editor window (the save dialog's Open).
    CBufEditDoc(vimbrel::MainFrameState& state, platform::Profile& profile,
                std::function<void(const QString&)> openDocument, QObject* parent = nullptr);

    std::span<std::uint8_t> SetBuffer(std::span<std::uint8_t> buffer);
    std::span<std::uint8_t> GetBuffer() const { return m_buffer; }
    bool SetSaveFileName(const QString& name);
    QString Title() const { return QStringLiteral("Buffer Editor"); }

    // The save command: the dialog, then the chosen write behind the progress dialog.
    void SaveBuffer(QWidget* dialogParent = nullptr);
    // The three writes; each shows its own messages and returns false after a failure or Cancel.
    bool WriteBinary(std::int64_t start, std::int64_t count);
    bool WriteDump(std::int64_t start, std::int64_t end, const QString& fileName, vimbrel::buffer::ViewMode mode);
    bool WriteListing(std::int64_t start, std::int64_t end, const QString& fileName);

private:
    bool Finish(const vimbrel::buffer::SaveResult& result);

    vimbrel::MainFrameState& m_state;
    platform::Profile& m_profile;
    std::function<void(const QString&)> m_openDocument;
    QString m_saveFileName;
    std::span<std::uint8_t> m_buffer;
    QWidget* m_dialogParent = nullptr;
};
