#pragma once
#include <QPointer>
#include <QString>
#include <functional>

#include "ostrel/files/registry/RegisteredItem.h"
#include "ostrel/shell/widgets/CColorFormView.h"

class CCaptionLabel;
class CColorLabel;
class CDatePickerStatic;
class CHoverButton;
class CRdbFileManagerDlg;
class QLineEdit;
class QPlainTextEdit;

// What the information report needs from the rest of the program.
struct InformationContext {
    bool online = false;  // a control is connected
    bool rdbOpen = false; // an RDB file is open offline
    // The "Controller Type" line; empty leaves it out (version below 3.01, or no text).
    QString controllerType;
};

// The registration form: shows, registers and modifies one registration of the equipment
// registry and prints it as the information report.
class CProjectView : public CColorFormView {
    Q_OBJECT
public:
    explicit CProjectView(QWidget* parent = nullptr);

    // The registry the form works on; its selection is shown in the form from now on.
    void AttachRegistry(CRdbFileManagerDlg* registry);
    void SetInformationSource(std::function<InformationContext()> source) { m_informationSource = std::move(source); }

    // Null clears the form.
    void ShowRegisteredItem(ostrel::RegisteredItem* item);
    // Empties serial, area, specification and the "not registered" label; the dates stay.
    void ClearForm();
    ostrel::RegisteredItem* CurrentItem() const { return m_pCurrentItem; }

    void OnRegister();
    void OnModify();
    void OnPrint();
    // File > Save and File > Setting Save: the file dialog, then the checks and the writer.
    void OnSaveRdb();
    void OnSaveSys();
    // The same after the dialog; true when the file was written.
    bool SaveRdbTo(const QString& path);
    bool SaveSysTo(const QString& path);
    // The source Setting Save writes (the main frame's m_nSettingSource); false on Cancel.
    bool ChooseSysSource();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void Recentre();
    ostrel::RegisteredItem* LiveCurrentItem() const;

    CHoverButton* m_btnRegister;
    CHoverButton* m_btnModify;
    CHoverButton* m_btnPrint;
    CDatePickerStatic* m_dateMade;
    CDatePickerStatic* m_dateSetup;
    CColorLabel* m_lblNotRegistered;
    QLineEdit* m_editArea;
    QLineEdit* m_editSerial;
    QPlainTextEdit* m_editSpec;
    CCaptionLabel* m_lblFooter;
    CCaptionLabel* m_lblTitle;
    ostrel::RegisteredItem* m_pCurrentItem = nullptr;
    QPointer<CRdbFileManagerDlg> m_registry;
    std::function<InformationContext()> m_informationSource;
};
