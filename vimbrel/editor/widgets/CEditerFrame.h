#pragma once
#include <QMarginsF>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <string>

#include "vimbrel/editor/widgets/CEditerView.h"

class CEditerDoc;
namespace platform {
class Profile;
}
class QAction;
class QPainter;
class QPrinter;
class QSplitter;
class QToolBar;

// The source editor's window: its toolbar over a 2 x 2 split of panes, all views
// of one document. The extra panes open when their splitter handle is dragged.
class CEditerFrame : public QWidget {
    Q_OBJECT
public:
    // An empty document (CR LF line ends) or the file at path; null after telling
    // the user why the file could not be opened.
    // The profile keeps the last find and replace ("CrystalEdit\\Find", "CrystalEdit\\Replace").
    static CEditerFrame* Create(const QString& path, QWidget* parent = nullptr, platform::Profile* profile = nullptr);
    // The same for a path in the system's bytes.
    static CEditerFrame* CreateForFile(const std::string& file, QWidget* parent = nullptr,
                                       platform::Profile* profile = nullptr);

    ~CEditerFrame() override;

    CEditerDoc& Doc() const { return *m_doc; }
    CEditerView* View(int pane) const { return m_views[static_cast<std::size_t>(pane)]; }
    CEditerView* ActiveView() const;
    QToolBar* ToolBar() const { return m_toolBar; }
    QSplitter* Rows() const { return m_rows; }
    EditorSearch& Search() { return m_search; }

    // Save, or Save As for a new document; false (with a message) when nothing was written.
    bool OnFileSave();
    bool OnFileSaveAs();
    // To paper through the print dialog, or to the PDF target when one is set; both on
    // the printer set by SetPrinter, with Page Setup's margins.
    bool OnFilePrint();
    // The pages as Print lays them out, in a preview from which they can be printed.
    bool OnFilePrintPreview();
    // Asks for the margins and keeps them under "CrystalEdit\\PageSetup"; false when cancelled.
    bool OnFilePageSetup();
    // The printer whose choices (Print Setup's, the print dialog's) Print and Preview keep
    // using; without one the frame keeps its own.
    void SetPrinter(QPrinter* printer) { m_printer = printer; }
    // An editing or document command of the frame by its id, null when it has none.
    QAction* CommandAction(int id) const;
    void OnFind();
    void OnReplace();
    void OnFindNext(bool backward);

    // Where Page Setup asks for the margins (millimetres); tests replace it.
    std::function<bool(QMarginsF& margins)> askMargins;
    // Where Save As asks for a name; tests replace it.
    std::function<QString(const QString& suggested)> askSavePath;
    // The title the document shows (file name, or the frame's own for a new one).
    QString Title() const;

signals:
    void titleChanged(const QString& title);
    // Save As put the document under a new name.
    void pathChanged(const QString& path);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    explicit CEditerFrame(CEditerDoc* doc, QWidget* parent);
    void Connect(CEditerView* view);
    bool SearchDialog(bool replace);
    void LoadSearch(bool replace);
    void StoreSearch(bool replace);
    QPrinter& Printer();
    // Page Setup's margins onto the printer; the printer's own when none were set.
    void ApplyMargins(QPrinter& printer) const;
    bool AskMargins(QMarginsF& margins);
    void DrawPages(QPainter& painter, QPrinter& printer) const;

    CEditerDoc* m_doc;
    QToolBar* m_toolBar;
    QSplitter* m_rows;
    std::array<CEditerView*, 4> m_views{};
    CEditerView* m_lastActive = nullptr;
    EditorSearch m_search;
    platform::Profile* m_profile = nullptr;
    QPrinter* m_printer = nullptr;
    std::unique_ptr<QPrinter> m_ownPrinter;
};
