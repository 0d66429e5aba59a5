#pragma once

#include "Kelly.h"

#include <functional>
#include <optional>
#include "TfrmMall2.h"

class QLineEdit;
class QMdiArea;
class QTableWidget;
class QToolButton;
class Tdm;
class TfrmKelly;

// "Kelly Kalkylator - Sammanvägt odds": several horses of one race played as
// one bet. The marked horses' chances are added into combined odds, a Kelly
// stake is sized for them and split over the horses in inverse proportion to
// their operator odds, so any of them winning pays the same.
class TfrmKellySam : public TfrmMall2
{
    Q_OBJECT

public:
    struct Rad
    {
        Kelly::Rad rad;
        bool vald = false;
        bool summa = false; // the summary row "KellyCalc"
    };

    // `bank`: the opener's bank as read from its field.
    TfrmKellySam(QMdiArea *mdi, Tdm &dm, TfrmKelly &opener, const Kelly::Rad &aktuell, double bank,
                 QWidget *parent = nullptr);

    QString bankod;
    double bank = 0;
    QLineEdit *EditDatum, *EditBana, *EditTyp, *EditLopp, *EditAvd;
    QTableWidget *DBGrid1;
    QToolButton *ToolButton1, *ToolBtnSave;
    QList<Rad> rader;

    void DBGrid1DblClick(int rad);
    void ToolBtnBlixtClick();
    void ToolButton1Click();
    void ToolBtnSaveClick();
    void visa();

    // Whether to save stakes that are more than the bank (Ja/Nej, Nej by default).
    std::function<bool(const QString &)> fragaUnderNoll;

private:
    Tdm &m_dm;
    // The bank the rows' kronor were sized on, and what was saved from them since.
    std::optional<double> m_korBank;
    double m_sparat = 0;
};
