/*
 * Lets the user edit a list of outside programs, with the fields below the list showing the
 * selected line. The data lives in m_tools; the list is refilled from it after a change, and
 * m_current names the line that each commit writes to. Fields are committed when they lose focus,
 * through eventFilter, so keys and buttons only need to move the focus. exec() loads the data
 * before it shows the dialog, and reject() commits the last open edit and stores the pickers'
 * starting folder and extension.
 */
#include "vimbrel/shell/widgets/CUserToolsDlg.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

using vimbrel::kConfigurationSection;

namespace {

// A click gives the button the focus, so the field being left commits before the clicked handler
// runs. Tab passes over these buttons, and without auto-default Enter never presses one. The id
// ends up in the object name: 1022 gives "c1022".
QPushButton* Button(QWidget* parent, int id, const QString& text)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QStringLiteral("c%1").arg(id));
    button->setAutoDefault(false);
    button->setFocusPolicy(Qt::ClickFocus);
    return button;
}

} // namespace

CUserToolsDlg::CUserToolsDlg(vimbrel::SettingsStore& store, QWidget* parent)
    : QDialog(parent), m_store(store), m_tools(store)
{
    setObjectName(QStringLiteral("d163"));
    setWindowTitle(QStringLiteral("사용자 메뉴 등록"));
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("c1089"));
    // A child of the viewport, so the rectangle from visualItemRect can be used for its position
    // as it is.
    m_nameEdit = new QLineEdit(m_list->viewport());
    m_nameEdit->setObjectName(QStringLiteral("c1091"));
    m_nameEdit->hide();
    m_command = new QLineEdit(this);
    m_command->setObjectName(QStringLiteral("c1087"));
    m_arguments = new QLineEdit(this);
    m_arguments->setObjectName(QStringLiteral("c1086"));
    m_directory = new QLineEdit(this);
    m_directory->setObjectName(QStringLiteral("c1088"));
    m_closeConsole = new QCheckBox(QStringLiteral("Close DOS program when finished"), this);
    m_closeConsole->setObjectName(QStringLiteral("c1219"));

    // the four buttons show only the pictures the icon rules give them
    QPushButton* add = Button(this, 1022, {});
    QPushButton* remove = Button(this, 1020, {});
    QPushButton* up = Button(this, 1011, {});
    QPushButton* down = Button(this, 1012, {});
    add->setToolTip(QStringLiteral("New"));
    remove->setToolTip(QStringLiteral("Delete"));
    up->setToolTip(QStringLiteral("Move up"));
    down->setToolTip(QStringLiteral("Move down"));
    QPushButton* pickCommand = Button(this, 1082, QStringLiteral("..."));
    QPushButton* pickDirectory = Button(this, 1009, QStringLiteral("..."));
    // The only closing button carries the cancel id: nothing closes with OK.
    QPushButton* close = Button(this, 2, QStringLiteral("Ok"));

    auto* header = new QHBoxLayout;
    auto* title = new QLabel(QStringLiteral("메뉴 항목"), this);
    title->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    header->addWidget(title, 1);
    for (QPushButton* button : {add, remove, up, down})
        header->addWidget(button);
    auto* fields = new QGridLayout;
    fields->addWidget(new QLabel(QStringLiteral("명령(실행화일)"), this), 0, 0);
    fields->addWidget(m_command, 0, 1);
    fields->addWidget(pickCommand, 0, 2);
    fields->addWidget(new QLabel(QStringLiteral("인                  수"), this), 1, 0);
    fields->addWidget(m_arguments, 1, 1);
    fields->addWidget(new QLabel(QStringLiteral("작업  디렉토리"), this), 2, 0);
    fields->addWidget(m_directory, 2, 1);
    fields->addWidget(pickDirectory, 2, 2);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_closeConsole);
    bottom->addStretch();
    bottom->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(header);
    layout->addWidget(m_list);
    layout->addLayout(fields);
    layout->addLayout(bottom);
    // Enter follows this order too: from the name editor it lands on the list, then on the
    // command.
    setTabOrder(m_nameEdit, m_list);
    setTabOrder(m_list, m_command);
    setTabOrder(m_command, m_arguments);
    setTabOrder(m_arguments, m_directory);
    setTabOrder(m_directory, m_closeConsole);

    connect(close, &QPushButton::clicked, this, &CUserToolsDlg::reject);
    connect(add, &QPushButton::clicked, this, &CUserToolsDlg::OnNew);
    connect(remove, &QPushButton::clicked, this, &CUserToolsDlg::OnDelete);
    connect(up, &QPushButton::clicked, this, [this] { OnMove(-1); });
    connect(down, &QPushButton::clicked, this, [this] { OnMove(1); });
    connect(pickCommand, &QPushButton::clicked, this, &CUserToolsDlg::OnPickCommand);
    connect(pickDirectory, &QPushButton::clicked, this, &CUserToolsDlg::OnPickDirectory);
    // Row -1 means that no line is current; it is ignored so that m_current keeps the last real
    // line.
    connect(m_list, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0) {
            m_current = row;
            LoadCurrentTool();
        }
    });
    // The list and its viewport are both watched, as keys go to the list and mouse events to the
    // viewport.
    for (QWidget* watched :
         {static_cast<QWidget*>(m_nameEdit), static_cast<QWidget*>(m_command), static_cast<QWidget*>(m_arguments),
          static_cast<QWidget*>(m_directory), static_cast<QWidget*>(m_list), m_list->viewport()})
        watched->installEventFilter(this);

    pickFile = [this](const QString& folder, const QStringList& filters) {
        return QFileDialog::getOpenFileName(this, QString(), folder, filters.join(QStringLiteral(";;")), nullptr,
                                            QFileDialog::ReadOnly);
    };
    pickFolder = [this](const QString& folder) { return QFileDialog::getExistingDirectory(this, QString(), folder); };
}

// Loading here rather than in the constructor gives each run fresh data and lets the caller set
// m_bCloseConsole after construction.
int CUserToolsDlg::exec()
{
    OnInitDialog();
    return QDialog::exec();
}

void CUserToolsDlg::OnInitDialog()
{
    m_initDirectory = m_store.GetString(kConfigurationSection, "InitDirectory", "C:\\");
    m_initExt = m_store.GetString(kConfigurationSection, "InitExt", "EXE");
    m_tools.Load();
    Refill();
    m_current = m_list->count() - 1;
    m_closeConsole->setChecked(m_bCloseConsole != 0);
    SelectLine(m_current);
    m_nameEdit->hide();
}

void CUserToolsDlg::Refill()
{
    // With signals held, emptying and refilling the list cannot move m_current or reload the
    // fields. The caller has to set the row again afterwards.
    const QSignalBlocker block(m_list);
    m_list->clear();
    for (const std::string& line : m_tools.Lines())
        m_list->addItem(QString::fromStdString(line));
}

void CUserToolsDlg::SelectLine(int line)
{
    // The row signal comes only when the row changes, so m_current and the fields are also set by
    // hand. After a refill or a move the same row number can stand for other data.
    m_list->setCurrentRow(line);
    m_current = line;
    LoadCurrentTool();
}

void CUserToolsDlg::LoadCurrentTool()
{
    const vimbrel::UserTool tool = m_tools.Tool(m_current);
    m_command->setText(QString::fromStdString(tool.command));
    m_arguments->setText(QString::fromStdString(tool.arguments));
    m_directory->setText(QString::fromStdString(tool.directory));
}

void CUserToolsDlg::BeginNameEdit()
{
    // item() gives null for a line outside the list, and then no editor opens.
    QListWidgetItem* item = m_list->item(m_current);
    if (!item)
        return;
    const QRect line = m_list->visualItemRect(item);
    // The editor is a little taller than its line: a line at top 36 and 18 high gets an editor at
    // top 34 and 22 high.
    m_nameEdit->setGeometry(line.left(), line.top() - 2, m_list->viewport()->width(), line.height() + 4);
    m_nameEdit->setText(item->text());
    m_nameEdit->show();
    m_nameEdit->setFocus();
    // Removes the highlight only; the current row stays, so OnDelete and OnMove still find their
    // line.
    m_list->clearSelection();
}

void CUserToolsDlg::CommitNameEdit()
{
    // A hidden editor still holds its old text, and a late loss of focus must not write that onto
    // the current line.
    if (!m_nameEdit->isVisible())
        return;
    if (m_tools.CommitName(m_current, m_nameEdit->text().toStdString()))
        Refill();
    m_nameEdit->hide();
    // Runs even when the name was not taken, to bring back the highlight that BeginNameEdit
    // removed.
    SelectLine(m_current);
}

void CUserToolsDlg::CommitCommand()
{
    if (m_tools.CommitCommand(m_current, m_command->text().toStdString()).empty())
        return;
    Refill();
    // The row handler would reload the fields from m_tools. OnPickCommand has by then filled in a
    // directory that is not committed yet, and a reload would overwrite it.
    const QSignalBlocker block(m_list);
    m_list->setCurrentRow(m_current);
}

void CUserToolsDlg::OnNew()
{
    // A new entry is typed on the last line, whichever line was current.
    SelectLine(m_list->count() - 1);
    BeginNameEdit();
}

void CUserToolsDlg::OnDelete()
{
    // m_current steps in when the list itself has no current row.
    const int line = m_list->currentRow() >= 0 ? m_list->currentRow() : m_current;
    if (!m_tools.Delete(line))
        return;
    Refill();
    SelectLine(std::min(line, m_list->count() - 1));
}

void CUserToolsDlg::OnMove(int step)
{
    const int line = m_list->currentRow() >= 0 ? m_list->currentRow() : m_current;
    if (!m_tools.Swap(line, line + step))
        return;
    Refill();
    SelectLine(line + step);
}

void CUserToolsDlg::OnPickCommand()
{
    const QString path = pickFile(QString::fromStdString(m_initDirectory), [this] {
        QStringList filters;
        for (const std::string& filter : vimbrel::ToolFileFilters(m_initExt))
            filters << QString::fromStdString(filter);
        return filters;
    }());
    if (path.isEmpty())
        return;
    const QFileInfo info(path);
    const QString folder = info.absolutePath() + QLatin1Char('/');
    // The chosen file sets the start of the next pick: C:/tools/run.exe gives the extension "exe"
    // and the folder "C:/tools/".
    m_initExt = info.suffix().toStdString();
    m_initDirectory = folder.toStdString();
    m_command->setText(path);
    m_directory->setText(folder);
    // Setting text from code causes no loss of focus, so both fields are committed by hand here.
    CommitCommand();
    m_tools.CommitDirectory(m_current, m_directory->text().toStdString());
}

void CUserToolsDlg::OnPickDirectory()
{
    const QString chosen = pickFolder(QString::fromStdString(m_initDirectory));
    if (chosen.isEmpty())
        return;
    // A root such as "C:/" already ends in a slash, while "C:/tools" gets one added.
    const QString folder = chosen.endsWith(QLatin1Char('/')) ? chosen : chosen + QLatin1Char('/');
    m_initDirectory = folder.toStdString();
    m_directory->setText(folder);
    m_tools.CommitDirectory(m_current, folder.toStdString());
}

void CUserToolsDlg::keyPressEvent(QKeyEvent* event)
{
    // Enter moves on like Tab (committing the edit it leaves) and never closes the dialog.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        focusNextChild();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool CUserToolsDlg::eventFilter(QObject* watched, QEvent* event)
{
    // A click on another line moves the focus before it moves the row, so m_current still names
    // the line whose text is stored.
    if (event->type() == QEvent::FocusOut) {
        if (watched == m_nameEdit)
            CommitNameEdit();
        else if (watched == m_command)
            CommitCommand();
        else if (watched == m_arguments)
            m_tools.CommitArguments(m_current, m_arguments->text().toStdString());
        else if (watched == m_directory)
            m_tools.CommitDirectory(m_current, m_directory->text().toStdString());
    } else if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            focusNextChild();
            // Swallowed here, or the key would go on to keyPressEvent and move the focus a second
            // time.
            return true;
        }
        if (watched == m_list) {
            switch (key->key()) {
            case Qt::Key_End: SelectLine(m_list->count() - 1); return true;
            case Qt::Key_Home: SelectLine(0); return true;
            case Qt::Key_Insert: OnNew(); return true;
            case Qt::Key_Delete: OnDelete(); return true;
            default: break;
            }
        }
    } else if (event->type() == QEvent::MouseButtonRelease && watched == m_list->viewport() &&
               static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton && m_list->currentRow() == m_current &&
               m_current >= 0) {
        // The press has already made the line current, so one click both selects a line and opens
        // its name. The release still goes on to the list.
        BeginNameEdit();
    }
    return QDialog::eventFilter(watched, event);
}

// The Ok button, Escape and the window's close box all come through here, since accept() does
// nothing.
void CUserToolsDlg::reject()
{
    // Escape leaves no edit: commit the one being typed in, as leaving it would.
    if (QWidget* focused = focusWidget())
        eventFilter(focused, std::make_unique<QFocusEvent>(QEvent::FocusOut).get());
    m_store.WriteString(kConfigurationSection, "InitDirectory", m_initDirectory);
    m_store.WriteString(kConfigurationSection, "InitExt", m_initExt);
    // The caller's field changes only at this point, so it is to be read after exec() returns.
    m_bCloseConsole = m_closeConsole->isChecked() ? 1 : 0;
    QDialog::reject();
}
