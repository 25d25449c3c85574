/*
 * Reads up to four blocks of board memory and saves them as a table in a text file, with one form
 * for each of two board kinds. File Save turns the fields into a request, checks it, opens the
 * output, runs the read as a board job and writes the table once the job is done. A local event
 * loop keeps the dialog alive meanwhile, and m_reading turns a close into a cancel. Texts from the
 * job reach the widgets through queued calls. Addresses, length and file name come from the
 * profile and go back to it when the dialog is closed through reject.
 */
#include "vimbrel/monitor/widgets/CMemDataSaveDlg.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QEventLoop>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMetaObject>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>
#include <memory>

#include "core/FileIo.h"
#include "core/PromptService.h"
#include "qt/Profile.h"
#include "vimbrel/shell/widgets/BoardJobRunner.h"
#include "vimbrel/shell/widgets/CMainFrame.h"
#include "vimbrel/shell/widgets/CProgressDlg.h"
#include "vimbrel/shell/widgets/UpperCaseEdit.h"

using vimbrel::monitor::MemoryBoard;

namespace {

const QString kSection = QStringLiteral("Graph");

// The form's own words, then the file and the system's reason on a line of their own.
void ShowCannotCreate(const platform::FileError& error)
{
    platform::Prompts().Show("Can't create a file\n" + error.Text(), platform::PromptIcon::Error);
}

// The object names of one form's widgets. The arrays run by data row, and spaces has three names
// in each row, one for each memory type button.
struct Ids {
    std::array<const char*, 4> enabled, types, starts;
    std::array<std::array<const char*, 3>, 4> spaces;
    const char *length, *status, *file, *browse, *save, *open;
};

// The spaces stay null here, as this form has no memory type buttons; the constructor reads them
// only for the other form.
const Ids kC3xIds{{"c1116", "c1117", "c1121", "c1125"},
                  {"c1107", "c1118", "c1122", "c1126"},
                  {"c1108", "c1119", "c1123", "c1127"},
                  {},
                  "c1109",
                  "c1129",
                  "c1196",
                  "c1195",
                  "c1192",
                  "c1198"};
const Ids kC240Ids{{"c1131", "c1133", "c1140", "c1147"},
                   {"c1110", "c1134", "c1141", "c1149"},
                   {"c1111", "c1135", "c1142", "c1150"},
                   {{{"c1112", "c1113", "c1114"},
                     {"c1137", "c1138", "c1139"},
                     {"c1144", "c1145", "c1146"},
                     {"c1065", "c1066", "c1152"}}},
                   "c1132",
                   "c1154",
                   "c1193",
                   "c1194",
                   "c1191",
                   "c1197"};

} // namespace

// Starts hidden and idle; the timer runs only between Play and the last frame or Close.
ClipAnimation::ClipAnimation(QWidget* parent) : QWidget(parent), m_timer(new QTimer(this))
{
    setFixedSize(260, 40);
    m_timer->setInterval(100);
    connect(m_timer, &QTimer::timeout, this, [this] {
        // Played once: it stops on its last frame.
        if (++m_frame >= kFrames - 1)
            m_timer->stop();
        update();
    });
    hide();
}

// Each call begins again at the left, even in the middle of a run: the frame goes back to 0 and
// start() restarts a running timer.
void ClipAnimation::Play()
{
    m_frame = 0;
    show();
    m_timer->start();
    update();
}

void ClipAnimation::Close()
{
    m_timer->stop();
    hide();
}

void ClipAnimation::paintEvent(QPaintEvent*)
{
    // A word on its way from the board (left) to the file (right).
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor ink = palette().color(QPalette::WindowText);
    painter.setPen(ink);
    painter.setBrush(QColor(60, 110, 60));
    painter.drawRect(QRectF(4.5, 6.5, 40, 27));
    for (int pin = 0; pin < 5; ++pin) {
        painter.drawLine(QPointF(9.5 + 8 * pin, 2.5), QPointF(9.5 + 8 * pin, 6.5));
        painter.drawLine(QPointF(9.5 + 8 * pin, 33.5), QPointF(9.5 + 8 * pin, 37.5));
    }
    painter.setBrush(Qt::white);
    painter.drawRect(QRectF(215.5, 3.5, 36, 33));
    for (int line = 0; line < 4; ++line)
        painter.drawLine(QPointF(220.5, 10.5 + 6 * line), QPointF(246.5, 10.5 + 6 * line));
    // The word's left edge goes from 50 at frame 0 to 194 at the last frame. With its width of 14
    // it then ends at 208, just short of the file drawn at 215.5.
    const double x = 50 + (208.0 - 50 - 14) * m_frame / (kFrames - 1);
    painter.setBrush(QColor(200, 140, 20));
    painter.drawRect(QRectF(x + 0.5, 13.5, 14, 13));
}

CMemDataSaveDlg::CMemDataSaveDlg(MemoryBoard board, CMainFrame& frame, platform::Profile& profile,
                                 ReaderFactory readers, std::function<void(const QString&)> openDocument,
                                 QWidget* parent)
    : QDialog(parent), m_board(board), m_frame(frame), m_profile(profile), m_readers(std::move(readers)),
      m_openDocument(std::move(openDocument))
{
    // The board kind is fixed for the dialog's life; it selects the names, the labels, the profile
    // keys and whether there are memory type buttons.
    const bool c3x = board == MemoryBoard::C3x;
    const Ids& ids = c3x ? kC3xIds : kC240Ids;
    setObjectName(c3x ? QStringLiteral("d181") : QStringLiteral("d180"));
    setWindowTitle(c3x ? QStringLiteral("TMS320C31/32 Memory Data Save")
                       : QStringLiteral("TMS320C240 Memory Data Save"));

    auto* grid = new QGridLayout;
    static const char* const kC3xBoxes[] = {"Data1", "Data2", "Data3", "Data4"};
    static const char* const kC240Boxes[] = {"Data1:", "Data2:", "Data3", "Data4"};
    const int defaults[4] = {0, 1000, 2000, 3000};
    for (int n = 0; n < 4; ++n) {
        const auto k = static_cast<std::size_t>(n);
        m_enabled[k] = new QCheckBox(QString::fromLatin1(c3x ? kC3xBoxes[n] : kC240Boxes[n]), this);
        m_enabled[k]->setObjectName(QString::fromLatin1(ids.enabled[k]));
        // Only the first row starts ticked. The ticks, types and memory types are not kept in the
        // profile, so each opening begins with these choices.
        m_enabled[k]->setChecked(n == 0);
        // The C240 form has its texts left of the boxes.
        if (!c3x)
            m_enabled[k]->setLayoutDirection(Qt::RightToLeft);
        m_types[k] = new QComboBox(this);
        m_types[k]->setObjectName(QString::fromLatin1(ids.types[k]));
        for (const std::string& entry : vimbrel::monitor::TypeEntries(board))
            m_types[k]->addItem(QString::fromStdString(entry));
        m_types[k]->setCurrentIndex(0);
        m_starts[k] = UpperCaseEdit(QString::fromLatin1(ids.starts[k]), this);
        // Wide enough for an address typed in full.
        m_starts[k]->setMinimumWidth(m_starts[k]->fontMetrics().horizontalAdvance(QStringLiteral("0X809800")) + 16);
        grid->addWidget(m_enabled[k], n, 0);
        grid->addWidget(new QLabel(c3x ? QStringLiteral("Data Type :") : QStringLiteral("Data Type:"), this), n, 1);
        grid->addWidget(m_types[k], n, 2);
        grid->addWidget(new QLabel(c3x ? QStringLiteral("Start Address :") : QStringLiteral("Start Address"), this), n,
                        3);
        grid->addWidget(m_starts[k], n, 4);
        // A row without a button group is read as memory type 0 in Request.
        if (!c3x) {
            m_spaces[k] = new QButtonGroup(this);
            auto* row = new QHBoxLayout;
            row->addWidget(new QLabel(QStringLiteral("Memory Type"), this));
            static const char* const kSpaces[] = {"PS", "DS", "IS"};
            for (int s = 0; s < 3; ++s) {
                auto* radio = new QRadioButton(QString::fromLatin1(kSpaces[s]), this);
                radio->setObjectName(QString::fromLatin1(ids.spaces[k][static_cast<std::size_t>(s)]));
                radio->setChecked(s == 1);
                // The button's id is its place in kSpaces, so checkedId() gives 0 for PS, 1 for DS
                // and 2 for IS; DS is the one ticked at the start.
                m_spaces[k]->addButton(radio, s);
                row->addWidget(radio);
            }
            grid->addLayout(row, n, 5);
        }
        // The text is set before textChanged is connected, so that a stored address cannot raise a
        // warning while the dialog is being built. Stored numbers are shown in decimal.
        m_starts[k]->setText(
            QString::number(m_profile.GetInt(kSection, Key(("Address" + std::to_string(n + 1)).c_str()), defaults[n])));
        // The range check counts the address fields from 1 to 4 and takes 0 for the length.
        const int field = n + 1;
        connect(m_starts[k], &QLineEdit::textChanged, this, [this, field, k] { Warn(field, m_starts[k]); });
    }
    m_length = UpperCaseEdit(QString::fromLatin1(ids.length), this);
    m_length->setMinimumWidth(m_length->fontMetrics().horizontalAdvance(QStringLiteral("0XFFFFFF")) + 16);
    m_length->setText(QString::number(m_profile.GetInt(kSection, Key("Length1"), 500)));
    connect(m_length, &QLineEdit::textChanged, this, [this] { Warn(0, m_length); });
    m_status = new QLabel(this);
    m_status->setObjectName(QString::fromLatin1(ids.status));
    // Room for the longest status text, so that the row does not jump while blocks are read.
    m_status->setMinimumWidth(m_status->fontMetrics().horizontalAdvance(QStringLiteral("Data4 is loading.......")) + 8);
    m_clip = new ClipAnimation(this);
    m_clip->setObjectName(c3x ? QStringLiteral("c1130") : QStringLiteral("c1153"));
    m_file = new QLineEdit(m_profile.GetString(kSection, Key("File_Name"), QStringLiteral("Noname.txt")), this);
    m_file->setObjectName(QString::fromLatin1(ids.file));
    // The filter waits for the field to lose the focus, which is when a name without an extension
    // gets one.
    m_file->installEventFilter(this);

    auto* browse = new QPushButton(QStringLiteral("...."), this);
    browse->setObjectName(QString::fromLatin1(ids.browse));
    auto* save = new QPushButton(QStringLiteral("File Save"), this);
    save->setObjectName(QString::fromLatin1(ids.save));
    auto* open = new QPushButton(QStringLiteral("File Open"), this);
    open->setObjectName(QString::fromLatin1(ids.open));
    auto* exit = new QPushButton(c3x ? QStringLiteral("Exit") : QStringLiteral("Cancel"), this);
    exit->setObjectName(QStringLiteral("c2"));
    // Reading the board is no default action of Enter.
    for (QPushButton* button : {browse, save, open, exit})
        button->setAutoDefault(false);
    connect(browse, &QPushButton::clicked, this, &CMemDataSaveDlg::OnBrowseFile);
    connect(save, &QPushButton::clicked, this, &CMemDataSaveDlg::OnFileSave);
    connect(open, &QPushButton::clicked, this, &CMemDataSaveDlg::OnFileOpen);
    connect(exit, &QPushButton::clicked, this, &CMemDataSaveDlg::reject);

    auto* lengthRow = new QHBoxLayout;
    lengthRow->addWidget(new QLabel(c3x ? QStringLiteral("Data Length ") : QStringLiteral("Data Length"), this));
    lengthRow->addWidget(m_length);
    lengthRow->addWidget(m_status, 1);
    // The clip's place stays when it is hidden.
    QSizePolicy keep = m_clip->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    m_clip->setSizePolicy(keep);
    lengthRow->addWidget(m_clip);
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(m_file, 1);
    fileRow->addWidget(browse);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(save);
    buttons->addWidget(open);
    buttons->addWidget(exit);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(lengthRow);
    layout->addWidget(new QLabel(QStringLiteral("File Name:"), this));
    layout->addLayout(fileRow);
    layout->addLayout(buttons);
}

// The board's mark goes after most stems but before the file name: for the C3x board "Address1"
// becomes "Address1_3X" and "File_Name" becomes "3X_File_Name". Both boards share one section, so
// the marks keep their values apart, and a change to a key loses what users have stored under it.
QString CMemDataSaveDlg::Key(const char* stem) const
{
    const QString suffix = m_board == MemoryBoard::C3x ? QStringLiteral("_3X") : QStringLiteral("_24X");
    if (QLatin1String(stem) == QLatin1String("File_Name"))
        return (m_board == MemoryBoard::C3x ? QStringLiteral("3X") : QStringLiteral("24X")) +
               QStringLiteral("_File_Name");
    return QString::fromLatin1(stem) + suffix;
}

QString CMemDataSaveDlg::FileName() const { return m_file->text(); }

// Runs at each change of a field's text, so it only informs and leaves the text as it is; Request
// makes the same range check on the addresses again and refuses there.
void CMemDataSaveDlg::Warn(int field, QLineEdit* edit)
{
    // A text that is no number yet is being typed; File Save tells what it takes.
    const std::optional<std::uint32_t> value = vimbrel::monitor::ParseAddressText(edit->text().toStdString());
    const std::string warning = value ? vimbrel::monitor::RangeWarning(m_board, field, *value) : std::string();
    if (!warning.empty())
        platform::Prompts().Show(warning);
}

bool CMemDataSaveDlg::eventFilter(QObject* watched, QEvent* event)
{
    // The event still goes on to the base class and then to the field, which has to handle the
    // loss of focus itself.
    if (watched == m_file && event->type() == QEvent::FocusOut)
        CompleteFileName();
    return QDialog::eventFilter(watched, event);
}

void CMemDataSaveDlg::CompleteFileName()
{
    if (!m_file->text().contains(QLatin1Char('.')))
        m_file->setText(m_file->text() + QStringLiteral(".txt"));
}

void CMemDataSaveDlg::OnBrowseFile()
{
    QString path =
        QFileDialog::getSaveFileName(this, QString(), QString(), QStringLiteral("*.TXT (*.txt *.TXT);;*.* (*)"));
    // The path is empty when the file dialog was cancelled; the name in the field then stays.
    if (path.isEmpty())
        return;
    if (!path.contains(QLatin1Char('.')))
        path += QStringLiteral(".txt");
    m_file->setText(path);
}

// Builds the request from the fields without changing them. Without a result, refusal holds the
// text to show. Only ticked rows can refuse: an unticked row with an unreadable address goes in
// with start 0.
std::optional<vimbrel::monitor::MemoryReadRequest> CMemDataSaveDlg::Request(std::string& refusal) const
{
    vimbrel::monitor::MemoryReadRequest request;
    request.board = m_board;
    for (std::size_t k = 0; k < 4; ++k) {
        request.enabled[k] = m_enabled[k]->isChecked();
        const std::optional<std::uint32_t> start =
            vimbrel::monitor::ParseAddressText(m_starts[k]->text().toStdString());
        if (request.enabled[k]) {
            if (!start) {
                refusal = vimbrel::monitor::kAddressTextRule;
                return std::nullopt;
            }
            // The words past the board's addresses are not there to read.
            refusal = vimbrel::monitor::RangeWarning(m_board, static_cast<int>(k) + 1, *start);
            if (!refusal.empty())
                return std::nullopt;
        }
        request.start[k] = static_cast<std::int32_t>(start.value_or(0));
        // An entry typed over (no entry selected) has no type.
        const QString entry = m_types[k]->currentIndex() < 0 ||
                                      m_types[k]->currentText() != m_types[k]->itemText(m_types[k]->currentIndex())
                                  ? QString()
                                  : m_types[k]->currentText();
        request.typeCode[k] = vimbrel::monitor::TypeCodeOf(m_board, entry.toStdString());
        // checkedId() is -1 when no button is ticked; std::max turns that into 0, so that no
        // negative memory type gets into the request.
        request.space[k] = m_spaces[k] ? std::max(0, m_spaces[k]->checkedId()) : 0;
    }
    const std::optional<std::uint32_t> length = vimbrel::monitor::ParseAddressText(m_length->text().toStdString());
    const bool any = std::find(request.enabled.begin(), request.enabled.end(), true) != request.enabled.end();
    // The length matters only when there is a block to read; with no row ticked an unreadable
    // length becomes 0 and the request still stands.
    if (any && !length) {
        refusal = vimbrel::monitor::kAddressTextRule;
        return std::nullopt;
    }
    request.length = length.value_or(0);
    return request;
}

// The order of the steps protects both the board and an older file: pod and power come first, then
// the busy check, the fields, the request as a whole and the output file, and only then the read.
// Each step that fails returns before the next one begins.
void CMemDataSaveDlg::OnFileSave()
{
    // A click on the button need not take the focus from the name field, so the name is completed
    // here as well as on leaving the field.
    CompleteFileName();
    if (!m_frame.IsPodPresent()) {
        platform::Prompts().Show("NO POD!!!", platform::PromptIcon::Error);
        return;
    }
    if (!m_frame.IsPowerOn()) {
        platform::Prompts().Show("NO POWER!!!", platform::PromptIcon::Error);
        return;
    }
    // Another job has the board; this save gives up without a message and changes nothing.
    if (m_frame.IsBoardBusy())
        return;
    std::string refusal;
    const std::optional<vimbrel::monitor::MemoryReadRequest> asked = Request(refusal);
    if (!asked) {
        platform::Prompts().Show(refusal);
        return;
    }
    const vimbrel::monitor::MemoryReadRequest& request = *asked;
    const std::string path = m_file->text().toStdString();
    // The whole request is checked before the file or the board is touched: a length of 0 or
    // one that runs a block past the board's last address leaves an older file as it was.
    if (const std::string invalid = vimbrel::monitor::RequestRefusal(request); !invalid.empty()) {
        platform::Prompts().Show(invalid, platform::PromptIcon::Error);
        return;
    }
    const bool any = std::find(request.enabled.begin(), request.enabled.end(), true) != request.enabled.end();
    // No block enabled: the table is empty, and so is the file saved.
    if (!any) {
        if (const platform::FileError error = platform::WriteFileAtomically(path, {}))
            ShowCannotCreate(error);
        return;
    }
    // The board is read only when its data has somewhere to go: the file is begun first, and
    // replaces the old one only once the table is in it.
    platform::AtomicFileWriter file;
    if (const platform::FileError error = file.Open(path)) {
        ShowCannotCreate(error);
        return;
    }

    // The job takes copies of the request, the reader factory and this shared pointer, so it
    // refers to nothing on this function's stack. The result is read here only after the job has
    // finished.
    auto result = std::make_shared<vimbrel::monitor::MemoryReadResult>();
    QPointer<CMemDataSaveDlg> self(this);
    const ReaderFactory readers = m_readers;
    QEventLoop wait;
    // Connected before the job starts, so that there is no moment at which its end could go
    // unheard and leave the loop waiting.
    const auto finished = connect(&m_frame.Board(), &BoardJobRunner::jobFinished, &wait, &QEventLoop::quit);
    // While the board is read the status text and the animation tell which block; the
    // progress window is for the lines written afterwards.
    const bool started = m_frame.Board().Start([request, readers, result, self](vimbrel::BoardJobContext& context) {
        // The reader is made inside the job, as it needs the context that exists only there.
        const vimbrel::monitor::WordReader read = readers(context);
        *result = vimbrel::monitor::ReadMemoryBlocks(
            request, read, [&context](std::int64_t, std::int64_t) { return !context.Cancelled(); },
            [&request, self](int block) {
                // Blocks are numbered from 1 here and the arrays from 0, so block 1 takes its type
                // from typeCode[0].
                const QString text = QString::fromStdString(vimbrel::monitor::LoadingText(
                    request.board, block, request.enabled, request.typeCode[static_cast<std::size_t>(block - 1)]));
                // A queued call runs in the dialog's own thread, the only one that may touch its
                // widgets. The dialog is tested again when the call runs, since it may have gone
                // after the call was posted.
                QMetaObject::invokeMethod(
                    self.data(),
                    [self, text] {
                        if (!self)
                            return;
                        self->m_status->setText(text);
                        self->m_clip->Play();
                    },
                    Qt::QueuedConnection);
            });
    });
    if (started) {
        // Set around the loop alone: the window still takes clicks and keys while the loop runs,
        // and reject looks at this flag to cancel the job instead of closing.
        m_reading = true;
        wait.exec();
        m_reading = false;
    }
    disconnect(finished);
    // The last block's texts may still be on their way.
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
    m_clip->Close();
    m_status->clear();
    // A read that never began or was cancelled leaves before Commit, so no partial table takes the
    // place of the old file.
    if (!started || result->cancelled)
        return;
    CProgressDlg progress;
    // The bar counts table lines, and the table has one line for each word of length, however many
    // blocks are ticked.
    progress.SetRange(0, static_cast<int>(request.length));
    progress.show();
    // The lines go to the file as they are made; the old file is replaced once all are there.
    platform::FileError error =
        vimbrel::monitor::WriteMemoryTable(file, m_board, result->columns, request.length,
                                           [&progress](std::int64_t line) { progress.SetPos(static_cast<int>(line)); });
    // Only a table written without an error is committed; an error from either step ends in the
    // same message below.
    if (!error)
        error = file.Commit();
    progress.hide();
    if (error) {
        ShowCannotCreate(error);
        return;
    }
    // Failed reads do not stop the save. The count is told after the file is in place, so that the
    // user knows some of its values are not from memory.
    if (result->failedReads > 0)
        platform::Prompts().Show(std::to_string(result->failedReads) + " reads failed; they are saved as 0xFFFF.",
                                 platform::PromptIcon::Warning);
}

void CMemDataSaveDlg::OnFileOpen()
{
    // The callback is optional, and calling an empty std::function would throw.
    if (m_openDocument)
        m_openDocument(m_file->text());
    QDialog::reject();
}

// During a read the first call only asks the job to stop and the dialog stays open; OnFileSave
// then returns from its loop. A later call, with no read under way, stores the fields and closes.
void CMemDataSaveDlg::reject()
{
    // Escape, the close box or the cancel button while the board is read stop the read.
    if (m_reading) {
        m_frame.Board().Cancel();
        return;
    }
    // A field that holds no number, or one a save refuses, keeps what the profile had: the next
    // opening offers only what a save takes.
    const auto keep = [this](const char* key, const QLineEdit* edit, std::int64_t lowest, std::int64_t highest) {
        const auto value = vimbrel::monitor::ParseAddressText(edit->text().toStdString());
        if (value && *value >= lowest && *value <= highest)
            m_profile.WriteInt(kSection, Key(key), static_cast<int>(*value));
    };
    // On the C240 form 0x10000 is one past the last address, so it is not stored and the earlier
    // value stays in the profile.
    const std::int64_t lastAddress = m_board == MemoryBoard::C3x ? 0xFFFFFF : 0xFFFF;
    // The joined key is a temporary that lives until the call ends; keep uses the pointer only
    // during the call and must not hold on to it.
    for (int n = 0; n < 4; ++n)
        keep(("Address" + std::to_string(n + 1)).c_str(), m_starts[static_cast<std::size_t>(n)], 0, lastAddress);
    // The lowest length is 1, as an empty block is nothing to offer at the next opening.
    keep("Length1", m_length, 1, vimbrel::monitor::MaxLength(m_board));
    // The name is stored as typed, without a check; whether it can be created shows only when a
    // file is saved.
    m_profile.WriteString(kSection, Key("File_Name"), m_file->text());
    QDialog::reject();
}
