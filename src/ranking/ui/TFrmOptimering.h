#pragma once

#include "ClientDataSet.h"
#include "EquationOptimizer.h"
#include "OptimeringListor.h"
#include "TfrmMall2.h"

#include <functional>

class BandedReport;
class DBGrid;
class DataSetModel;
class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QProgressBar;
class Tdm;

// "Optimering av Regressionsekvationer": an equation of the active group
// refitted alone or with each test variable, grown by multi-optimisation,
// with the test list, the own saved set and the results of the last run.
class TFrmOptimering : public TfrmMall2
{
    Q_OBJECT

public:
    TFrmOptimering(QMdiArea *mdi, Tdm &dm, QWidget *parent = nullptr);

    QToolButton *ToolBtnWizard;   // "Multioptimering"
    QToolButton *ToolBtnResultat; // "Resultat av Optimering"
    QToolButton *ToolBtnVinnare;  // "Visa vinnare"
    QToolButton *ToolBtnSpara;    // "Spara testvariabler"
    QToolButton *ToolBtnValj;     // "Välj testvariabler"
    QToolButton *ToolBtnOrdning;  // "Optimeringsordning"
    QToolButton *ToolBtnUtskrift; // "Utskrift"
    QLineEdit *EditStartsatt, *EditDistans, *EditDivision, *EditBana;
    QLabel *LabelEkvgrp;
    QLineEdit *EditBortdivision;
    QLineEdit *EditAntal, *EditLopp, *EditFvarde, *EditVinnare, *EditWinproc, *EditSnittodds, *EditPlats,
        *EditPlatsproc, *EditPlatsodds;
    QDateEdit *DateFrom, *DateTom;
    QCheckBox *ChkTomidag, *ChkSnitt, *ChkEnbart, *ChkProcent, *ChkKvadrat;
    QLabel *LabelTest;
    QProgressBar *ProgressBar1;
    ClientDataSet *dsMlr, *dsMlrRad, *dsoptvar, *dsvar;
    DataSetModel *dsrcMlrRad, *dsrcoptvar, *dsrcvar;
    DBGrid *DBGridTermer, *DBGridTest, *DBGridVar;

    int wizardantal = 0;
    int metod = 0;

    // The boxes, replaceable by a test: a question answered OK, and the
    // two dialogs (false: cancelled).
    std::function<bool(const QString &)> bekrafta;
    std::function<bool(int &typ)> valjTestvariabler;           // 0 alla, 1 utom odds, 2 egna, 3 säkra
    std::function<bool(int &metod, int &steg, bool &taBort)> multival;
    std::function<void(const BandedReport &)> visarapport;
    // "Sök ": the chosen equation for the picker's start selection, 0 when cancelled.
    std::function<int(const QString &starturval)> valjEkvation;

    int aktuelltId() const;
    bool gaTill(int mlrid);
    void ToolBtnEmptyClick();
    void ToolBtnSearchClick();
    void ToolBtnBlixtClick();
    void ToolBtnWizardClick();
    void ToolBtnResultatClick();
    void ToolBtnVinnareClick();
    void ToolBtnSparaClick();
    void ToolBtnValjClick();
    void ToolBtnOrdningClick();
    void ToolBtnUtskriftClick();
    void ToolBtnHelpClick();
    void laggTillTest(int rad);   // double click on the catalogue
    void flyttaTest(int rad);     // double click on the test list
    void skapavariabler();
    bool termFeltecken(int rad) const;
    void sparaTermrad();
    void sparaBortdivision();

protected:
    void showEvent(QShowEvent *e) override;

private:
    void smalaId();
    void lasHuvuden();
    void visaHuvud();
    void lasTermer();
    void lasTest();
    void korrigeraDatum();
    OptKorning korning() const;

    Tdm &m_dm;
    QMdiArea *m_mdi;
    QList<OptimeringListor::Huvud> m_huvuden;
    QList<OptimeringListor::Term> m_termer;
    QList<OptimeringListor::Test> m_test;
    QList<OptimeringListor::Variabel> m_variabler;
    bool m_multiKor = false;
};
