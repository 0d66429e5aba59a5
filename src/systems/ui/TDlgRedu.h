#pragma once

#include "TemplateStore.h"

#include <QDialog>

class QComboBox;
class QPushButton;
class QStatusBar;
class QTreeWidget;
class Tdm;

// "Val av Reducerat system": the list of templates, narrowed by the number
// of guarded legs; OK hands the chosen number in `nr`.
class TDlgRedu : public QDialog
{
    Q_OBJECT

public:
    explicit TDlgRedu(Tdm &dm, QWidget *parent = nullptr);

    QTreeWidget *ListView1;
    QComboBox *ComboBox1; // "Garderade"
    QStatusBar *StatusBar1;
    QPushButton *OKBtn;
    QPushButton *CancelBtn;
    QPushButton *HelpBtn;

    int nr = 0;

    void fyll();
    void OKBtnClick();

protected:
    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    QList<TemplateStore::Listrad> m_rader;
    Tdm &m_dm;
};
