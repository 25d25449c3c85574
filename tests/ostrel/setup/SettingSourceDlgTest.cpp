/*
 * Drives the source selection dialog without showing it, by changing its list and clicking its
 * buttons. The dialog writes each selection straight into the caller's int, 0 for the file and 1
 * for online, and the buttons only decide the result code.
 */
#include <QComboBox>
#include <QPushButton>
#include <QTest>

#include "ostrel/setup/widgets/CSettingSourceDlg.h"

class SettingSourceDlgTest : public QObject {
    Q_OBJECT

private slots:
    void listsTheFileThenOnlineAndStoresEachChange()
    {
        int source = 0;
        CSettingSourceDlg dialog("SUB/A1.SYS", source);
        QComboBox* list = dialog.List();
        QCOMPARE(list->count(), 2);
        QCOMPARE(list->itemText(0), QString("OFFLINE-SUB/A1.SYS"));
        QCOMPARE(list->itemText(1), QString("ONLINE"));
        QCOMPARE(list->currentIndex(), 0);
        // The value is checked before a button is clicked, which proves that the change of
        // selection alone stores it.
        list->setCurrentIndex(1);
        QCOMPARE(source, 1);
        list->setCurrentIndex(0);
        QCOMPARE(source, 0);
        list->setCurrentIndex(1);
        dialog.findChild<QPushButton*>("c1")->click();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(source, 1);
    }

    void cancelKeepsWhatTheSelectionStored()
    {
        int source = 0;
        CSettingSourceDlg dialog("B.SYS", source);
        dialog.List()->setCurrentIndex(1);
        // Rejecting does not restore the earlier 0, so a caller must test the result before using
        // the source.
        dialog.findChild<QPushButton*>("c2")->click();
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QCOMPARE(source, 1); // the caller looks at the result, not at the source
    }
};

// The class is declared in a .cpp with Q_OBJECT, so its moc output has to be included after it for
// the test slots to be found.
QTEST_MAIN(SettingSourceDlgTest)
#include "SettingSourceDlgTest.moc"
