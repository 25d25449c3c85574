#include "ostrel/records/widgets/RecordViewers.h"

#include <QLabel>
#include <QVBoxLayout>
#include <algorithm>

using namespace ostrel;

CRecordViewerDlg::CRecordViewerDlg(const QString& objectName, std::size_t blockSize, QWidget* parent)
    : QDialog(parent), m_block(blockSize, 0)
{
    setObjectName(objectName);
    m_summary = new QLabel(this);
    m_summary->setTextFormat(Qt::PlainText);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_summary);
}

void CRecordViewerDlg::SetCaption(const QString& caption) { m_caption = caption; }

void CRecordViewerDlg::SetRecords(std::span<const std::uint8_t> block)
{
    std::fill(m_block.begin(), m_block.end(), 0);
    std::copy_n(block.begin(), std::min(block.size(), m_block.size()), m_block.begin());
    FillRows();
}

void CRecordViewerDlg::InitDateRange()
{
    m_to = QDate::currentDate();
    m_from = m_to.addMonths(-1);
    FillRows();
}

void CRecordViewerDlg::FillRows()
{
    setWindowTitle(m_caption);
    m_summary->setText(QStringLiteral("%1 bytes received").arg(m_block.size()));
}

CLoadProfileDlg::CLoadProfileDlg(QWidget* parent)
    : CRecordViewerDlg(QStringLiteral("c423"), LoadProfileRecord::kBlockSize, parent)
{
}

CSystemStatusDlg::CSystemStatusDlg(QWidget* parent) : CRecordViewerDlg(QStringLiteral("c149"), 9016, parent) {}

CDiagnosticEventDlg::CDiagnosticEventDlg(QWidget* parent)
    : CRecordViewerDlg(QStringLiteral("c229"), DiagnosticEventRecord::kBlockSize, parent)
{
}

CFaultTripEventDlg::CFaultTripEventDlg(QWidget* parent)
    : CRecordViewerDlg(QStringLiteral("c339"), FaultTripRecord::kBlockSize, parent)
{
}

CFaultCycleEventDlg::CFaultCycleEventDlg(QWidget* parent)
    : CRecordViewerDlg(QStringLiteral("c224"), FaultCycleSummaryRecord::kBlockSize, parent)
{
}

void CFaultCycleEventDlg::FillRows()
{
    for (std::size_t row = 0; row < kRows; ++row)
        m_records[row] = FaultCycleSummaryRecord::At(m_block, row);
    CRecordViewerDlg::FillRows();
}
