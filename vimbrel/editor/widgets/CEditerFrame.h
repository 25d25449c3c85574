#pragma once
#include <QWidget>
#include <array>
#include <functional>
#include <string>

#include "vimbrel/editor/widgets/CEditerView.h"

class CEditerDoc;
namespace platform {
class Profile;
}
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
    static CEditerFrame* CreateForFile(const std::string& file, QWidget* parent = nullptr, platform::Profile* profile = nullptr);

    CEditerDoc& Doc() const { return *m_doc; }
    CEditerView* View(int pane) const { return m_views[static_cast<std::size_t>(pane)]; }
    CEditerView* ActiveView() const;
    QToolBar* ToolBar() const { return m_toolBar; }
    QSplitter* Rows() const { return m_rows; }
    EditorSearch& Search() { return m_search; }

    // Save, or Save As for a new document; false (with a message) when nothing was written.
    bool OnFileSave();
    bool OnFileSaveAs();
    // To paper through the print dialog, or to the PDF target when one is set.
    bool OnFilePrint();
    void OnFind();
    void OnReplace();
    void OnFindNext(bool backward);

    // Where Save As asks for a name; tests replace it.
    std::function<QString(const QString& suggested)> askSavePath;
    // The title the document shows (file name, or the frame's own for a new one).
    QString Title() const;

signals:
    void titleChanged(const QString& title);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    explicit CEditerFrame(CEditerDoc* doc, QWidget* parent);
    void Connect(CEditerView* view);
    bool SearchDialog(bool replace);
    void LoadSearch(bool replace);
    void StoreSearch(bool replace);

    CEditerDoc* m_doc;
    QToolBar* m_toolBar;
    QSplitter* m_rows;
    std::array<CEditerView*, 4> m_views{};
    CEditerView* m_lastActive = nullptr;
    EditorSearch m_search;
    platform::Profile* m_profile = nullptr;
};
