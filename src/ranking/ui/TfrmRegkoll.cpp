/*
 * Builds a browser that steps through the races of one selection and shows the starts of the
 * current race with chosen variable values. The caller runs initiera after construction; it reads
 * the columns and races into the in-memory dsTvl, and visaLopp then draws the row dsTvl stands on.
 * The navigator and the search dialog move that row, and the currentRowChanged signal brings
 * visaLopp back to redraw. Starts are read from the database one race at a time, with the column
 * list that initiera stored in m_kolumner.
 */
#include "TfrmRegkoll.h"
#include "ClientDataSet.h"
#include "DBNavigator.h"
#include "DbError.h"
#include "ErrorBox.h"
#include "Formpositioner.h"
#include "PanelStatusBar.h"
#include "Tdlgregkollopp.h"
#include "Tdm.h"
#include "Webbplats.h"

#include <QApplication>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QToolButton>

#include <stdexcept>

TfrmRegkoll::TfrmRegkoll(QMdiArea *mdi, Tdm &dm, QWidget *parent)
    : TfrmMall2(mdi, parent)
    , m_dm(dm)
{
    setObjectName(QStringLiteral("frmRegkoll"));
    auto *falt = new QGridLayout;
    // The three arrays run in parallel and the loop count is fixed at 6, so a new field needs an
    // entry in each array and a new count. The entries of edits are addresses of the members,
    // which lets the loop fill the members themselves.
    QLineEdit **edits[] = {&EditDatum, &EditBana, &EditLopp, &EditStarts, &EditDist, &EditDiv};
    const char *namn[] = {"EditDatum", "EditBana", "EditLopp", "EditStarts", "EditDist", "EditDiv"};
    const char *rubr[] = {"Datum", "Bana", "Lopp", "Starts", "Dist", "Div"};
    for (int i = 0; i < 6; ++i) {
        *edits[i] = new QLineEdit(this);
        (*edits[i])->setObjectName(QString::fromLatin1(namn[i]));
        (*edits[i])->setReadOnly(true);
        falt->addWidget(new QLabel(QString::fromLatin1(rubr[i]), this), 0, i);
        falt->addWidget(*edits[i], 1, i);
    }
    dsTvl = new ClientDataSet(dm.db(), this);
    dsTvl->setObjectName(QStringLiteral("dsTvl"));
    const QMetaType text(QMetaType::QString);
    // The order of these fields is the order in which initiera lists the values for appendLoaded,
    // so both must change together.
    dsTvl->createDataSet({{QStringLiteral("id"), QMetaType(QMetaType::Int)},
                          {QStringLiteral("datum"), text, 10},
                          {QStringLiteral("bana"), text, 5},
                          {QStringLiteral("lopp"), QMetaType(QMetaType::Int)},
                          {QStringLiteral("startsatt"), text, 1},
                          {QStringLiteral("distans"), text, 1},
                          {QStringLiteral("division"), text, 1}});
    // lopp is an integer here, so race 10 sorts after race 9; as text it would come before it.
    dsTvl->setIndexFieldNames(QStringLiteral("datum;bana;lopp"));
    DBGrid1 = new QTableWidget(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->verticalHeader()->setVisible(false);
    panel2Layout()->addLayout(falt);
    panel2Layout()->addWidget(DBGrid1, 1);

    DBNavigator1->setDataSet(dsTvl);
    DBNavigator1->setVisibleButtons({DBNavigator::First, DBNavigator::Prior, DBNavigator::Next, DBNavigator::Last});
    ToolBtnEmpty->setEnabled(false);
    ToolBtnBlixt->setEnabled(false);
    dlgregkollopp = new Tdlgregkollopp(dm, this);
    visaLopplista = [](Tdlgregkollopp &d) { return d.exec(); };

    connect(dsTvl, &ClientDataSet::currentRowChanged, this, &TfrmRegkoll::visaLopp);
    connect(ToolBtnSearch, &QToolButton::clicked, this, &TfrmRegkoll::ToolBtnSearchClick);
    connect(ToolBtnHelp, &QToolButton::clicked, this, &TfrmRegkoll::ToolBtnHelpClick);
    laddaformpos(this, 80, 150, 640, 480, QStringLiteral("Kontroll Regression"));
}

void TfrmRegkoll::initiera(const QString &p_starts, const QString &p_dist, const QString &p_divi,
                           const QString &p_dat1, const QString &p_dat2, const QString &p_bort, const QString &p_var)
{
    starts = p_starts;
    dist = p_dist;
    divi = p_divi;
    dat1 = p_dat1;
    dat2 = p_dat2;
    bort = p_bort;
    sqlv = p_var;
    m_lopplistaFylld = false;
    try {
        m_kolumner = EquationSideData::regkollkolumner(m_dm, p_var);
        const QList<EquationSideData::Lopp> lopplista =
            EquationSideData::regkolllopp(m_dm, p_starts, p_dist, p_divi, p_dat1, p_dat2, p_bort);
        dsTvl->disableControls();
        // Rows from an earlier call are removed first, so the list holds the races of the latest
        // selection.
        while (!dsTvl->isEmpty()) {
            dsTvl->first();
            dsTvl->deleteRecord();
        }
        for (const auto &l : lopplista)
            dsTvl->appendLoaded({l.id, l.datum, l.bana, l.lopp.toInt(), l.startsatt, l.distans, l.division});
        dsTvl->first();
        dsTvl->enableControls();
    } catch (const DbError &e) {
        dsTvl->enableControls();
        ErrorBox::show(this, QStringLiteral("Errormessage: ") + e.text());
    } catch (const std::invalid_argument &e) {
        ErrorBox::show(this, QString::fromStdString(e.what()));
    }
    // Called directly so that the fields, headings and row count are right even when no race was
    // found and there is no row to move to.
    visaLopp();
}

void TfrmRegkoll::visaLopp()
{
    const bool finns = !dsTvl->isEmpty();
    auto text = [&](const char *f) { return finns ? dsTvl->asString(QString::fromLatin1(f)) : QString(); };
    EditDatum->setText(text("datum"));
    EditBana->setText(text("bana"));
    EditLopp->setText(text("lopp"));
    EditStarts->setText(text("startsatt"));
    EditDist->setText(text("distans"));
    EditDiv->setText(text("division"));
    // Two fixed headings come before the variables, so three entries in m_kolumner give five
    // columns. regkollstarter is given the same list, so headings and cells are built from one
    // source.
    QStringList rubriker{QStringLiteral("Häst"), QStringLiteral("Spår")};
    for (const auto &k : m_kolumner)
        rubriker << k.rubrik;
    DBGrid1->clear();
    DBGrid1->setColumnCount(int(rubriker.size()));
    DBGrid1->setHorizontalHeaderLabels(rubriker);
    DBGrid1->setRowCount(0);
    if (!finns) {
        StatusBar1->setText(0, QStringLiteral(" 0"));
        return;
    }
    // A failed read leaves starter empty, so after the message the grid shows no rows and the
    // status bar says 0 instead of keeping the starts of the previous race.
    QList<QStringList> starter;
    try {
        starter = EquationSideData::regkollstarter(m_dm, dsTvl->asInteger(QStringLiteral("id")), m_kolumner);
    } catch (const DbError &e) {
        ErrorBox::show(this, QStringLiteral("Errormessage: ") + e.text());
    }
    DBGrid1->setRowCount(int(starter.size()));
    for (int r = 0; r < starter.size(); ++r)
        for (int c = 0; c < starter.at(r).size(); ++c)
            DBGrid1->setItem(r, c, new QTableWidgetItem(starter.at(r).at(c)));
    StatusBar1->setText(0, QStringLiteral(" ") + QString::number(starter.size()));
}

void TfrmRegkoll::ToolBtnSearchClick()
{
    ClientDataSet *ds = dlgregkollopp->dstvl;
    // The dialog's list is copied from dsTvl at the first search and reused by later ones. Race
    // numbers go over as text.
    if (!m_lopplistaFylld) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        ds->disableControls();
        for (int r = 0; r < dsTvl->recordCount(); ++r)
            ds->appendLoaded({dsTvl->value(r, QStringLiteral("datum")).toString(),
                              dsTvl->value(r, QStringLiteral("bana")).toString(),
                              dsTvl->value(r, QStringLiteral("lopp")).toString()});
        ds->enableControls();
        QApplication::restoreOverrideCursor();
        m_lopplistaFylld = true;
    }
    dlgregkollopp->Label2->setText(starts + dist + divi + QStringLiteral("  ") + QString::number(ds->recordCount())
                                   + QStringLiteral(" Lopp"));
    // Puts the dialog on the race now shown, so the user starts from there.
    if (!dsTvl->isEmpty()) {
        datum = dsTvl->asString(QStringLiteral("datum"));
        bana = dsTvl->asString(QStringLiteral("bana"));
        lopp = dsTvl->asString(QStringLiteral("lopp"));
        ds->locate(QStringLiteral("datum;bana;lopp"), {datum, bana, lopp});
    }
    if (visaLopplista(*dlgregkollopp) != QDialog::Accepted || ds->isEmpty())
        return;
    // The dialog's list was loaded with race numbers as text while dsTvl holds integers, hence the
    // conversion of "7" to 7 before the lookup. A found row becomes the current one, and visaLopp
    // follows through currentRowChanged.
    dsTvl->locate(QStringLiteral("datum;bana;lopp"), {ds->fieldByName(QStringLiteral("datum")),
                                                      ds->fieldByName(QStringLiteral("bana")),
                                                      ds->fieldByName(QStringLiteral("lopp")).toInt()});
}

void TfrmRegkoll::ToolBtnHelpClick()
{
    Webbplats::oppna(Webbplats::hjalpsida(QStringLiteral("kontrollregression2.htm")));
}
