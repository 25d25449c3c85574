// Every window of Ostrel, and Meridot's, opened on an 800 by 600 screen as a user opens it: each
// fits the screen's available area, shows its buttons whole, cuts no text and scrolls only where
// the screen is too small for it. The controls show as much as a control can: a 4.60 control
// with every feature, three protocols and loop control.
#include <QCoreApplication>
#include <QScrollArea>
#include <QTabWidget>
#include <QTest>
#include <cstring>
#include <functional>
#include <map>
#include <memory>

#include "meridot/CMeridotDlg.h"
#include "ostrel/charts/widgets/CFaultWaveDlg.h"
#include "ostrel/charts/widgets/CGraphConfigDlg.h"
#include "ostrel/charts/widgets/CLoadProfileGraphDlg.h"
#include "ostrel/link/actual/widgets/CActualValueDlg.h"
#include "ostrel/link/classes/widgets/CClassChangeDlg.h"
#include "ostrel/link/classes/widgets/CClassDefineDlg.h"
#include "ostrel/link/widgets/PortDialogs.h"
#include "ostrel/link/widgets/TransferProgressDlg.h"
#include "ostrel/records/widgets/RecordViewers.h"
#include "ostrel/report/widgets/CBankPrintDlg.h"
#include "ostrel/settings/widgets/CProtectionSetupDlg.h"
#include "ostrel/setup/widgets/CDialModemDlg.h"
#include "ostrel/setup/widgets/CMonitoringSetupViewDlg.h"
#include "ostrel/setup/widgets/CRelaySetupDlg.h"
#include "ostrel/setup/widgets/CSendSettingDlg.h"
#include "ostrel/setup/widgets/CSettingSourceDlg.h"
#include "ostrel/setup/widgets/CSetupSheetDlg.h"
#include "ostrel/shell/widgets/CAboutDlg.h"
#include "ostrel/shell/widgets/CRdbFileManagerDlg.h"
#include "ostrel/shell/widgets/CRegistrationDlgs.h"
#include "ostrel/support/IdleClassLink.h"
#include "ostrel/support/OstrelAppFixture.h"
#include "ostrel/support/SettingImages.h"
#include "qt/Profile.h"
#include "shared/metering/widgets/CLedWidgets.h"
#include "support/ScreenFit.h"

using namespace ostrel;

namespace {

using Factory = std::function<std::unique_ptr<QWidget>()>;

// The window as shown, then each page of each of its sheets in turn.
void VerifyEveryPage(QWidget& window, const std::function<void(QWidget&)>& verify)
{
    verify(window);
    // The search goes through all levels, so a sheet inside a page of another sheet is walked too.
    // Each sheet is left on its last page when the next one is taken.
    for (QTabWidget* tabs : window.findChildren<QTabWidget*>()) {
        for (int i = 0; i < tabs->count(); ++i) {
            tabs->setCurrentIndex(i);
            // Lets the page just brought to the front be laid out before it is measured.
            QCoreApplication::processEvents();
            // A failed QVERIFY returns from the helper it stands in and not from this loop, so the
            // failure has to be asked for here; otherwise each further page would add its own
            // messages.
            if (QTest::currentTestFailed())
                return;
            verify(window);
        }
    }
}

// The Control Panel's switches show caption and lamp whole, however small the screen.
void VerifySwitchesWhole(QWidget& window)
{
    const auto switches = window.findChildren<metering::CSwitchWidget*>();
    // Switches on pages that are not in front are skipped, as their size says nothing until they
    // are laid out. The walk over the pages brings them up in turn.
    for (const metering::CSwitchWidget* sw : switches)
        if (sw->isVisible())
            QVERIFY2(sw->width() >= sw->sizeHint().width() && sw->height() >= sw->sizeHint().height(),
                     qPrintable(QString("%1 is %2x%3 of %4x%5")
                                    .arg(sw->Caption())
                                    .arg(sw->width())
                                    .arg(sw->height())
                                    .arg(sw->sizeHint().width())
                                    .arg(sw->sizeHint().height())));
}

// Every page of the sheet but those named shows whole in its tab; those scroll inside it.
void VerifyPagesFitBut(QTabWidget& sheet, const QStringList& scrolling)
{
    for (int i = 0; i < sheet.count(); ++i) {
        sheet.setCurrentIndex(i);
        QCoreApplication::processEvents();
        auto* scroller = sheet.currentWidget()->findChild<QScrollArea*>("pageScroller");
        QVERIFY(scroller && scroller->widget());
        // The larger of the two hints is taken for width and height separately, so neither the
        // wish nor the minimum of the page is cut.
        const QSize needed = scroller->widget()->sizeHint().expandedTo(scroller->widget()->minimumSizeHint());
        const QSize room = scroller->viewport()->size();
        const bool fits = needed.width() <= room.width() && needed.height() <= room.height();
        // The two sides must differ: a page not named has to fit, and a page named must not. With
        // 700 by 400 needed and 720 by 380 there, the height is short, so the page passes just
        // when it is in the list. A named page that comes to fit fails too, which keeps the list
        // true.
        QVERIFY2(fits != scrolling.contains(sheet.tabText(i)), qPrintable(QString("%1 needs %2x%3 of %4x%5")
                                                                              .arg(sheet.tabText(i))
                                                                              .arg(needed.width())
                                                                              .arg(needed.height())
                                                                              .arg(room.width())
                                                                              .arg(room.height())));
    }
}

} // namespace

// initTestCase starts the program once, fills its source identities and registers a factory for
// each window; the tests then open the windows one at a time. Two windows belong to the frame or
// stand alone and have tests of their own: Actual Value & Control and the maximised Meridot.
class SmallScreenTest : public QObject, private ostrel_testing::OstrelAppFixture {
    Q_OBJECT

    CMainFrame* m_frame = nullptr;
    // The buffers from here on are members because the factories run long after RegisterWindows
    // has returned and reach them through this.
    std::array<std::uint16_t, kSettingImageWords> m_banks{};
    std::array<std::uint16_t, kModemBlockWords> m_modem{};
    std::array<std::uint16_t, kExtensionWords> m_extension{};
    std::array<std::uint8_t, 31000> m_block{};
    std::uint8_t m_printMask = 0x02;
    int m_settingSource = 0;
    // the point-class dialogs read their block from here
    ostrel_testing::IdleClassLink m_classLink{true};
    ostrel_testing::Images m_images;
    // Both image callbacks hand out the same m_images, and they look it up when called and not
    // when the target is built.
    SourceSettingsTarget m_target{[] { return false; }, [this] { return m_images.Ref(); },
                                  [this] { return m_images.Ref(); }};
    // Made in initTestCase once the profile is set up. The chart dialogs get a bare pointer to it,
    // so it has to outlive them.
    std::unique_ptr<platform::Profile> m_profile;
    // Keyed by a label that serves as the name of the test row as well. The map is sorted, so
    // windows open in the order of their names and not in the order of registration.
    std::map<QString, Factory> m_windows;

    // Built anew on each call from the running frame, so it is valid only after StartApp has
    // returned one.
    SettingContext Context() { return {m_frame->Capability(), m_frame->Descriptors()}; }

    // The file side as the richest control fills it: 4.60, kind S, line L, every feature bit.
    void SetRichestSource()
    {
        // Writes the same identity to the RDB and the SYS source, so a window finds the full
        // feature set whichever of the two it reads.
        CapabilityModel& capability = m_frame->Capability();
        for (IdentitySource s : {kSourceRdb, kSourceSys}) {
            SourceIdentity& id = capability.Source(s);
            id.m_identity.nVersion = 460;
            id.m_chKind = 'S';
            id.m_chLine = 'L';
            id.m_byFeature = kFeatureDnp3 | kFeatureModbus | kFeatureIec104;
            // The whole field is first filled with the character 0, then positions 8 to 11 are
            // overwritten, so the text begins 000000001E00.
            id.m_szControlType.fill('0');
            std::memcpy(id.m_szControlType.data() + 8, "1E00", 4);
            // Comes after the identity is complete, since the descriptors of this source are to be
            // patched for the values just written.
            m_frame->PatchSettingDescriptors(s);
        }
        // Sets word 251 of each bank: index 251 in the first, kBankWords + 251 in the second, and
        // so on. The other words stay zero.
        for (std::size_t b = 0; b < kImageBanks; ++b)
            m_banks[b * kBankWords + 251] = 1; // DNP3 "Use Port" shown
    }

    // T cannot be deduced from a lambda, so each call names it. The wrapper releases the pointer
    // into a unique_ptr<QWidget>, which passes ownership on to the caller. A label used twice
    // would replace the earlier window without a word.
    template <typename T>
    void Add(const QString& name, std::function<std::unique_ptr<T>()> make)
    {
        m_windows[name] = [make] { return std::unique_ptr<QWidget>(make().release()); };
    }

    void RegisterWindows()
    {
        // Captured by value below, because this local is gone by the time a factory runs.
        const BankNumbers numbers;
        // The same three bits that SetRichestSource puts into the identities, so the relay windows
        // and the sources agree on the protocols.
        const std::uint8_t protocols = kFeatureDnp3 | kFeatureModbus | kFeatureIec104;
        Add<QWidget>("About", [] { return std::make_unique<CAboutDlg>(QStringLiteral("www.example.com")); });
        Add<QWidget>("New Controller",
                     [this] { return std::make_unique<CNewControllerDlg>(m_frame->RdbManager()->Tree(), nullptr); });
        Add<QWidget>("Area of Eq.", [this] {
            // with an area registered, so New Controller does not open over it
            EquipmentTreeModel& tree = m_frame->RdbManager()->Tree();
            // Registered in the frame's own tree, and only if that is empty, so making the window
            // again does not add the area twice.
            if (tree.Registrations().empty())
                tree.AddRegisteredItem({"S-0001", "", "", "AREA OF EQUIPMENT 01", ""});
            return std::make_unique<CEquipmentAreaDlg>(tree, nullptr);
        });
        // The setup windows are loaded with the banks inside their factories, so they are already
        // filled when the test shows and measures them.
        Add<QWidget>("Protection Setup", [this, numbers] {
            auto d = std::make_unique<CProtectionSetupDlg>(Context(), m_target);
            d->LoadBanks(m_banks, numbers);
            return d;
        });
        Add<QWidget>("Protection Setup View", [this, numbers] {
            auto d = std::make_unique<CProtectionSetupViewDlg>(Context());
            d->LoadBanks(m_banks, numbers);
            return d;
        });
        Add<QWidget>("Monitoring Setup", [this, numbers] {
            auto d = std::make_unique<CMonitoringSetupDlg>(Context());
            d->LoadBanks(m_banks, numbers);
            return d;
        });
        Add<QWidget>("Monitoring Setup View", [this, numbers] {
            auto d = std::make_unique<CMonitoringSetupViewDlg>(Context());
            d->LoadBanks(m_banks, numbers);
            return d;
        });
        Add<QWidget>("System Setup", [this, numbers] {
            auto d = std::make_unique<CSystemSetupSheetDlg>(Context());
            d->LoadBanks(m_banks, numbers);
            return d;
        });
        Add<QWidget>("System Setup View", [this, numbers] {
            auto d = std::make_unique<CSystemSetupViewSheetDlg>(Context());
            d->LoadBanks(m_banks, numbers);
            return d;
        });
        Add<QWidget>("Relay Setup", [this, numbers, protocols] {
            auto d = std::make_unique<CRelaySetupDlg>(Context(), protocols);
            d->LoadBanks(m_banks, numbers);
            return d;
        });
        Add<QWidget>("Relay Setup View", [this, numbers, protocols] {
            auto d = std::make_unique<CRelaySetupViewDlg>(Context(), protocols);
            d->LoadBanks(m_banks, numbers);
            return d;
        });
        Add<QWidget>("Dialling Modem", [this] { return std::make_unique<CDialModemDlg>(m_modem); });
        Add<QWidget>("Select Setting Data", [this] {
            return std::make_unique<CSettingSourceDlg>(QStringLiteral("SAMPLE.SYS"), m_settingSource);
        });
        Add<QWidget>("Upload", [this] {
            // The bank pair is a fixed-size view of the first kBankPairWords words of m_banks, not
            // a buffer of its own, so both arguments show the same words.
            SendSettingContext context{m_frame->Capability(),
                                       m_frame->Uploads(),
                                       m_banks,
                                       std::span<const std::uint16_t, kBankPairWords>(m_banks.data(), kBankPairWords),
                                       m_extension,
                                       true};
            return std::make_unique<CSendSettingDlg>(context);
        });
        Add<QWidget>("Bank Print", [this] { return std::make_unique<CBankPrintDlg>(m_printMask); });
        Add<QWidget>("Load Profile", [] { return std::make_unique<CLoadProfileDlg>(); });
        Add<QWidget>("System Status", [] { return std::make_unique<CSystemStatusDlg>(); });
        Add<QWidget>("Diagnostic Event", [] { return std::make_unique<CDiagnosticEventDlg>(); });
        Add<QWidget>("Fault Trip Event", [] { return std::make_unique<CFaultTripEventDlg>(); });
        Add<QWidget>("Fault Cycle Event Summary", [] { return std::make_unique<CFaultCycleEventDlg>(); });
        Add<QWidget>("Fault Wave chart", [this] { return std::make_unique<CFaultWaveDlg>(m_profile.get()); });
        Add<QWidget>("Load Profile chart",
                     [this] { return std::make_unique<CLoadProfileGraphDlg>(m_block, m_profile.get()); });
        // One dialog class is registered twice, once for each channel mode, so that both forms of
        // it are measured.
        Add<QWidget>("Configuration (fault wave)", [] {
            return std::make_unique<CGraphConfigDlg>(charts::ChannelMode::Fault128, charts::GraphChannelSet{});
        });
        Add<QWidget>("Configuration (load profile)", [] {
            return std::make_unique<CGraphConfigDlg>(charts::ChannelMode::LoadProfile, charts::GraphChannelSet{});
        });
        Add<QWidget>("Class Define",
                     [this] { return std::make_unique<CClassDefineDlg>(m_classLink, QDir::currentPath()); });
        Add<QWidget>("Class Change",
                     [] { return std::make_unique<CClassChangeDlg>(1, QStringLiteral("Binary Input 1"), 1); });
        Add<QWidget>("Comm. Port Setting", [] { return std::make_unique<CCommPortDlg>(0, 19200); });
        Add<QWidget>("Oline Setting", [this] { return std::make_unique<COnlineSettingDlg>(*m_profile, 0); });
        Add<QWidget>("Transfer progress", [] {
            auto d = std::make_unique<CTransferProgressDlg>();
            // Range and captions are set before the window is shown, so its texts are there to be
            // measured.
            d->SetRange(0, 100, QStringLiteral("Data receiving"), QStringLiteral("Download"));
            return d;
        });
        Add<QWidget>("Meridot", [] { return std::make_unique<meridot::CMeridotDlg>(); });
    }

private slots:
    // The order counts: the profile is set up before the program starts, and SetRichestSource and
    // RegisterWindows follow because they work on the frame that StartApp returns.
    void initTestCase()
    {
        QVERIFY(SetUpProfile());
        WorkInProfileFolder();
        m_frame = StartApp();
        QVERIFY(m_frame);
        m_profile = std::make_unique<platform::Profile>(QStringLiteral("Orvex K&M Co. Ltd."), QStringLiteral("Ostrel"));
        SetRichestSource();
        RegisterWindows();
    }

    // m_frame points into the program that ends here and must not be used afterwards.
    void cleanupTestCase() { m_app.reset(); }

    void mainWindowFits()
    {
        QVERIFY(QTest::qWaitForWindowExposed(m_frame));
        // Being exposed does not mean the layout has come to rest, so sizes are read only after
        // this second wait.
        QVERIFY(testsupport::WaitUntilSettled(*m_frame));
        VerifyEveryPage(*m_frame, [](QWidget& shown) { testsupport::VerifyUsableOnSmallScreen(shown); });
    }

    // Qt Test runs this before the test of the same name without _data. Each window becomes a row,
    // so a failure names its window and the remaining ones are still opened.
    void everyWindowIsUsable_data()
    {
        QTest::addColumn<QString>("window");
        for (const auto& [name, factory] : m_windows)
            QTest::newRow(qPrintable(name)) << name;
    }

    void everyWindowIsUsable()
    {
        QFETCH(QString, window);
        // The window is made here, not at registration, so one is alive at a time. The unique_ptr
        // also deletes it when a check returns early.
        std::unique_ptr<QWidget> w = m_windows.at(window)();
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        QVERIFY(testsupport::WaitUntilSettled(*w));
        VerifyEveryPage(*w, [](QWidget& shown) {
            testsupport::VerifyUsableOnSmallScreen(shown);
            // Passes at once for a window that has no such switches, so it can be run on all of
            // them.
            VerifySwitchesWhole(shown);
        });
        w->close();
    }

    void actualValueAndControlIsUsable()
    {
        ostrel::CActualValueDlg* dialog = m_frame->ActualValueDlg();
        QVERIFY(dialog);
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        QVERIFY(testsupport::WaitUntilSettled(*dialog));
        // Without this, a dialog that had lost its switches would pass the switch check with
        // nothing looked at.
        QVERIFY(!dialog->findChildren<metering::CSwitchWidget*>().isEmpty());
        VerifyEveryPage(*dialog, [](QWidget& shown) {
            testsupport::VerifyUsableOnSmallScreen(shown);
            VerifySwitchesWhole(shown);
        });
        // these pages show whole beside the side column, every angle, group and column in sight;
        // Demand and Control Panel are wider than the screen leaves them and scroll in their tabs
        auto* sheet = dialog->findChild<QTabWidget*>("sheet");
        QVERIFY(sheet);
        VerifyPagesFitBut(*sheet, {"Demand", "Control Panel"});
        // The dialog comes from the frame and is used again by a later test, so it is hidden and
        // not deleted.
        dialog->hide();
    }

    // Meridot maximised shows every text and every tab caption whole on every page: the tabs stay
    // in sight, and only a page needing more room than the screen leaves scrolls, inside itself.
    void meridotMaximisedShowsItsTextsWhole()
    {
        meridot::CMeridotDlg meridot;
        meridot.showMaximized();
        QVERIFY(QTest::qWaitForWindowExposed(&meridot));
        // The window system grants the maximised state some time after the request, so it is
        // polled for and not checked once.
        QTRY_VERIFY(meridot.isMaximized());
        QVERIFY(testsupport::WaitUntilSettled(meridot));
        VerifyEveryPage(meridot, [](QWidget& shown) { testsupport::VerifyTextsShowWhole(shown); });
        // The name has to match the tab's caption letter for letter. In any other spelling the
        // page would count as one that must fit.
        VerifyPagesFitBut(meridot.Sheet(), {"Control Pannel"});
    }

    // Actual Value & Control, at the size it opens with for a control with every protocol, shows
    // every text and every tab caption whole on every page.
    void actualValueAndControlShowsItsTextsWhole()
    {
        ostrel::CActualValueDlg* dialog = m_frame->ActualValueDlg();
        QVERIFY(dialog);
        // Given before show(), so that the opening size is worked out for this control and not for
        // the state an earlier test left. The version 460 is the one SetRichestSource uses.
        dialog->SetControlInfo({460, 32, 0x13, 0x13, std::string(54, 'S')});
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        QVERIFY(testsupport::WaitUntilSettled(*dialog));
        VerifyEveryPage(*dialog, [](QWidget& shown) { testsupport::VerifyTextsShowWhole(shown); });
        dialog->hide();
    }
};

QTEST_MAIN(SmallScreenTest)
#include "SmallScreenTest.moc"
