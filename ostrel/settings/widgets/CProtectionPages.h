/*
 * Gives each protection tab a class of its own on top of one shared, table-driven page. The
 * concrete classes add no state or behaviour: each fixes a page number and the read-only flag, and
 * CProtectionPage turns these into the table and identity source that CSettingTablePage works
 * with. An editable page and its view twin pass the same page number, so a change to that page's
 * table reaches both.
 */
#pragma once

#include "ostrel/settings/core/ProtectionBindings.h"
#include "ostrel/settings/widgets/CSettingTablePage.h"

// One tab of the Protection Setup dialog (editable, read against the sys side) or of the
// Protection Setup View dialog (the read-only twin, read against the RDB side).
class CProtectionPage : public CSettingTablePage {
    Q_OBJECT
public:
    // The one flag decides two things that must agree: the source the page is read against and
    // whether the base is read-only. True gives kSourceRdb with a read-only page, false gives
    // kSourceSys with an editable one.
    CProtectionPage(const ostrel::SettingContext& context, int page, bool readOnly, QWidget* parent = nullptr)
        : CSettingTablePage(context, ostrel::ProtectionPage(page), readOnly ? ostrel::kSourceRdb : ostrel::kSourceSys,
                            readOnly, parent)
    {
    }
};

// The six editable pages.
class CPSDlg1 : public CProtectionPage {
    Q_OBJECT
public:
    // Page numbers count from 1 and match the digit in the class name; false makes the page
    // editable.
    explicit CPSDlg1(const ostrel::SettingContext& c, QWidget* p = nullptr) : CProtectionPage(c, 1, false, p) {}
};
class CPSDlg2 : public CProtectionPage {
    Q_OBJECT
public:
    explicit CPSDlg2(const ostrel::SettingContext& c, QWidget* p = nullptr) : CProtectionPage(c, 2, false, p) {}
};
class CPSDlg3 : public CProtectionPage {
    Q_OBJECT
public:
    explicit CPSDlg3(const ostrel::SettingContext& c, QWidget* p = nullptr) : CProtectionPage(c, 3, false, p) {}
};
class CPSDlg4 : public CProtectionPage {
    Q_OBJECT
public:
    explicit CPSDlg4(const ostrel::SettingContext& c, QWidget* p = nullptr) : CProtectionPage(c, 4, false, p) {}
};
class CPSDlg5 : public CProtectionPage {
    Q_OBJECT
public:
    explicit CPSDlg5(const ostrel::SettingContext& c, QWidget* p = nullptr) : CProtectionPage(c, 5, false, p) {}
};
class CPSDlg6 : public CProtectionPage {
    Q_OBJECT
public:
    explicit CPSDlg6(const ostrel::SettingContext& c, QWidget* p = nullptr) : CProtectionPage(c, 6, false, p) {}
};

// The six read-only view pages.
class CProtectionSettingDlg1 : public CProtectionPage {
    Q_OBJECT
public:
    // Uses the table of CPSDlg1, page 1; only the flag differs, and with it the source.
    explicit CProtectionSettingDlg1(const ostrel::SettingContext& c, QWidget* p = nullptr)
        : CProtectionPage(c, 1, true, p)
    {
    }
};
class CProtectionSettingDlg2 : public CProtectionPage {
    Q_OBJECT
public:
    explicit CProtectionSettingDlg2(const ostrel::SettingContext& c, QWidget* p = nullptr)
        : CProtectionPage(c, 2, true, p)
    {
    }
};
class CProtectionSettingDlg3 : public CProtectionPage {
    Q_OBJECT
public:
    explicit CProtectionSettingDlg3(const ostrel::SettingContext& c, QWidget* p = nullptr)
        : CProtectionPage(c, 3, true, p)
    {
    }
};
class CProtectionSettingDlg4 : public CProtectionPage {
    Q_OBJECT
public:
    explicit CProtectionSettingDlg4(const ostrel::SettingContext& c, QWidget* p = nullptr)
        : CProtectionPage(c, 4, true, p)
    {
    }
};
class CProtectionSettingDlg5 : public CProtectionPage {
    Q_OBJECT
public:
    explicit CProtectionSettingDlg5(const ostrel::SettingContext& c, QWidget* p = nullptr)
        : CProtectionPage(c, 5, true, p)
    {
    }
};
class CProtectionSettingDlg6 : public CProtectionPage {
    Q_OBJECT
public:
    // The last view page, twin of CPSDlg6. As in the other pages, the parent goes on to the base,
    // and a parent widget deletes its child pages.
    explicit CProtectionSettingDlg6(const ostrel::SettingContext& c, QWidget* p = nullptr)
        : CProtectionPage(c, 6, true, p)
    {
    }
};
