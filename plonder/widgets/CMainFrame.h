#pragma once
#include <QMainWindow>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "plonder/core/CurveLists.h"
#include "plonder/widgets/CPlonderView.h"

class QDockWidget;
class QLabel;
class QLineEdit;
class QPainter;
class QPrinter;
class QToolBar;

namespace platform {
class Profile;
}

namespace plonder {

class CCurveListDlg;

// The main window of the curve editor: the two parameter toolbars, the docked curve list
// dialog, the diagram view, the status bar, and the three curve lists.
class CMainFrame : public QMainWindow {
    Q_OBJECT
public:
    // Asks for a file to save (`save`) or open, starting in `folder`; empty for Cancel.
    using FileChooser = std::function<QString(QWidget* parent, bool save, const QString& folder)>;
    static void SetFileChooser(FileChooser chooser);

    explicit CMainFrame(platform::Profile* profile = nullptr, QWidget* parent = nullptr);
    ~CMainFrame() override;

    CurveLists& Lists() { return m_lists; }
    const CurveLists& Lists() const { return m_lists; }
    FieldTexts Fields() const;
    QLineEdit* FieldEdit(int field) const { return m_fields[static_cast<std::size_t>(field)]; }
    CCurveListDlg* CurveListDlg() const { return m_dlg; }
    CPlonderView* View() const { return m_view; }
    CPlonderDoc* Doc() { return &m_doc; }
    // Each parameter toolbar lies over two rows, so every field and button shows at 790x580;
    // `row` 0 is the first.
    QToolBar* ParameterToolbar(int which, int row = 0) const
    {
        return which == 1 ? (row == 0 ? m_toolbar1 : m_toolbar1b) : (row == 0 ? m_toolbar2 : m_toolbar2b);
    }
    QString DataFolder() const { return m_dataFolder; }
    void SetDataFolder(const QString& folder) { m_dataFolder = folder; }

    void NewDiagram();
    void ResetParameterBar();
    void ResetDrawnCurve();
    void RedrawDiagram();
    void SetPaneText(int pane, const QString& text);
    QString PaneText(int pane) const;
    // The size rule: the diagram is the view's client width - 20 wide and 0.85 of that high.
    void FitDiagramToView(bool invalidate = true);
    // Start-up is over: size changes resize the diagram from now on.
    void SetReady();

    // File commands; the ...To/From forms skip the file dialog.
    void OnFileNew();
    // Save asks for the file; true once the diagram is saved.
    bool OnFileSave();
    void OnFileOpen();
    bool SaveCurveFileTo(const QString& path);
    bool LoadCurveFileFrom(const QString& path);
    // The same for a path in the system's bytes (the command line's), which may not be UTF-8.
    bool LoadCurveFileFrom(const std::string& path);
    void OnPrint();
    // Print without a dialog (57608): to the default printer; true once the page is printed.
    bool OnPrintDirect();
    // The shell's print verb: the file read as Open reads it, then printed without a dialog;
    // false (after the message that says why) when either fails.
    bool PrintCurveFile(const std::string& path);
    void OnPrintPreview();
    void OnPrintConfig();
    void OnAbout();
    // The window's one printer set-up: Print Config changes it, Print and Print Preview use it.
    QPrinter& Printer();
    // The drawn points or listed curves differ from what the last Open or Save left (or New: an
    // empty diagram), whatever tool is active.
    bool HasUnsavedWork() const;
    // Draws the diagram on one page of `printer`, fitted to the page in either orientation.
    void PrintDiagram(QPainter& painter, QPrinter& printer);

protected:
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    QMenu* createPopupMenu() override;

private:
    void BuildMenus();
    void BuildToolbars();
    bool CheckPath(const QString& path);
    // Open's reading; `shown`: into the diagram on screen (the print verb's window is never shown).
    bool LoadCurveFile(const std::string& systemPath, bool shown);
    // A PDF target set for printing can be written, or the message that names it and says why.
    bool PdfTargetWritable();
    void RememberFile(const QString& path);
    // "Save Graph Data that you edit?" when there is unsaved work. `offerCancel` adds Cancel, which
    // (as do Escape and the close button then) keeps the work. False when the caller stops and
    // nothing is lost: Cancel, or Yes and the save did not happen (its dialog cancelled, the name
    // refused, the write failed).
    bool SaveEditsFirst(bool offerCancel);
    // The caption names the file, as the framework names an opened or saved document; an empty
    // path names the untitled document of start-up and New.
    void ShowFileInCaption(const QString& path);
    // The diagram as a file holds it: points and listed curves (the samples follow the points).
    std::vector<std::uint8_t> FileForm() const;
    // What is shown now is what the file opened or saved holds.
    void NoteSaved() { m_savedForm = FileForm(); }

    platform::Profile* m_profile;
    CurveLists m_lists;
    CPlonderDoc m_doc;
    CCurveListDlg* m_dlg = nullptr;
    CPlonderView* m_view = nullptr;
    QToolBar* m_toolbar1 = nullptr;
    QToolBar* m_toolbar2 = nullptr;
    QToolBar* m_toolbar1b = nullptr;
    QToolBar* m_toolbar2b = nullptr;
    std::unique_ptr<QPrinter> m_printer;
    QDockWidget* m_dock = nullptr;
    std::array<QLineEdit*, kFieldCount> m_fields{};
    QLabel* m_pane1 = nullptr;
    QLabel* m_pane2 = nullptr;
    QString m_dataFolder;
    bool m_ready = false;
    std::vector<std::uint8_t> m_savedForm; // FileForm() at the last New, Open or Save
    DiagramRenderer m_printRenderer;
};

} // namespace plonder
