#pragma once
#include <QDialog>

#include "vimbrel/c240/core/C240Commands.h"

class QCheckBox;
class QLineEdit;
class QRadioButton;

// Dialog 174 "TMS320C240 Memory Read": the space, range and buffer place of a read.
class CMemRead240Dlg : public QDialog {
    Q_OBJECT
public:
    // bufferBytes: the buffer the read writes into, so no range passes its end.
    CMemRead240Dlg(std::size_t bufferBytes, QWidget* parent = nullptr);

    int m_nMemoryType = 0;
    QString m_strStartAddress;
    QString m_strReadSize;
    int m_bInsert = 0;
    QString m_strBufferStart;

    // The request OK accepted.
    const vimbrel::MemReadRequest& Request() const { return m_request; }

    int exec() override;
    void accept() override;

private:
    std::size_t m_bufferBytes;
    vimbrel::MemReadRequest m_request;
    QRadioButton* m_types[3];
    QLineEdit* m_start;
    QLineEdit* m_size;
    QLineEdit* m_buffer;
    QCheckBox* m_insert;
};
