#include <QTest>
#include <vector>

#include "ostrel/records/widgets/RecordViewers.h"

class RecordViewersTest : public QObject {
    Q_OBJECT

private slots:
    void summaryViewerKeepsTheSixteenRecords()
    {
        std::vector<std::uint8_t> summary(680, 0);
        // Row 2: month 0x12 (word 1), event record index 7 (word 20).
        const std::size_t row = 2 * 42;
        summary[row + 2] = 0x12;
        summary[row + 40] = 7;
        summary[679] = 0xFF;
        CFaultCycleEventDlg viewer;
        viewer.SetCaption("Fault Cycle Event Summary View - ONLINE");
        viewer.SetRecords(summary);
        const auto& records = viewer.Records();
        for (std::size_t r = 0; r < CFaultCycleEventDlg::kRows; ++r)
            QVERIFY(records[r].has_value());
        QCOMPARE(records[2]->EventRecordIndex(), std::uint16_t(7));
        QCOMPARE(records[2]->Word(1), std::uint16_t(0x12));
        QCOMPARE(viewer.windowTitle(), QString("Fault Cycle Event Summary View - ONLINE"));
    }

    void shortBlockIsZeroFilledAndLongBlockCut()
    {
        CDiagnosticEventDlg viewer;
        viewer.SetRecords(std::vector<std::uint8_t>(10, 0xAA));
        QCOMPARE(viewer.Block().size(), std::size_t(1616));
        QCOMPARE(viewer.Block()[9], std::uint8_t(0xAA));
        QCOMPARE(viewer.Block()[10], std::uint8_t(0));
        viewer.SetRecords(std::vector<std::uint8_t>(5000, 0x55));
        QCOMPARE(viewer.Block().size(), std::size_t(1616));
        QCOMPARE(viewer.Block()[1615], std::uint8_t(0x55));
    }

    void dateRangeRunsFromAMonthBackToToday()
    {
        CLoadProfileDlg viewer;
        viewer.InitDateRange();
        QCOMPARE(viewer.To(), QDate::currentDate());
        QCOMPARE(viewer.From(), QDate::currentDate().addMonths(-1));
    }
};

QTEST_MAIN(RecordViewersTest)
#include "RecordViewersTest.moc"
