// The send-setting dialog and the Upload Setting command against the simulated control.
#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QtTest>

#include "SetupUploadRig.h"
#include "ostrel/setup/widgets/CSendSettingDlg.h"
#include "ostrel/setup/widgets/CSettingSourceDlg.h"
#include "ostrel/setup/widgets/UploadSetting.h"
#include "support/ModalDriver.h"

using namespace setuptest;
using platform::PromptIcon;
namespace text = ostrel::upload_setting_text;

namespace {

// The copy is not range checked, so from + count has to stay within words. Returning a vector lets
// the result be compared directly with an upload's Words().
std::vector<std::uint16_t> Slice(std::span<const std::uint16_t> words, std::size_t from, std::size_t count)
{
    return {words.begin() + static_cast<std::ptrdiff_t>(from),
            words.begin() + static_cast<std::ptrdiff_t>(from + count)};
}

// Two source images that cannot be mistaken for each other: six banks of 384 words (2304) and a
// pair of 384-word banks (768). Every word differs from the others, so a comparison with sent
// words shows both the buffer and the offset they came from.
struct Buffers {
    std::array<std::uint16_t, 2304> banks6{};
    std::array<std::uint16_t, 768> banks2{};
    Buffers()
    {
        // Runs from 0x8000 to 0x88FF, clear of the pair's 0x6000 to 0x62FF.
        for (std::size_t i = 0; i < banks6.size(); ++i)
            banks6[i] = static_cast<std::uint16_t>(0x8000 + i);
        for (std::size_t i = 0; i < banks2.size(); ++i)
            banks2[i] = static_cast<std::uint16_t>(0x6000 + i);
    }
};

} // namespace

// The slots share no state: each builds its rig, buffers and dialog as locals, so they can run
// alone or in any order. Most press buttons found by object name, then check what the simulated
// control received and which prompts were shown; the plan test calls PlanUpload directly, with no
// dialog or control.
class SendSettingDlgTest : public QObject {
    Q_OBJECT

private slots:
    // Sends twice from one dialog, first with the radio button that starts checked and then
    // through the bank list, and finally checks that picking c1012 puts the list away again.
    void primaryGoesToTheActiveBankAndOthersBankToTheChosenOne()
    {
        Rig rig("4.30", 3, 2);
        QVERIFY(rig.connected);
        Buffers b;
        // The zero among the four trailing numbers is what brings the second message, kNotSaved;
        // with all four at 1, as in the next test, a finished upload shows kComplete alone.
        SendSettingContext context{rig.capability, rig.uploads, b.banks6, b.banks2, {}, true, {1, 0, 1, 1}};
        CSendSettingDlg dialog(context);
        dialog.SetTitle("Upload - ONLINE");
        QCOMPARE(dialog.windowTitle(), QString("Upload - ONLINE"));
        auto* ok = dialog.findChild<QPushButton*>("c1");
        auto* others = dialog.findChild<QRadioButton*>("c1848");
        auto* combo = dialog.findChild<QComboBox*>("c1842");
        QVERIFY(dialog.findChild<QRadioButton*>("c1011")->isChecked());
        // The dialog is never shown here, so isVisible() would be false for every child.
        // isHidden() reads the widget's own state and still tells the two apart.
        QVERIFY(!others->isHidden());
        QVERIFY(combo->isHidden());
        QCOMPARE(combo->count(), 6);
        QCOMPARE(combo->itemText(5), QString("BANK 6"));

        ok->click();
        auto uploads = rig.WaitUploads(1);
        QCOMPARE(uploads.size(), std::size_t(1));
        QCOMPARE(int(uploads[0].selectCode), 0x40);
        QCOMPARE(int(uploads[0].blocks), 48);
        // The bank at offset 2 * 384 = 768 is expected, the third one, matching the rig's 3: words
        // 0x8300 to 0x847F of the test pattern.
        QVERIFY(uploads[0].Words() == Slice(b.banks6, 2 * 384, 384));
        const auto shown = rig.prompts.Shown();
        QCOMPARE(shown.size(), std::size_t(2));
        QCOMPARE(shown[0].text, std::string(text::kComplete));
        QCOMPARE(shown[0].icon, PromptIcon::Information);
        QCOMPARE(shown[1].text, std::string(text::kNotSaved));
        QCOMPARE(shown[1].icon, PromptIcon::None);
        QVERIFY(dialog.isVisible() || !dialog.result()); // OK does not end the dialog

        // The radio button gives way to the list: clicking it hides it and shows the combo box,
        // and c1011 loses its check although the clicked button is no longer on view.
        QTest::mouseClick(others, Qt::LeftButton);
        QVERIFY(others->isHidden());
        QVERIFY(!combo->isHidden());
        QVERIFY(!dialog.findChild<QRadioButton*>("c1011")->isChecked());
        // Index 2 is the third bank, since the entries count from zero and index 5 reads BANK 6.
        // That is the bank the first upload took its words from, so the contents must match while
        // the select code changes from 0x40 to 0x45.
        combo->setCurrentIndex(2);
        ok->click();
        uploads = rig.WaitUploads(2);
        QCOMPARE(uploads.size(), std::size_t(2));
        QCOMPARE(int(uploads[1].selectCode), 0x45);
        QCOMPARE(int(uploads[1].executeCode), 0x35);
        QVERIFY(uploads[1].Words() == uploads[0].Words());

        QTest::mouseClick(dialog.findChild<QRadioButton*>("c1012"), Qt::LeftButton);
        QVERIFY(combo->isHidden());
        QVERIFY(!others->isHidden());
        QVERIFY(dialog.findChild<QRadioButton*>("c1012")->isChecked());
        // Leaving the list also resets it, so the earlier choice of index 2 does not linger.
        QCOMPARE(combo->currentIndex(), 0);
    }

    // Here the dialog is really shown, because the key presses and the isVisible() checks depend
    // on it.
    void below400OffersTwoBanksAndSendsTheHalvesOfThePair()
    {
        Rig rig("3.25");
        QVERIFY(rig.connected);
        Buffers b;
        SendSettingContext context{rig.capability, rig.uploads, b.banks6, b.banks2, {}, false, {1, 1, 1, 1}};
        CSendSettingDlg dialog(context);
        dialog.show();
        QVERIFY(!dialog.findChild<QRadioButton*>("c1848")->isVisible());
        QTest::mouseClick(dialog.findChild<QRadioButton*>("c1012"), Qt::LeftButton);
        QVERIFY(!dialog.findChild<QRadioButton*>("c1011")->isChecked());
        // OK sends to the control: it is no default button, so Enter sends nothing
        QVERIFY(!dialog.findChild<QPushButton*>("c1")->isDefault());
        // Qt turns autoDefault on for push buttons inside a dialog, and such a button becomes the
        // default when it takes the focus. Checking isDefault() alone would therefore miss a
        // button that Enter could still press later.
        QVERIFY(!dialog.findChild<QPushButton*>("c1")->autoDefault());
        QTest::keyClick(&dialog, Qt::Key_Return);
        QTest::keyClick(dialog.findChild<QRadioButton*>("c1012"), Qt::Key_Enter);
        // Checked before the mouse click below, so that the single upload found afterwards can
        // only come from that click.
        QVERIFY(rig.Uploads().empty());
        QVERIFY(rig.Texts().empty());
        QTest::mouseClick(dialog.findChild<QPushButton*>("c1"), Qt::LeftButton);
        const auto uploads = rig.WaitUploads(1);
        QCOMPARE(uploads.size(), std::size_t(1));
        QCOMPARE(int(uploads[0].selectCode), 0x41);
        // The second half of the pair, words 0x6180 to 0x62FF, goes out for the c1012 choice with
        // select code 0x41.
        QVERIFY(uploads[0].Words() == Slice(b.banks2, 384, 384));
        QCOMPARE(rig.Texts(), std::vector<std::string>{text::kComplete});
        QVERIFY(dialog.isVisible());
    }

    // Runs two broken uploads through the same dialog, which also shows that a canceled one does
    // not keep the next from starting. The zero in the context adds kNotSaved after either
    // outcome.
    void cancelAndWriteFailureAreReported()
    {
        Rig rig("4.30");
        QVERIFY(rig.connected);
        Buffers b;
        SendSettingContext context{rig.capability, rig.uploads, b.banks6, b.banks2, {}, true, {1, 1, 1, 0}};
        CSendSettingDlg dialog(context);
        rig.progress.cancelAfter = 10;
        dialog.findChild<QPushButton*>("c1")->click();
        QCOMPARE(rig.Texts(), (std::vector<std::string>{text::kCanceled, text::kNotSaved}));
        QCOMPARE(rig.prompts.Shown()[0].icon, PromptIcon::Information);
        const auto uploads = rig.WaitUploads(1);
        // The cancel takes effect after exactly the ten blocks asked for, so the control is left
        // with part of the bank.
        QCOMPARE(uploads[0].BlocksReceived(), 10);

        // Without clearing, the texts of the canceled upload would still stand in front of those
        // compared below. Setting cancelAfter back to 0 then leaves the port failure as the only
        // cause of the stop.
        rig.prompts.Clear();
        rig.progress.cancelAfter = 0;
        // Counted from the writes already made, so the failure falls inside the second upload
        // however many writes the first one used.
        rig.port.failFromWrite = rig.port.writes + 5;
        dialog.findChild<QPushButton*>("c1")->click();
        QCOMPARE(rig.Texts(), (std::vector<std::string>{text::kWriteFailure, text::kNotSaved}));
        QCOMPARE(rig.prompts.Shown()[0].icon, PromptIcon::Warning);
    }

    // Runs PlanUpload over a table of control and source versions. The fill values 7 and 9 tell
    // whether the output came from the six-bank image or from the pair.
    void planChecksTheFamilyAndTheExtension()
    {
        std::vector<std::uint16_t> image(2304, 7), pair(768, 9), extension(51, 'x');
        // The 0xFFFF in the last of the 51 words is what marks an extension as present; the
        // all-zero one below has the same size and counts as missing.
        extension[50] = 0xFFFF;
        std::vector<std::uint16_t> unmarked(51, 0);
        struct Case {
            unsigned control;
            unsigned source;
            bool withExtension;
            bool accepted;
            bool sixBanks;
        };
        const Case cases[] = {
            {460, 430, true, false, false}, // an older SYS file: banks 3-6 and the extension missing
            {430, 460, true, false, false}, {399, 400, false, false, false},
            {325, 250, false, true, false}, {441, 400, false, true, true},
            {460, 460, true, true, true},   {460, 470, false, false, false}, // no extension in the source
        };
        for (const Case& c : cases) {
            // Fresh zeroed outputs for every row, so a zero first word after a refusal means this
            // row wrote nothing there.
            std::array<std::uint16_t, 2304> banks6{};
            std::array<std::uint16_t, 768> banks2{};
            ostrel::UploadSourceData source{true, c.source, image, pair,
                                            c.withExtension ? std::span<const std::uint16_t>(extension)
                                                            : std::span<const std::uint16_t>(unmarked)};
            const auto plan = ostrel::PlanUpload(c.control, source, banks6, banks2);
            QCOMPARE(bool(plan), c.accepted);
            if (!c.accepted) {
                QVERIFY(banks6[0] == 0 && banks2[0] == 0);
                // The family is judged before the extension. Only the 460/470 row reaches the
                // other branch: both versions are in the 4.60 family, so the unmarked extension is
                // what it is refused for.
                if (c.withExtension || c.control < 460)
                    QCOMPARE(plan.refusal, text::FamilyMismatch(c.source, c.control, true));
                else
                    QCOMPARE(plan.refusal, std::string(ostrel::upload_text::kNoExtension));
                continue;
            }
            QCOMPARE(plan.sixBanks, c.sixBanks);
            // Looks at the last word of the buffer in use, so a copy that stopped short would
            // show. The 441/400 row expects 7 at banks6[2303], the 325/250 row 9 at banks2[767].
            QCOMPARE(c.sixBanks ? banks6[2303] : banks2[767], std::uint16_t(c.sixBanks ? 7 : 9));
            // Only a control from 4.60 on gets the 51 words; the 441/400 row is accepted with an
            // empty extension.
            QCOMPARE(plan.extension.size(), std::size_t(c.control >= 460 ? 51 : 0));
        }
        QCOMPARE(
            text::FamilyMismatch(430, 460, true),
            std::string("The setting file is for firmware 4.30, the connected control runs firmware 4.60. Settings go "
                        "only to a control of the same firmware family (below 4.00, 4.00 to 4.59, 4.60 and later). "
                        "Nothing was sent."));
    }

    // No modal handler is installed, so the command has to refuse and return without opening a
    // dialog.
    void uploadSettingRefusesAnOlderSysFile()
    {
        Rig rig("4.60");
        QVERIFY(rig.connected);
        rig.capability.Source(ostrel::kSourceSys).m_identity.nVersion = 430;
        std::vector<std::uint16_t> image(2304, 1), pair(768, 1);
        std::vector<std::uint8_t> ext(102, 0);
        // Starts at a value that is neither source index used in these tests, so the 0 checked
        // afterwards must have been written by the command.
        int source = 5;
        std::array<std::uint16_t, 2304> up6{};
        std::array<std::uint16_t, 768> up2{};
        ostrel::UploadSettingInput input{rig.capability, rig.uploads, true, "OLD.SYS", image,  pair, ext,
                                         false,          {},          {},   {},        source, up6,  up2,
                                         {1, 1, 1, 1}};
        ostrel::RunUploadSetting(input);
        QCOMPARE(rig.Texts(), std::vector<std::string>{text::FamilyMismatch(430, 460, true)});
        QCOMPARE(rig.prompts.Shown()[0].icon, PromptIcon::Warning);
        QCOMPARE(source, 0);
        QVERIFY(up6[0] == 0);
        QVERIFY(rig.Uploads().empty());
    }

    // Both sources pass the family check here, so the content sent depends on the choice in the
    // source dialog alone. The file's buffers hold 0x5555 and 0x11 as decoys, which would show up
    // in the upload if the wrong source were taken.
    void uploadSettingAsksForTheSourceThenSendsIt()
    {
        Rig rig("4.60", 2, 1);
        QVERIFY(rig.connected);
        QVERIFY(rig.ReceiveSettings());
        // The rig's primary bank is 2, so word 384 + 5 of the image should arrive as word 5 of the
        // upload.
        rig.store.EditedSettings()[384 + 5] = 0xBEEF; // bank 2 as Protection Setup left it
        rig.buffers.Bank1Extension()[3] = 'Q';        // and the dialling strings as Relay Setup left them
        rig.capability.Source(ostrel::kSourceSys).m_identity.nVersion = 460;
        std::vector<std::uint16_t> sysImage(2304, 0x5555), sysPair(768, 0x5555);
        std::vector<std::uint8_t> sysExt(102, 0x11);
        int source = 0;
        std::array<std::uint16_t, 2304> up6{};
        std::array<std::uint16_t, 768> up2{};
        ostrel::UploadSettingInput input{rig.capability,
                                         rig.uploads,
                                         true,
                                         "SUB/A1.SYS",
                                         sysImage,
                                         sysPair,
                                         sysExt,
                                         true,
                                         rig.store.EditedSettings(),
                                         std::span<const std::uint16_t>(rig.store.EditedBankPair(0)),
                                         rig.buffers.Bank1Extension(),
                                         source,
                                         up6,
                                         up2,
                                         {1, 1, 1, 1}};
        QString sendTitle;
        // Has to be installed before RunUploadSetting, which does not return while its dialogs are
        // open. The handler for the send dialog is nested for the same reason: it must be waiting
        // before the click on c1 moves on to that dialog.
        testsupport::WhenModal([&](QWidget* modal) {
            auto* choose = qobject_cast<CSettingSourceDlg*>(modal);
            QVERIFY(choose);
            choose->List()->setCurrentIndex(1); // ONLINE
            testsupport::WhenModal([&](QWidget* send) {
                sendTitle = send->windowTitle();
                send->findChild<QPushButton*>("c1")->click();
                // Sending leaves the dialog open, so it needs this second click to close and let
                // RunUploadSetting return.
                send->findChild<QPushButton*>("c2")->click();
            });
            choose->findChild<QPushButton*>("c1")->click();
        });
        ostrel::RunUploadSetting(input);
        QCOMPARE(source, 1);
        QCOMPARE(sendTitle, QString("Upload - ONLINE"));
        QCOMPARE(rig.Texts(), std::vector<std::string>{text::kComplete});
        const auto uploads = rig.WaitUploads(1);
        QCOMPARE(uploads.size(), std::size_t(1));
        QCOMPARE(int(uploads[0].selectCode), 0x40);
        QCOMPARE(int(uploads[0].blocks), 55);
        const auto words = uploads[0].Words();
        QCOMPARE(words[5], std::uint16_t(0xBEEF));
        // The extension starts at word 372 of what is sent: its word 3 arrives at 375 and its
        // closing 0xFFFF, word 50, at 422.
        QCOMPARE(words[372 + 3], std::uint16_t('Q'));
        QCOMPARE(words[372 + 50], std::uint16_t(0xFFFF));
    }
};

// Supplies main() with the QApplication that widgets need and runs the private slots. The moc
// output is included below because the Q_OBJECT class is defined in this source file rather than
// in a header.
QTEST_MAIN(SendSettingDlgTest)
#include "SendSettingDlgTest.moc"
