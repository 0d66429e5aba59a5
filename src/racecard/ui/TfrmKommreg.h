#pragma once

#include "Kommentarstatistik.h"
#include "TfrmMall2.h"

#include <QPointer>

#include <functional>

class QProgressBar;
class QRadioButton;
class QTableWidget;
class TFrmTeeChartSex;
class Tdlgplaceholder;
class Tdm;

// "Kommentarer": the twenty comment rules with how their comments have paid;
// from here the statistics are computed, comments made for a period, the
// rule texts edited and the comment texts given their placings.
class TfrmKommreg : public TfrmMall2
{
    Q_OBJECT

public:
    TfrmKommreg(QMdiArea *mdi, Tdm &dm, QWidget *parent = nullptr);

    QToolButton *ToolButton3; // "Kommentar statistik"
    QToolButton *ToolBtndlg;  // "Kommentar texter"
    QToolButton *ToolBtnSave; // "Spara placering"
    QToolButton *ToolButton1; // "Hjälp"
    QRadioButton *RBNr, *RBVinstproc, *RBVinstkr, *RBTotproc; // "Sortering"
    QProgressBar *ProgressBar1;
    QTableWidget *DBGrid1;

    // Throws DbError.
    void visa();
    void ToolBtnBlixtClick();  // "Lägg till kommentarstatistik"
    void ToolBtnHelpClick();   // "Beräkna ny kommentarstatistik"
    void ToolButton3Click();
    void ToolBtndlgClick();
    void ToolBtnSaveClick();

    // The period of "Beräkna ny kommentarstatistik"; tests answer it themselves.
    std::function<bool(QString &from, QString &tom, bool &enbartNya)> fragaPeriod;
    std::function<void(Tdlgplaceholder &)> visaTexter;
    TFrmTeeChartSex *diagram() const;

protected:
    bool event(QEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    void visaAntal();

    Tdm &m_dm;
    QMdiArea *m_mdi;
    QList<Kommentarstatistik::Regel> m_regler;
    QPointer<TFrmTeeChartSex> m_diagram;
    bool m_sparar = false; // "Spara placering" under way
};
