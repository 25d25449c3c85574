#pragma once
#include <QDateTime>
#include <QDialog>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "ostrel/link/online/ClassInfo.h"

class QPainter;
namespace ostrel::report {
class ReportCanvas;
struct PageMetrics;
} // namespace ostrel::report
class QPrinter;
class QPushButton;
class QTableWidget;

// "Class-Define": the classes of the 124 DNP3 points. Online (a control connected when it
// opens) it receives them at once and can send and receive again; offline it offers a
// point-class text file at its first paint. The list's cells are the working state.
class CClassDefineDlg : public QDialog {
    Q_OBJECT
public:
    // Asks for a file: (save, work folder) -> the chosen path, empty when cancelled.
    using FileChooser = std::function<QString(bool save, const QString& folder)>;

    // `link` answers whether a control is connected and does the exchanges; `workFolder` is where
    // both file dialogs open.
    CClassDefineDlg(ostrel::ClassInfoLink& link, QString workFolder, QWidget* parent = nullptr);

    void SetFileChooser(FileChooser chooser) { m_chooser = std::move(chooser); }

    // The handlers, also reachable from the buttons.
    void OnUpload();
    void OnDownload();
    void OnPrint();
    void OnSaveFile();
    void OnLoadFile();
    void OnDblclkPointList();

    QTableWidget* List() const { return m_list; }
    // The rows as the cells show them.
    std::vector<ostrel::ClassRow> Rows() const;
    const std::array<std::int32_t, ostrel::kClassValueCount>& ClassValues() const { return m_anClassValue; }

    // Draws the printed list (every page) on a printer's painter.
    static void DrawReport(QPainter& painter, QPrinter& printer, const std::vector<ostrel::ClassRow>& rows,
                           const QDateTime& printed);
    static void DrawReport(ostrel::report::ReportCanvas& canvas, const ostrel::report::PageMetrics& metrics,
                           const std::vector<ostrel::ClassRow>& rows, const QDateTime& printed);
    // "Printed %d/%d/%d  AM %d:%d:%02d" or the PM form with the hour counted from noon.
    static QString PrintedText(const QDateTime& printed);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void ShowClassFlags();
    void SetRow(int row, const ostrel::ClassRow& cells);
    QString ChooseFile(bool save);

    ostrel::ClassInfoLink& m_link;
    QString m_workFolder;
    FileChooser m_chooser;
    bool m_online;
    int m_bLoadPrompted = 0;
    std::array<std::int32_t, ostrel::kClassValueCount> m_anClassValue{};
    QTableWidget* m_list;
    QPushButton* m_btnUpload;
    QPushButton* m_btnDownload;
};
