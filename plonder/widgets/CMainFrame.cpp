/*
 * Builds the main window around one view and one document and moves curves between the screen,
 * files and printers. The toolbar texts are the input of the curve list dialog's ADD, and reading
 * a file uses the same way in: each row is put into the fields and added from there. Unsaved work
 * is found by comparing the bytes the diagram would give now with those kept at the last New, Open
 * or Save. The New, Open and close commands therefore ask through SaveEditsFirst, and NoteSaved
 * must follow whenever the shown diagram matches its file again. Size changes go through
 * FitDiagramToView, which does nothing until SetReady was called.
 */
#include "plonder/widgets/CMainFrame.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrinter>
#include <QStatusBar>
#include <QToolBar>
#include <climits>

#include "core/FileIo.h"
#include "core/PromptService.h"
#include "plonder/core/CurveTable.h"
#include "plonder/core/TcdFile.h"
#include "plonder/widgets/CAboutDlg.h"
#include "plonder/widgets/CCurveListDlg.h"
#include "qt/Profile.h"
#include "qt/ReportPrinter.h"
#include "qt/WindowPlacement.h"

namespace plonder {
namespace {

constexpr const char* kCaption = "Plonder";
const QString kWindowTitle = QStringLiteral("ORVEX K&M Co. Ltd. - Plonder");

// The function's static holds the one file chooser of the process, first set to the Qt dialogs. It
// is returned by reference so that SetFileChooser can replace it for every window at once.
CMainFrame::FileChooser& Chooser()
{
    static CMainFrame::FileChooser chooser = [](QWidget* parent, bool save, const QString& folder) {
        // Both spellings of the suffix are listed because name matching can depend on case.
        // CheckPath compares the suffix in upper case, so a mixed form typed by hand passes as
        // well.
        const QString filter = QStringLiteral("VO Zivid \ud30c\uc77c (*.TCD *.tcd)");
        if (save) {
            // Saving needs a dialog object, since a default suffix can be set only there: a typed
            // "relay" comes back as "relay.TCD" and passes CheckPath. value(0) gives an empty
            // path, which means Cancel, if nothing is selected.
            QFileDialog dialog(parent, QString(), folder, filter);
            dialog.setAcceptMode(QFileDialog::AcceptSave);
            dialog.setDefaultSuffix(QStringLiteral("TCD"));
            return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
        }
        return QFileDialog::getOpenFileName(parent, QString(), folder, filter);
    };
    return chooser;
}

void Say(const std::string& text, platform::PromptIcon icon)
{
    platform::Prompts().Show(text, icon, platform::PromptButtons::Ok, kCaption);
}

} // namespace

void CMainFrame::SetFileChooser(FileChooser chooser) { Chooser() = std::move(chooser); }

// The order of construction matters. The view comes first because the toolbars and menus take its
// actions, and the dialog must exist before ResetParameterBar, which writes both to it and to the
// fields. The profile may be null and is not deleted here, so it has to outlive the window.
CMainFrame::CMainFrame(platform::Profile* profile, QWidget* parent) : QMainWindow(parent), m_profile(profile)
{
    setObjectName(QStringLiteral("CMainFrame"));
    ShowFileInCaption(QString());
    // The data folder is GRAPH below the current directory, with a closing slash. A root directory
    // already ends in one: "/" gives "/GRAPH/", and "/home" gives "/home/GRAPH/".
    QString folder = QDir::currentPath();
    m_dataFolder = folder + (folder.endsWith('/') ? QStringLiteral("GRAPH/") : QStringLiteral("/GRAPH/"));

    m_view = new CPlonderView(this, &m_doc, this);
    setCentralWidget(m_view);
    BuildToolbars();
    BuildMenus();

    m_pane1 = new QLabel(QStringLiteral("X :          90 , Y :        1000 [sec]"));
    m_pane1->setObjectName(QStringLiteral("pane1"));
    m_pane2 = new QLabel(QStringLiteral("Zoom Rate :    100%"));
    m_pane2->setObjectName(QStringLiteral("pane2"));
    // The start texts set the smallest width of the panes, with 20 pixels to spare, so that the
    // status bar does not shift each time a shorter text arrives.
    for (QLabel* pane : {m_pane1, m_pane2}) {
        pane->setMinimumWidth(pane->sizeHint().width() + 20);
        statusBar()->addPermanentWidget(pane);
    }

    m_dock = new QDockWidget(QStringLiteral("ControlBar"), this);
    m_dock->setObjectName(QStringLiteral("ControlBar"));
    m_dock->setAllowedAreas(Qt::LeftDockWidgetArea);
    // Movable alone leaves out the closable and floatable features, and with only the left area
    // allowed the dialog stays docked in the window.
    m_dock->setFeatures(QDockWidget::DockWidgetMovable);
    m_dlg = new CCurveListDlg(this, m_dock);
    m_dock->setWidget(m_dlg);
    m_dock->setMinimumWidth(209);
    addDockWidget(Qt::LeftDockWidgetArea, m_dock);
    ResetParameterBar();
    // The empty diagram becomes the first saved form. Without this a window in which nothing was
    // done would ask to save when it closes.
    NoteSaved();
    platform::PlaceMainWindow(*this, platform::AtWantedSize(QSize(790, 580)));
}

// Defined here, where QPrinter is a complete type. The header only declares it, and the unique_ptr
// cannot delete an incomplete type.
CMainFrame::~CMainFrame() = default;

// Creates the input fields from tables and files them in m_fields under their field constant.
// Fields and ResetParameterBar use every slot of m_fields without a null check, so each field
// constant needs an entry in one of these tables.
void CMainFrame::BuildToolbars()
{
    // a field behind its label (the field's own label text)
    struct Slot {
        int labelId;
        int labelWidth;
        int field; // -1: a separator
        int fieldId;
        // Two texts joined by a line feed: the part before it goes to the status bar, the part
        // after it to the tooltip. For the ALPHA field the tooltip is just "ALPHA".
        const char* tip;
    };
    // Each toolbar takes two rows: in one row neither fits a 790-pixel window.
    static const Slot bar1[] = {
        {50, 80, kTimeDial, 32775, "Change the Time Multi of Time Data\nMULTI"},
        {51, 80, kTimeAdder, 32776, "Change the Time Adder of Time Data\nTIME ADDER"},
        {52, 130, kMinimumResponse, 32777, "Change the Minimum Response of Time Data\nMINIMUM RESPONSE"},
        {0, 0, -1, 0, nullptr},
        {53, 40, kAlpha, 32782, "Change the ALPHA in the formula for IEC Curve\nALPHA"},
        {54, 35, kBeta, 32783, "Change the BETA in the formula for IEC Curve\nBETA"},
    };
    static const Slot bar1b[] = {
        {55, 55, kGamma, 32790, "Change the GAMMA in the formula for ANSI Curve\nGAMMA"},
        {0, 0, -1, 0, nullptr},
    };
    static const Slot bar2[] = {
        {56, 150, kMulti1, 32807, "High Current Trip Multi\nH-C Trip Time Dial"},
        {57, 130, kDelay1, 32808, "High Current Trip Time Delay\nH-C Trip Time Delay"},
    };
    static const Slot bar2b[] = {
        {58, 150, kMulti2, 32811, "High Current Lockout Multi\nH-C Lockout Time Dial"},
        {59, 130, kDelay2, 32813, "High Current Lockout Time Delay\nH-C Lockout Time Delay"},
    };
    // Taking the table as `const auto&` keeps its length in the type, so the same lambda fills a
    // row of six entries and one of two.
    auto fill = [this](QToolBar* bar, const auto& entries) {
        for (const Slot& s : entries) {
            if (s.field < 0) {
                bar->addSeparator();
                continue;
            }
            auto* label = new QLabel(QString::fromLatin1(FieldLabel(s.field)), bar);
            label->setObjectName(QStringLiteral("c%1").arg(s.labelId));
            label->setAlignment(Qt::AlignCenter);
            label->setFixedSize(s.labelWidth, 22);
            bar->addWidget(label);
            auto* edit = new QLineEdit(bar);
            edit->setObjectName(QStringLiteral("c%1").arg(s.fieldId));
            edit->setFixedSize(55, 22);
            edit->setAlignment(Qt::AlignRight);
            // No key is filtered and no length cut: what is typed stays in the field as typed, and
            // ADD takes its whole text as a number or refuses it with the field's message.
            const QString tip = QString::fromLatin1(s.tip);
            edit->setToolTip(tip.section('\n', 1));
            edit->setStatusTip(tip.section('\n', 0, 0));
            bar->addWidget(edit);
            // The toolbar owns the edit; m_fields only points to it.
            m_fields[static_cast<std::size_t>(s.field)] = edit;
        }
    };
    auto row = [this](const QString& title, const char* id) {
        QToolBar* bar = addToolBar(title);
        bar->setObjectName(QString::fromLatin1(id));
        bar->setAllowedAreas(Qt::TopToolBarArea);
        return bar;
    };
    m_toolbar1 = row(QStringLiteral("Toolbar 1"), "toolbar128");
    fill(m_toolbar1, bar1);
    addToolBarBreak();
    m_toolbar1b = row(QStringLiteral("Toolbar 1, second row"), "toolbar128b");
    fill(m_toolbar1b, bar1b);
    // These are the view's own action objects, shared with the Function menu and the context menu.
    // One call of the view's UpdateCommands thus changes the check marks and the enabled state in
    // all three places.
    for (QAction* a : {m_view->ZoomInAction(), m_view->ZoomOutAction(), m_view->DrawAction(), m_view->EditAction(),
                       m_view->MoveAction(), m_view->InsertAction(), m_view->DeleteAction()})
        m_toolbar1b->addAction(a);
    auto* about = m_toolbar1b->addAction(QStringLiteral("About"), this, &CMainFrame::OnAbout);
    about->setObjectName(QStringLiteral("c57664"));
    addToolBarBreak();
    m_toolbar2 = row(QStringLiteral("Toolbar 2"), "toolbar147");
    fill(m_toolbar2, bar2);
    addToolBarBreak();
    m_toolbar2b = row(QStringLiteral("Toolbar 2, second row"), "toolbar147b");
    fill(m_toolbar2b, bar2b);
    auto* unused = m_toolbar2b->addAction(QStringLiteral("?"));
    unused->setObjectName(QStringLiteral("c32814"));
    unused->setEnabled(false);
}

// QMainWindow calls this for a right click on a toolbar or dock; a null menu means that none
// opens.
QMenu* CMainFrame::createPopupMenu()
{
    // the toolbars show and hide by View > Toolbar only, both rows of the first one together
    return nullptr;
}

void CMainFrame::BuildMenus()
{
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    // `slot` is a template parameter because the handlers differ in type: OnFileSave returns bool,
    // and close belongs to QWidget.
    auto add = [this](QMenu* menu, const QString& text, int id, const QKeySequence& key, auto slot) {
        QAction* a = menu->addAction(text, this, slot);
        a->setObjectName(QStringLiteral("c%1").arg(id));
        if (!key.isEmpty())
            a->setShortcut(key);
        return a;
    };
    add(file, QStringLiteral("&New"), 57600, QKeySequence(Qt::CTRL | Qt::Key_N), &CMainFrame::OnFileNew);
    add(file, QStringLiteral("&Open"), 57601, QKeySequence(Qt::CTRL | Qt::Key_O), &CMainFrame::OnFileOpen);
    add(file, QStringLiteral("&Save"), 57603, QKeySequence(Qt::CTRL | Qt::Key_S), &CMainFrame::OnFileSave);
    file->addSeparator();
    add(file, QStringLiteral("Print &Config"), 57606, QKeySequence(), &CMainFrame::OnPrintConfig);
    add(file, QStringLiteral("&Print"), 57607, QKeySequence(Qt::CTRL | Qt::Key_P), &CMainFrame::OnPrint);
    add(file, QStringLiteral("Print Pre&View"), 57609, QKeySequence(), &CMainFrame::OnPrintPreview);
    file->addSeparator();
    add(file, QStringLiteral("&Exit"), 57665, QKeySequence(), &QWidget::close);

    QMenu* view = menuBar()->addMenu(QStringLiteral("&View"));
    QAction* toolbar = view->addAction(QStringLiteral("&Toolbar"));
    toolbar->setObjectName(QStringLiteral("c59392"));
    toolbar->setCheckable(true);
    toolbar->setChecked(true);
    connect(toolbar, &QAction::toggled, this, [this](bool on) {
        m_toolbar1->setVisible(on);
        m_toolbar1b->setVisible(on);
    });
    QAction* status = view->addAction(QStringLiteral("&Status Bar"));
    status->setObjectName(QStringLiteral("c59393"));
    status->setCheckable(true);
    status->setChecked(true);
    connect(status, &QAction::toggled, this, [this](bool on) { statusBar()->setVisible(on); });

    QMenu* function = menuBar()->addMenu(QStringLiteral("Functi&on"));
    function->addAction(m_view->ZoomInAction());
    function->addAction(m_view->ZoomOutAction());
    function->addSeparator();
    for (QAction* a : {m_view->DrawAction(), m_view->EditAction(), m_view->MoveAction(), m_view->InsertAction(),
                       m_view->DeleteAction()})
        function->addAction(a);
    QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
    help->addAction(QStringLiteral("Plonder Information"), this, &CMainFrame::OnAbout);
}

// The texts exactly as typed, indexed by field constant. Nothing is parsed or checked here.
FieldTexts CMainFrame::Fields() const
{
    FieldTexts texts;
    for (std::size_t i = 0; i < texts.size(); ++i)
        texts[i] = m_fields[i]->text().toStdString();
    return texts;
}

// Puts the start values into the fields, then selects the first curve name and runs the dialog's
// defined-curve command. The curve lists and drawn points are not touched here, so loading can
// call it after the last row was added.
void CMainFrame::ResetParameterBar()
{
    const FieldTexts start = StartFieldTexts();
    for (std::size_t i = 0; i < start.size(); ++i)
        m_fields[i]->setText(QString::fromStdString(start[i]));
    m_dlg->SelectName(0);
    m_dlg->OnDefinedCurve();
}

// Empties lists and points without asking; a caller that must protect edits calls SaveEditsFirst
// before. The lists are cleared before RefreshLists, which reads them, and NoteSaved comes after
// both lists and points are gone, or the empty diagram would count as edited.
void CMainFrame::NewDiagram()
{
    m_lists.Clear();
    m_dlg->RefreshLists();
    RedrawDiagram();
    ResetDrawnCurve();
    NoteSaved();
    ShowFileInCaption(QString());
}

void CMainFrame::OnFileNew()
{
    if (SaveEditsFirst(true))
        NewDiagram();
}

// The samples are left out on purpose. Merely entering edit mode computes them again, and with
// them in the bytes that could look like an edit.
std::vector<std::uint8_t> CMainFrame::FileForm() const
{
    return WriteTcd(ContentFor(m_view->Curve().Points(), {}, m_lists));
}

// Builds the whole file in memory for each call. Since bytes are compared and no flag is kept, a
// change that is taken back exactly no longer counts as unsaved.
bool CMainFrame::HasUnsavedWork() const { return FileForm() != m_savedForm; }

bool CMainFrame::SaveEditsFirst(bool offerCancel)
{
    if (!HasUnsavedWork())
        return true;
    const auto answer = platform::Prompts().Show(
        "Save Graph Data that you edit?", platform::PromptIcon::Question,
        offerCancel ? platform::PromptButtons::YesNoCancel : platform::PromptButtons::YesNo, kCaption);
    if (answer == platform::PromptAnswer::Yes)
        return OnFileSave();
    // Reached for every answer but Yes. Only a clear No lets the caller go on and drop the work.
    return answer == platform::PromptAnswer::No;
}

// Ignoring the event keeps the window open. File > Exit comes here too, because its action calls
// close().
void CMainFrame::closeEvent(QCloseEvent* event)
{
    if (SaveEditsFirst(true))
        event->accept();
    else
        event->ignore();
}

// Shows the file name without its folder: "/data/a.tcd" puts "a.tcd - " before the window title.
void CMainFrame::ShowFileInCaption(const QString& path)
{
    const QString untitled = QStringLiteral("\uc81c\ubaa9\uc5c6\uc74c");
    setWindowTitle((path.isEmpty() ? untitled : QFileInfo(path).fileName()) + QStringLiteral(" - ") + kWindowTitle);
}

void CMainFrame::ResetDrawnCurve() { m_view->ResetDrawnCurve(); }

// Only schedules a paint of the viewport; several calls before the event loop runs again end in
// one paint.
void CMainFrame::RedrawDiagram() { m_view->viewport()->update(); }

// Panes 1 and 2 are the permanent labels. Any other number writes to the message area, which the
// status tips of the fields use as well, so such a text can be replaced as the mouse passes over a
// field.
void CMainFrame::SetPaneText(int pane, const QString& text)
{
    QLabel* label = pane == 1 ? m_pane1 : pane == 2 ? m_pane2 : nullptr;
    if (label)
        label->setText(text);
    else
        statusBar()->showMessage(text);
}

QString CMainFrame::PaneText(int pane) const
{
    return pane == 1 ? m_pane1->text() : pane == 2 ? m_pane2->text() : statusBar()->currentMessage();
}

// Does nothing before SetReady or while minimized, when the client width says nothing about the
// wanted size. The new size must reach the document before ApplyGraphSize, because the view reads
// it from there; an unchanged size is not applied again.
void CMainFrame::FitDiagramToView(bool invalidate)
{
    if (!m_ready || isMinimized())
        return;
    const GraphSize size = DiagramSizeFor(m_view->ClientWidth());
    if (QSize(size.width, size.height) != m_doc.GraphSize()) {
        m_doc.SetGraphSize(size.width, size.height);
        m_view->ApplyGraphSize();
    }
    if (invalidate)
        RedrawDiagram();
}

// Fits the diagram at once, since the resize events of start-up were ignored.
void CMainFrame::SetReady()
{
    m_ready = true;
    FitDiagramToView();
}

// Size changes are ignored while the window is minimized, so the change of state back to normal
// has to fit the diagram.
void CMainFrame::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange)
        FitDiagramToView(false);
}

void CMainFrame::resizeEvent(QResizeEvent* event)
{
    // the diagram follows the frame; the view's own scroll bars (a zoom) do not change it
    QMainWindow::resizeEvent(event);
    FitDiagramToView(false);
}

// Run before the disk is touched, for saving and loading alike, and gives its own message. Only
// the part after the last dot counts: "a.b.tcd" passes, "a.tcd.bak" does not.
bool CMainFrame::CheckPath(const QString& path)
{
    if (QFileInfo(path).suffix().toUpper() != QLatin1String("TCD")) {
        Say("Wrong expansion(.TCD).", platform::PromptIcon::Warning);
        return false;
    }
    // PATH_MAX includes the closing null byte, so a path of exactly PATH_MAX bytes is already too
    // long. The encoded bytes are counted, not the letters, because one letter can take several
    // bytes.
    if (QFile::encodeName(path).size() >= PATH_MAX) {
        Say("Wrong filename.", platform::PromptIcon::Warning);
        return false;
    }
    return true;
}

// Moves the path to the front of the recent list, which holds ten entries at most. With a, b, c
// stored, opening b gives b, a, c. Empty entries are skipped, and without a profile nothing is
// kept.
void CMainFrame::RememberFile(const QString& path)
{
    if (!m_profile)
        return;
    QStringList files{path};
    for (int i = 1; i <= 10; ++i) {
        const QString f = m_profile->GetString(QStringLiteral("Recent File List"), QStringLiteral("File%1").arg(i));
        if (!f.isEmpty() && f != path && files.size() < 10)
            files << f;
    }
    // Writing starts only after all old entries were read. Writing inside the first loop would
    // overwrite File2 before its old value was taken.
    for (int i = 0; i < files.size(); ++i)
        m_profile->WriteString(QStringLiteral("Recent File List"), QStringLiteral("File%1").arg(i + 1), files[i]);
    m_profile->Sync();
}

// Asks for a name at every save, also when the diagram came from a file. Cancel gives an empty
// path and so false, which makes SaveEditsFirst stop its caller.
bool CMainFrame::OnFileSave()
{
    const QString path = Chooser()(this, true, m_dataFolder);
    return !path.isEmpty() && SaveCurveFileTo(path);
}

bool CMainFrame::SaveCurveFileTo(const QString& path)
{
    if (!CheckPath(path))
        return false;
    // Unlike FileForm, the written file also gets the document's samples.
    const TcdContent content = ContentFor(m_view->Curve().Points(), m_doc.Samples(), m_lists);
    if (const platform::FileError error =
            platform::WriteFileAtomically(QFile::encodeName(path).toStdString(), WriteTcd(content))) {
        Say("Error to create a new document.\n" + error.Text(), platform::PromptIcon::Error);
        return false;
    }
    // Reached only after a successful write. When it fails, the old saved form stays in place and
    // the diagram still counts as unsaved.
    NoteSaved();
    m_view->SetModified(false);
    RememberFile(path);
    ShowFileInCaption(path);
    return true;
}

void CMainFrame::OnFileOpen()
{
    // Yes asks for the save first: when it does not happen (Cancel, a name refused, a failed
    // write) Open stops there and the drawing stays
    if (!SaveEditsFirst(false))
        return;
    // nothing is reset before a file was chosen and read whole
    const QString path = Chooser()(this, false, m_dataFolder);
    if (!path.isEmpty())
        LoadCurveFileFrom(path);
}

bool CMainFrame::LoadCurveFileFrom(const QString& path)
{
    return LoadCurveFileFrom(QFile::encodeName(path).toStdString());
}

bool CMainFrame::LoadCurveFileFrom(const std::string& systemPath) { return LoadCurveFile(systemPath, true); }

// Every step that can fail stands above NewDiagram, so a refused path, a read error or a damaged
// file leaves lists, points and caption alone. A new check belongs there too. It does not ask
// about unsaved work; OnFileOpen does that before it calls.
bool CMainFrame::LoadCurveFile(const std::string& systemPath, bool shown)
{
    // read by its bytes; a name that is not UTF-8 is only shown decoded
    const QString path = QFile::decodeName(QByteArray::fromStdString(systemPath));
    if (!CheckPath(path))
        return false;
    std::vector<std::uint8_t> bytes;
    if (const platform::FileError error = platform::ReadFile(systemPath, kMaxTcdBytes, bytes)) {
        Say("Error to creage a new document.\n" + error.Text(), platform::PromptIcon::Error);
        return false;
    }
    const TcdReadResult read = ReadTcd(bytes);
    if (read.error == TcdReadError::NotTcd) {
        Say("The selected file isn't Orvex VO Zivid File Format.", platform::PromptIcon::Error);
        return false;
    }
    if (read.error == TcdReadError::Damaged) {
        // the print verb reads into a window nobody sees: there is no diagram to speak of
        Say("The selected file is damaged (" + read.reason + ")." + (shown ? "\nThe diagram was not changed." : ""),
            platform::PromptIcon::Error);
        return false;
    }
    NewDiagram();
    // Each row is replayed as if typed: kind, name and fields must be set before AddCurve, which
    // takes its input from them. Its result is not used, so a row that a rule refuses does not
    // stop the rows after it.
    for (CurveKind kind : {CurveKind::Defined, CurveKind::UserIec, CurveKind::UserAnsi}) {
        m_dlg->SetKind(kind);
        for (const TcdCurveRow& row : read.content.Rows(kind)) {
            if (kind == CurveKind::Defined)
                m_dlg->SelectName(FindCurveName(row.name).value_or(0));
            // The present texts go in as the base, and only the fields that belong to this kind
            // are written back; the others keep what they show.
            const FieldTexts fields = FieldsForRow(kind, row, Fields());
            for (int f : FieldsOf(kind))
                m_fields[static_cast<std::size_t>(f)]->setText(
                    QString::fromStdString(fields[static_cast<std::size_t>(f)]));
            m_dlg->AddCurve();
        }
    }
    // The last row's values are still in the toolbar, so the start values are put back.
    ResetParameterBar();
    m_view->LoadPoints(read.content.points, path);
    // Comes after LoadPoints because the saved form includes the points. It is built from what was
    // loaded, not from the bytes read, so a file whose bytes differ from what FileForm builds does
    // not open as already edited.
    NoteSaved();
    RememberFile(path);
    ShowFileInCaption(path);
    RedrawDiagram();
    return true;
}

void CMainFrame::PrintDiagram(QPainter& painter, QPrinter& printer)
{
    const QRect page = printer.pageLayout().paintRectPixels(printer.resolution());
    const double w = page.width(), h = page.height();
    // A window that was never fitted may have no diagram size yet. The fallback also keeps the
    // division below away from zero.
    QSize graph = m_doc.GraphSize();
    if (graph.width() <= 0 || graph.height() <= 0)
        graph = QSize(600, 480);
    // one logical unit is as much taller than wide as the diagram's own mapping makes it
    const double k = double(graph.height()) / graph.width() * (2100.0 / 3000.0);
    // The printed area in logical units: 2100 wide and 4480 high, with 60 units above zero.
    constexpr double kLeft = 0, kRight = 2100, kTop = -60, kBottom = 4420;
    // The smaller scale wins, so the whole area fits. For a 600x480 diagram k is 0.8 * 0.7 = 0.56.
    // On a page of 4200x6000 pixels the width allows 4200 / 2100 = 2 and the height 6000 / (0.56 *
    // 4480), about 2.39, so ux is 2. On the same page turned sideways the height decides, with
    // about 1.67.
    const double ux = std::min(w / (kRight - kLeft), h / (k * (kBottom - kTop)));
    DiagramMapping mapping;
    mapping.scaleX = ux;
    mapping.scaleY = k * ux;
    // Half of the space left over goes to each side, and the start of the logical area is shifted
    // onto that margin. In the example scaleY is 1.12 and the height used 5017.6, so originY is
    // 491.2 + 67.2 = 558.4.
    mapping.originX = (w - (kRight - kLeft) * ux) / 2 - kLeft * ux;
    mapping.originY = (h - (kBottom - kTop) * mapping.scaleY) / 2 - kTop * mapping.scaleY;
    // text sized to the printed layout, so the legend rows (72 units apart) and boxes hold it
    mapping.fontPixels = 45 * mapping.scaleY;
    DiagramScene scene;
    scene.lists = &m_lists;
    scene.points = &m_view->Curve().Points();
    scene.samples = &m_doc.Samples();
    scene.editMode = m_view->InEditMode();
    m_printRenderer.Draw(painter, mapping, LayoutForPrinter(), true, scene);
}

// Made at the first use and then kept, so the chosen settings last as long as the window.
// OnPrintDirect does not use it.
QPrinter& CMainFrame::Printer()
{
    if (!m_printer)
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *m_printer;
}

// Tells the reason for an unwritable PDF before a print starts. An empty target means that no PDF
// was asked for, and there is nothing to try.
bool CMainFrame::PdfTargetWritable()
{
    const QString pdf = platform::ReportPrinter::PdfTarget();
    if (pdf.isEmpty())
        return true;
    // A printer that cannot start its file says only that it failed: the file layer's own try
    // beside the file names it and the reason, and leaves nothing behind.
    platform::AtomicFileWriter probe;
    platform::FileError error = probe.Open(QFile::encodeName(pdf).toStdString());
    probe.Discard();
    if (!error)
        return true;
    // The error comes from opening the probe; naming the operation Write makes the message speak
    // of what the user asked for.
    error.operation = platform::FileOperation::Write;
    Say(error.Text(), platform::PromptIcon::Error);
    return false;
}

void CMainFrame::OnPrint()
{
    if (!PdfTargetWritable())
        return;
    const auto outcome =
        platform::ReportPrinter::Print(this, Printer(), QStringLiteral("Plonder"),
                                       [this](QPainter& p, QPrinter& printer) { PrintDiagram(p, printer); });
    // Only Failed gets a message, so a print that ended in another way, such as a cancelled
    // dialog, stays silent.
    if (outcome == platform::ReportPrinter::Outcome::Failed)
        Say("Fail to Get Print DC.", platform::PromptIcon::Error);
}

bool CMainFrame::OnPrintDirect()
{
    if (!PdfTargetWritable())
        return false;
    const auto outcome = platform::ReportPrinter::PrintDirect(
        QStringLiteral("Plonder"), [this](QPainter& p, QPrinter& printer) { PrintDiagram(p, printer); });
    if (outcome == platform::ReportPrinter::Outcome::Failed)
        Say("Fail to Get Print DC.", platform::PromptIcon::Error);
    // Stricter than the message above: any outcome but Printed gives false.
    return outcome == platform::ReportPrinter::Outcome::Printed;
}

// Printing is tried only when the file was read. The reading fills this window's lists and points,
// which PrintDiagram draws from, and enters the file in the recent list as Open does.
bool CMainFrame::PrintCurveFile(const std::string& path) { return LoadCurveFile(path, false) && OnPrintDirect(); }

void CMainFrame::OnPrintPreview()
{
    platform::ReportPrinter::Preview(this, Printer(),
                                     [this](QPainter& painter, QPrinter& printer) { PrintDiagram(painter, printer); });
}

void CMainFrame::OnPrintConfig()
{
    // The dialog stores an accepted choice in the printer itself, so the result of exec needs no
    // handling.
    QPageSetupDialog dialog(&Printer(), this);
    dialog.exec();
}

void CMainFrame::OnAbout()
{
    CAboutDlg dialog(this);
    dialog.exec();
}

} // namespace plonder
