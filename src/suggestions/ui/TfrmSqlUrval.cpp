/*
 * Builds and runs the window where a race day's SQL selection is tied to a template of conditions
 * and turned into a ranked betting system. oppna() loads or creates the selection once the opener
 * has set the day, track and bet type; visamall() puts its template in the grids, and mallen()
 * reads the grids back into a Mall. ToolBtnBlixtClick() feeds that Mall to skapaSystem() and keeps
 * the answer in korning, which the move to Spelförslag reads later. The form itself is the working
 * copy of the template, so edits count as soon as a system is made but are stored only by
 * ToolBtnSparaClick(). The click handlers turn a DbError into an error box through fel().
 */
#include "TfrmSqlUrval.h"
#include "Verktygsknapp.h"

#include "TfrmSpelObj.h"

#include "BetTypes.h"
#include "DbError.h"
#include "ErrorBox.h"
#include "Formpositioner.h"
#include "PanelStatusBar.h"
#include "Tdm.h"
#include "TfrmVariabelstatistik.h"
#include "UnitLib.h"
#include "Webbplats.h"
#include "Talfel.h"
#include "SettingsEdits.h"
#include "Heltalsfalt.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

using namespace sqlurval;

namespace {

// With lasbar true, the default, the field is read-only and filled by the program. Only the
// template's name, variable count and race count are created with false, so those are the ones the
// user can type in.
QLineEdit *falt(QWidget *p, const char *name, bool lasbar = true)
{
    auto *e = new QLineEdit(p);
    e->setObjectName(QString::fromLatin1(name));
    e->setReadOnly(lasbar);
    return e;
}

QTableWidget *tabell(QWidget *p, const char *name, const QStringList &rubriker)
{
    auto *t = new QTableWidget(0, int(rubriker.size()), p);
    t->setObjectName(QString::fromLatin1(name));
    t->setHorizontalHeaderLabels(rubriker);
    t->verticalHeader()->setVisible(false);
    t->verticalHeader()->setDefaultSectionSize(20);
    return t;
}

// Swedish grouping puts a no-break space between thousands, which is swapped for a plain space so
// the text can be compared or copied as ordinary text. 1234.5 with dec 2 becomes "1 234,50".
QString svTal(double v, int dec)
{
    QLocale sv(QLocale::Swedish, QLocale::Sweden);
    QString s = sv.toString(v, 'f', dec);
    s.replace(QChar(0x00a0), u' ');
    return s;
}

// A list of rows to pick one of, with an extra button that answers `extra`.
int valjRad(QWidget *parent, const QString &titel, const QStringList &rader, const QList<int> &varden,
            const QString &extraText, int extra)
{
    QDialog d(parent);
    d.setWindowTitle(titel);
    auto *lista = new QListWidget(&d);
    lista->addItems(rader);
    if (!rader.isEmpty())
        lista->setCurrentRow(0);
    auto *knappar = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &d);
    QPushButton *ny = knappar->addButton(extraText, QDialogButtonBox::ActionRole);
    // Three outcomes share one int: the value of the chosen row, `extra` from the extra button, or
    // 0 for cancel, a closed dialog or OK on an empty list. The values in `varden` must therefore
    // differ from 0 and from `extra` for the caller to tell them apart.
    int svar = 0;
    QObject::connect(knappar, &QDialogButtonBox::accepted, &d, &QDialog::accept);
    QObject::connect(knappar, &QDialogButtonBox::rejected, &d, &QDialog::reject);
    QObject::connect(lista, &QListWidget::itemDoubleClicked, &d, &QDialog::accept);
    // The extra button ends the dialog through reject(), so the Accepted branch below is skipped
    // and svar is returned whatever row is marked.
    QObject::connect(ny, &QPushButton::clicked, &d, [&] {
        svar = extra;
        d.reject();
    });
    auto *lay = new QVBoxLayout(&d);
    lay->addWidget(lista);
    lay->addWidget(knappar);
    if (d.exec() == QDialog::Accepted && lista->currentRow() >= 0)
        return varden.value(lista->currentRow());
    return svar;
}

// A check list; the ticked values, or nullopt when left with "Avsluta".
std::optional<QList<int>> bocklista(QWidget *parent, const QString &titel, const QList<std::pair<int, QString>> &rader,
                                    const QList<int> &bockade, const std::function<void(QListWidget *)> &extra = {})
{
    QDialog d(parent);
    d.setWindowTitle(titel);
    auto *lista = new QListWidget(&d);
    lista->setObjectName(QStringLiteral("CList"));
    for (const auto &[v, text] : rader) {
        // The value travels in UserRole, so the answer does not depend on the row text. The flags
        // leave out selection: a row can only be ticked or unticked.
        auto *it = new QListWidgetItem(text, lista);
        it->setData(Qt::UserRole, v);
        it->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        it->setCheckState(bockade.contains(v) ? Qt::Checked : Qt::Unchecked);
    }
    // The list must sit in this QVBoxLayout before `extra` runs, because the callback reaches the
    // layout through the list's parent and casts it. Running it before the buttons are added
    // places its row between the list and the buttons.
    auto *lay = new QVBoxLayout(&d);
    lay->addWidget(lista);
    if (extra)
        extra(lista);
    auto *knappar = new QDialogButtonBox(QDialogButtonBox::Ok, &d);
    knappar->addButton(QStringLiteral("Avsluta"), QDialogButtonBox::RejectRole);
    QObject::connect(knappar, &QDialogButtonBox::accepted, &d, &QDialog::accept);
    QObject::connect(knappar, &QDialogButtonBox::rejected, &d, &QDialog::reject);
    lay->addWidget(knappar);
    if (d.exec() != QDialog::Accepted)
        return std::nullopt;
    // OK with nothing ticked gives an empty list, which differs from nullopt: callers store the
    // first as "none" and leave everything as it was on the second.
    QList<int> ut;
    for (int i = 0; i < lista->count(); ++i)
        if (lista->item(i)->checkState() == Qt::Checked)
            ut << lista->item(i)->data(Qt::UserRole).toInt();
    return ut;
}

} // namespace

// Builds the whole form in code, reads the variable names and the limits table, installs the
// choice dialogs and wires the buttons. No race day is known yet, so the form stays empty until
// the opener has filled the public fields and called oppna(). The window deletes itself when
// closed.
TfrmSqlUrval::TfrmSqlUrval(QMdiArea *mdi, Tdm &dm, QWidget *parent)
    : TfrmMall2(mdi, parent)
    , m_dm(dm)
    , m_mdi(mdi)
{
    setObjectName(QStringLiteral("frmSqlUrval"));
    setAttribute(Qt::WA_DeleteOnClose);
    Panel3->setVisible(false);
    ToolBtnSearch->setToolTip(QStringLiteral("Sök Sql Urval"));
    ToolBtnBlixt->setToolTip(QStringLiteral("Skapa System"));
    ToolBtnSokMall = verktygsknapp(ToolBar1, "ToolBtnSokMall", QStringLiteral("Sök Mall"), QStyle::SP_FileDialogContentsView);
    ToolBtnSpara = verktygsknapp(ToolBar1, "ToolBtnSpara", QStringLiteral("Spara"), QStyle::SP_DialogSaveButton);
    ToolBtnFlytta = verktygsknapp(ToolBar1, "ToolBtnFlytta", QStringLiteral("Flytta till Spelförslag"), QStyle::SP_ArrowBack);
    toolBtnRadera = verktygsknapp(ToolBar1, "toolBtnRadera", QStringLiteral("Ta Bort"), QStyle::SP_TrashIcon);
    ToolBtnStats = verktygsknapp(ToolBar1, "ToolBtnStats", QStringLiteral("Variabel statistik"), QStyle::SP_FileDialogInfoView);
    ToolBtnOptimera = verktygsknapp(ToolBar1, "ToolBtnOptimera", QStringLiteral("Beräkna gränsvärden för 1 eller flera tävlingar"),
                              QStyle::SP_BrowserReload);
    // "Ta Bort" deletes nothing, so it is not offered.
    visaVerktygsknapp(toolBtnRadera, false);

    auto *yta = new QWidget(this);
    auto *huvud = new QGridLayout;
    EditDatum = falt(yta, "EditDatum");
    EditBana = falt(yta, "EditBana");
    EditTyp = falt(yta, "EditTyp");
    DBEdit4 = falt(yta, "DBEdit4");
    DBEdit5 = falt(yta, "DBEdit5");
    DBEdit6 = falt(yta, "DBEdit6", false);
    DBEdit7 = falt(yta, "DBEdit7", false);
    DBEdit8 = falt(yta, "DBEdit8", false);
    int k = 0;
    // Four label and field pairs per band, labels on the even rows and fields just below. For k =
    // 5, k / 4 * 2 is 2 and k % 4 is 1, so "Namn" gets its label in row 2, column 1 and its field
    // in row 3. The labels hold Swedish letters, hence fromUtf8.
    for (auto [t, e] : {std::pair{"Datum", EditDatum}, std::pair{"Bana", EditBana}, std::pair{"Typ", EditTyp},
                        std::pair{"Sql Urval ID", DBEdit4}, std::pair{"Mall nr", DBEdit5}, std::pair{"Namn", DBEdit6},
                        std::pair{"Antal variabler", DBEdit7}, std::pair{"Antal tävlingar", DBEdit8}}) {
        huvud->addWidget(new QLabel(QString::fromUtf8(t), yta), k / 4 * 2, k % 4);
        huvud->addWidget(e, k / 4 * 2 + 1, k % 4);
        ++k;
    }
    // The choice between placing and time is shared through m_dm.beroende: 2 starts the window on
    // "Tid", any other value on "Placering".
    auto *ber = new QGroupBox(QStringLiteral("Beroende variabel"), yta);
    RBPlacering = new QRadioButton(QStringLiteral("Placering"), ber);
    RBTid = new QRadioButton(QStringLiteral("Tid"), ber);
    auto *bl = new QVBoxLayout(ber);
    bl->addWidget(RBPlacering);
    bl->addWidget(RBTid);
    (m_dm.beroende == 2 ? RBTid : RBPlacering)->setChecked(true);
    huvud->addWidget(ber, 0, 4, 4, 1);

    DBGrid2 = tabell(yta, "DBGrid2", {QStringLiteral("Nr"), QStringLiteral("Variabel"), QStringLiteral("Op"), QStringLiteral("Värde")});
    DBGrid1 = tabell(yta, "DBGrid1", {QStringLiteral("Beroende variabel"), QStringLiteral("Op"), QStringLiteral("Värde")});
    DBGrid4 = tabell(yta, "DBGrid4", {QStringLiteral("Nr"), QStringLiteral("Variabel"), QStringLiteral("Op"),
                                      QStringLiteral("Gräns"), QStringLiteral("Bort")});
    DBGrid4->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // "Rank" takes column 0, so column l is leg l. oppna(), ToolBtnBlixtClick() and the double
    // click below all use the column number as the leg number, so a new column must not be put in
    // front of the legs.
    QStringList kol{QStringLiteral("Rank")};
    for (int l = 1; l <= 8; ++l)
        kol << QStringLiteral("Avd%1").arg(l);
    DBGrid3 = tabell(yta, "DBGrid3", kol);
    DBGrid3->setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto *variabler = new QGroupBox(QStringLiteral("Variabler"), yta);
    auto *vl = new QVBoxLayout(variabler);
    vl->addWidget(DBGrid2);
    auto *radknappar = new QHBoxLayout;
    auto *nyRad = new QPushButton(QStringLiteral("Ny rad"), variabler);
    nyRad->setObjectName(QStringLiteral("BtnNyVariabel"));
    auto *taBort = new QPushButton(QStringLiteral("Ta bort rad"), variabler);
    taBort->setObjectName(QStringLiteral("BtnTaBortVariabel"));
    radknappar->addWidget(nyRad);
    radknappar->addWidget(taBort);
    vl->addLayout(radknappar);
    auto *rankning = new QGroupBox(QStringLiteral("Placering / Tid"), yta);
    auto *rl = new QVBoxLayout(rankning);
    rl->addWidget(DBGrid1);
    auto *nyRank = new QPushButton(QStringLiteral("Ny rad"), rankning);
    nyRank->setObjectName(QStringLiteral("BtnNyRank"));
    rl->addWidget(nyRank);
    auto *granserBox = new QGroupBox(QStringLiteral("Gränsvärden"), yta);
    auto *gl = new QVBoxLayout(granserBox);
    gl->addWidget(DBGrid4);
    Button1 = new QPushButton(QStringLiteral("Datum"), granserBox);
    Button1->setObjectName(QStringLiteral("Button1"));
    gl->addWidget(Button1);

    auto *chk = new QHBoxLayout;
    chk->addWidget(new QLabel(QStringLiteral("Eget hästval"), yta));
    // Chk is indexed by leg number from 1, and slot 0 is not used.
    for (int l = 1; l <= 8; ++l) {
        Chk[std::size_t(l)] = new QCheckBox(QString::number(l), yta);
        Chk[std::size_t(l)]->setObjectName(QStringLiteral("Chk%1").arg(l));
        chk->addWidget(Chk[std::size_t(l)]);
    }
    Edit2 = falt(yta, "Edit2");
    Edit1 = falt(yta, "Edit1");
    Edit3 = falt(yta, "Edit3");
    chk->addStretch();
    for (auto [t, e] : {std::pair{"Rader", Edit2}, std::pair{"Pris", Edit1}, std::pair{"Raderade", Edit3}}) {
        chk->addWidget(new QLabel(QString::fromLatin1(t), yta));
        chk->addWidget(e);
    }

    auto *mitt = new QHBoxLayout;
    mitt->addWidget(variabler, 3);
    mitt->addWidget(rankning, 2);
    mitt->addWidget(granserBox, 3);
    auto *lay = new QVBoxLayout(yta);
    lay->addLayout(huvud);
    lay->addLayout(mitt, 2);
    lay->addWidget(DBGrid3, 3);
    lay->addLayout(chk);
    panel2Layout()->addWidget(yta);

    // A failed read is shown but does not stop the window from being built; visaGranser() then
    // shows whatever granser holds.
    try {
        m_variabelnamn = variabelnamn(m_dm.db());
        granser = gransTabell(m_dm.db());
    } catch (const DbError &e) {
        fel(e.text());
    }
    visaGranser();

    // The dialogs are kept as callables in members, and the click handlers go through them instead
    // of opening a dialog themselves. The answer follows valjRad(): an id, 0 for nothing chosen,
    // or -1 for "Nytt urval".
    valjUrval = [this](const QList<Urval> &l) {
        QStringList t;
        QList<int> v;
        for (const Urval &u : l) {
            t << QStringLiteral("%1  %2  %3  %4  mall %5").arg(u.id).arg(u.datum, u.bana, u.typ).arg(u.mallnr);
            v << u.id;
        }
        return valjRad(this, QStringLiteral("SQL Urval & Ranking"), t, v, QStringLiteral("Nytt urval"), -1);
    };
    valjMall = [this](const QList<Mall> &l) {
        QStringList t;
        QList<int> v;
        for (const Mall &m : l) {
            t << QStringLiteral("%1  %2").arg(m.nr).arg(m.namn);
            v << m.nr;
        }
        return valjRad(this, QStringLiteral("SQL Mall för Urval"), t, v, QStringLiteral("Skapa Ny"), -1);
    };
    valjEgna = [this](const QString &titel, const QList<std::pair<int, QString>> &starter, const QList<int> &bockade) {
        return bocklista(this, titel, starter, bockade);
    };
    // Lets the user tick the days to leave out. The extra row ticks the days whose payout passes
    // an amount, searched from the first listed day, or from the window's own date when the list
    // is empty, up to the window's date.
    valjDagar = [this](const QList<Dag> &dagar, const QList<int> &bockade) {
        QList<std::pair<int, QString>> rader;
        for (const Dag &d : dagar)
            rader << std::pair{d.id, d.datum + QLatin1Char(' ') + d.bana};
        const QString fran = dagar.isEmpty() ? datum : dagar.first().datum;
        return bocklista(this, QStringLiteral("Datumintervall (markera borttag)"), rader, bockade, [&](QListWidget *lista) {
            auto *rad = new QHBoxLayout;
            auto *belopp = new QLineEdit(QStringLiteral("1000000"), lista->parentWidget());
            belopp->setObjectName(QStringLiteral("Edit1"));
            auto *bort = new QPushButton(QStringLiteral("Bort"), lista->parentWidget());
            rad->addWidget(new QLabel(QStringLiteral("Borttag Utdelning >"), lista->parentWidget()));
            rad->addWidget(belopp);
            rad->addWidget(bort);
            static_cast<QVBoxLayout *>(lista->parentWidget()->layout())->addLayout(rad);
            connect(bort, &QPushButton::clicked, lista, [this, lista, belopp, fran] {
                // Kronor as typed, "10 000" too.
                const std::optional<int> b = typatHeltal(belopp->text());
                // Text that is not a whole number is reported and marked for retyping, and no
                // ticks change.
                if (!b) {
                    fel(inteheltal(belopp->text()));
                    belopp->setFocus();
                    belopp->selectAll();
                    return;
                }
                try {
                    const QList<Dag> over = dagarOverUtdelning(m_dm.db(), typ, fran, datum, *b);
                    // Days are matched on the row text, so the date, space and track here must be
                    // put together just as in the rows above. Ticks are only added: a lower amount
                    // tried later adds days, and a higher one does not untick those already
                    // marked.
                    for (int i = 0; i < lista->count(); ++i)
                        for (const Dag &d : over)
                            if (lista->item(i)->text() == d.datum + QLatin1Char(' ') + d.bana)
                                lista->item(i)->setCheckState(Qt::Checked);
                } catch (const DbError &e) {
                    fel(e.text());
                }
            });
        });
    };

    connect(ToolBtnEmpty, &QToolButton::clicked, this, &TfrmSqlUrval::tombilden);
    connect(ToolBtnSearch, &QToolButton::clicked, this, &TfrmSqlUrval::ToolBtnSearchClick);
    connect(ToolBtnBlixt, &QToolButton::clicked, this, &TfrmSqlUrval::ToolBtnBlixtClick);
    connect(ToolBtnSokMall, &QToolButton::clicked, this, &TfrmSqlUrval::ToolBtnSokMallClick);
    connect(ToolBtnSpara, &QToolButton::clicked, this, &TfrmSqlUrval::ToolBtnSparaClick);
    connect(ToolBtnFlytta, &QToolButton::clicked, this, &TfrmSqlUrval::ToolBtnFlyttaClick);
    connect(ToolBtnOptimera, &QToolButton::clicked, this, &TfrmSqlUrval::ToolBtnOptimeraClick);
    connect(ToolBtnStats, &QToolButton::clicked, this, [this] { ToolBtnStatsClick(); });
    connect(Button1, &QPushButton::clicked, this, &TfrmSqlUrval::Button1Click);
    connect(ToolBtnHelp, &QToolButton::clicked, this, [] { Webbplats::oppna(Webbplats::hjalpsida(QStringLiteral("sql_urval.htm"))); });
    connect(nyRad, &QPushButton::clicked, this, [this] { laggTillVariabel(m_variabelnamn.value(0), 0); });
    connect(taBort, &QPushButton::clicked, this, [this] {
        if (DBGrid2->currentRow() >= 0)
            DBGrid2->removeRow(DBGrid2->currentRow());
    });
    connect(nyRank, &QPushButton::clicked, this, [this] { laggTillRank(QStringLiteral("Ranktal"), QStringLiteral("<="), 0); });
    // Column 0 is the rank and belongs to no leg, so a double click there does nothing.
    connect(DBGrid3, &QTableWidget::cellDoubleClicked, this, [this](int, int col) {
        if (col >= 1 && col <= 8)
            egetHastval(col);
    });
    // clicked, unlike toggled, comes only from the user, so setting the button from m_dm.beroende
    // at start does not write the value back.
    connect(RBPlacering, &QRadioButton::clicked, this, [this] { m_dm.beroende = 1; });
    connect(RBTid, &QRadioButton::clicked, this, [this] { m_dm.beroende = 2; });
    sattKnappar(false);
    laddaformpos(this, 20, 30, 992, 640, QStringLiteral("SQL Urval & Ranking"));
}

void TfrmSqlUrval::fel(const QString &text) { ErrorBox::show(this, text); }

// 1 is placing and 2 is time, the same coding as m_dm.beroende. The value goes with every
// template, selection and calculation made from this window.
int TfrmSqlUrval::beroende() const { return RBTid->isChecked() ? 2 : 1; }

// The id field is the only place where the current selection is kept. An empty field gives 0,
// which callers treat as "no selection yet" by testing for > 0.
int TfrmSqlUrval::urvid() const { return DBEdit4->text().trimmed().toInt(); }

// Covers the buttons that need a selection on screen. They are off from the start and after
// tombilden(), and come on again when visamall(), oppna() or the search has filled the form.
void TfrmSqlUrval::sattKnappar(bool pa)
{
    for (QToolButton *b : {ToolBtnSpara, ToolBtnBlixt, ToolBtnFlytta, ToolBtnSokMall})
        b->setEnabled(pa);
}

void TfrmSqlUrval::visaGranser()
{
    DBGrid4->setRowCount(int(granser.size()));
    for (int i = 0; i < int(granser.size()); ++i) {
        const Grans &g = granser[i];
        const QStringList t{QString::number(g.vnr), g.variabel, g.op, QString::number(g.grans), QString::number(g.bort)};
        for (int c = 0; c < t.size(); ++c)
            DBGrid4->setItem(i, c, new QTableWidgetItem(t[c]));
    }
}

// Adds a row at the end with the name in a combo box. The number and operator are not passed in:
// posta() looks them up from the name, now and each time the user picks another one.
void TfrmSqlUrval::laggTillVariabel(const QString &namn, double varde)
{
    const int r = DBGrid2->rowCount();
    DBGrid2->insertRow(r);
    auto *val = new QComboBox(DBGrid2);
    val->addItems(m_variabelnamn);
    val->setCurrentText(namn);
    DBGrid2->setCellWidget(r, 1, val);
    // The row is found by its combo box on each call, not remembered as a number, since "Ta bort
    // rad" moves the rows below it up. The 0 passed as value does not matter, as only the number
    // and operator are used. A name without a match leaves the two cells as they are.
    auto posta = [this, val] {
        // The name picks the number and the operator: the sign of the catalogue decides.
        for (int i = 0; i < DBGrid2->rowCount(); ++i)
            if (DBGrid2->cellWidget(i, 1) == val)
                if (const auto v = postaVariabel(m_dm, val->currentText(), 0)) {
                    DBGrid2->setItem(i, 0, new QTableWidgetItem(QString::number(v->vnr)));
                    DBGrid2->setItem(i, 2, new QTableWidgetItem(v->op));
                }
    };
    connect(val, &QComboBox::currentTextChanged, this, posta);
    // Variable limits are held without decimals: 12.6 is shown as 13, and 13 is what mallen()
    // reads back. Rank limits in the other grid keep two decimals.
    DBGrid2->setItem(r, 3, new QTableWidgetItem(QString::number(varde, 'f', 0)));
    for (int c : {0, 2}) {
        DBGrid2->setItem(r, c, new QTableWidgetItem);
        DBGrid2->item(r, c)->setFlags(Qt::ItemIsEnabled);
    }
    try {
        posta();
    } catch (const DbError &e) {
        fel(e.text());
    }
}

// Adds a rank condition at the end. Unlike a variable row, the operator is free to choose here and
// comes from the caller.
void TfrmSqlUrval::laggTillRank(const QString &namn, const QString &op, double varde)
{
    const int r = DBGrid1->rowCount();
    DBGrid1->insertRow(r);
    auto *val = new QComboBox(DBGrid1);
    // The order of these names is part of the data: mallen() makes the condition number from the
    // position, 200 for Ranktal up to 203 for Ranktid. Add new names last. The box is not
    // editable, so a name outside the list leaves it on the first entry.
    val->addItems({QStringLiteral("Ranktal"), QStringLiteral("Rank"), QStringLiteral("Tidsrank"), QStringLiteral("Ranktid")});
    val->setCurrentText(namn);
    DBGrid1->setCellWidget(r, 0, val);
    auto *o = new QComboBox(DBGrid1);
    o->addItems({QStringLiteral("<="), QStringLiteral(">=")});
    o->setCurrentText(op);
    DBGrid1->setCellWidget(r, 1, o);
    DBGrid1->setItem(r, 2, new QTableWidgetItem(punkttillkomma(QString::number(varde, 'f', 2))));
}

// Reads the form into a Mall without changing it. nullopt means that a field could not be read and
// the caller must stop, so that no half-read template is calculated or saved.
std::optional<Mall> TfrmSqlUrval::mallen()
{
    // A limit typed into a grid: empty is 0, any other text must be a number.
    const auto grans = [this](const QTableWidgetItem *it) -> std::optional<double> {
        const QString t = it ? it->text().trimmed() : QString();
        if (t.isEmpty())
            return 0.0;
        if (const std::optional<double> v = SettingsEdits::tal(t))
            return v;
        fel(intetal(t));
        return std::nullopt;
    };
    Mall m;
    m.nr = DBEdit5->text().trimmed().toInt(); // filled by the program, not typed
    m.namn = DBEdit6->text();
    m.beroende = beroende();
    const std::optional<int> antvar = heltalIFalt(DBEdit7, 0);
    if (!antvar)
        return std::nullopt;
    const std::optional<int> anttvl = heltalIFalt(DBEdit8, 0);
    if (!anttvl)
        return std::nullopt;
    m.antvar = *antvar;
    m.anttvl = *anttvl;
    // The operator is taken from postaVariabel() and not from the grid, so text typed in the
    // number or operator cells has no effect. A row whose name gives no match is left out of the
    // template.
    for (int i = 0; i < DBGrid2->rowCount(); ++i) {
        auto *val = qobject_cast<QComboBox *>(DBGrid2->cellWidget(i, 1));
        const std::optional<double> v = grans(DBGrid2->item(i, 3));
        if (!v)
            return std::nullopt;
        const double varde = *v;
        if (val)
            if (const auto v = postaVariabel(m_dm, val->currentText(), varde))
                m.variabler << *v;
    }
    for (int i = 0; i < DBGrid1->rowCount(); ++i) {
        auto *val = qobject_cast<QComboBox *>(DBGrid1->cellWidget(i, 0));
        auto *op = qobject_cast<QComboBox *>(DBGrid1->cellWidget(i, 1));
        const std::optional<double> v = grans(DBGrid1->item(i, 2));
        if (!v)
            return std::nullopt;
        const double varde = *v;
        // 200 plus the position in the list: "Tidsrank" is third, index 2, and gets 202. max()
        // turns index -1, nothing chosen, into 200.
        const int vnr = 200 + std::max(0, val->currentIndex());
        m.rank << Villkor{vnr, val->currentText(), op->currentText(), varde};
    }
    return m;
}

// A template without a number leaves the number field empty, and an empty field is what makes
// ToolBtnSparaClick() refuse to save.
void TfrmSqlUrval::visaMallhuvud(const Mall &m)
{
    DBEdit5->setText(m.nr > 0 ? QString::number(m.nr) : QString());
    DBEdit6->setText(m.namn);
    DBEdit7->setText(QString::number(m.antvar));
    DBEdit8->setText(QString::number(m.anttvl));
}

// Replaces the rows of both condition grids with those of template nr and turns the buttons on.
// With nr 0 or below the grids end up empty and the template's head fields keep their text. No
// system is calculated here; callers that want one call ToolBtnBlixtClick() afterwards.
void TfrmSqlUrval::visamall(int nr)
{
    DBGrid2->setRowCount(0);
    DBGrid1->setRowCount(0);
    if (nr > 0) {
        const Mall m = lasMall(m_dm, nr);
        visaMallhuvud(m);
        for (const Villkor &v : m.variabler)
            laggTillVariabel(v.namn, v.varde);
        for (const Villkor &v : m.rank)
            laggTillRank(v.namn, v.op, v.varde);
    }
    sattKnappar(true);
}

int TfrmSqlUrval::nyMallNamn(const QString &namn) { return nyMall(m_dm.db(), m_nyMallOsvarad, namn, beroende()); }

// The entry point after construction: datum, bana, bannamn, typ and antlopp must be set first. It
// shows the day's first selection, or creates one if there is none. It has no catch of its own, so
// a DbError from its own reads goes on to the caller.
void TfrmSqlUrval::oppna()
{
    EditDatum->setText(datum);
    EditBana->setText(bannamn);
    EditTyp->setText(typ);
    // GS75 shows every leg column, as V86 does.
    const int visa = typ == u"GS75" ? 8 : betLegs(typ);
    // Unused legs are hidden, not removed, so column and leg numbers stay the same. With 5 legs,
    // columns 6 to 8 and their check boxes disappear.
    for (int l = 1; l <= 8; ++l) {
        DBGrid3->setColumnHidden(l, l > visa);
        Chk[std::size_t(l)]->setVisible(l <= visa);
    }
    const std::optional<Urval> u = forstaUrval(m_dm.db(), datum, bana);
    if (u) {
        DBEdit4->setText(QString::number(u->id));
        if (u->mallnr > 0) {
            visamall(u->mallnr);
            const QList<Egen> e = egna(m_dm.db(), u->id);
            // The boxes must be ticked before ToolBtnBlixtClick(), which reads them to tell
            // skapaSystem() which legs use the user's own picks. The range test keeps the index
            // within the eight boxes.
            for (const Egen &x : e)
                if (x.avd >= 1 && x.avd <= 8)
                    Chk[std::size_t(x.avd)]->setChecked(true);
            ToolBtnBlixtClick();
        }
        sattKnappar(true);
        return;
    }
    // No selection exists for the day: one is created and its template shown, but no system is
    // made until the user asks for it.
    const Urval nytt = skapaForstaUrval(m_dm.db(), datum, bana, typ, beroende());
    lastsqlurval = nytt.id;
    DBEdit4->setText(QString::number(lastsqlurval));
    visamall(nytt.mallnr);
}

// Clears the selection, the template and the result on screen. Date, track and bet type stay, so
// the user can search again for the same day. Since the id field is emptied too, callers must
// write a new id after this call, not before.
void TfrmSqlUrval::tombilden()
{
    for (int l = 1; l <= 8; ++l)
        Chk[std::size_t(l)]->setChecked(false);
    Edit1->clear();
    Edit2->clear();
    Edit3->clear();
    DBGrid1->setRowCount(0);
    DBGrid2->setRowCount(0);
    DBGrid3->setRowCount(0);
    for (QLineEdit *e : {DBEdit4, DBEdit5, DBEdit6, DBEdit7, DBEdit8})
        e->clear();
    sattKnappar(false);
    ToolBtnSearch->setEnabled(true);
}

// Calculates the system from what the form shows now, saved or not. Saved own picks are read only
// when there is a selection id. On an unreadable field or a DbError it returns before the grid is
// touched, so the previous result stays visible.
void TfrmSqlUrval::ToolBtnBlixtClick()
{
    try {
        std::array<bool, 9> endast{};
        for (int l = 1; l <= 8; ++l)
            endast[std::size_t(l)] = Chk[std::size_t(l)]->isChecked();
        const QList<Egen> e = urvid() > 0 ? egna(m_dm.db(), urvid()) : QList<Egen>{};
        const std::optional<Mall> m = mallen();
        if (!m)
            return;
        korning = skapaSystem(m_dm.db(), datum, bana, typ, antlopp, beroende(), *m, e, endast);
    } catch (const DbError &e) {
        fel(e.text());
        return;
    }
    DBGrid3->setRowCount(int(korning.rader.size()));
    for (int i = 0; i < int(korning.rader.size()); ++i) {
        const Rad &r = korning.rader[std::size_t(i)];
        // The colour starts as white and getbrushcolor() may change it from the ranking value. The
        // whole row gets the colour, including legs with no horse at that rank.
        quint8 cr = 255, cg = 255, cb = 255;
        m_dm.getbrushcolor(r.ranktal, cr, cg, cb);
        const QColor farg(cr, cg, cb);
        auto *rank = new QTableWidgetItem(QString::number(i + 1));
        rank->setBackground(farg);
        DBGrid3->setItem(i, 0, rank);
        for (int l = 1; l <= 8; ++l) {
            auto *it = new QTableWidgetItem(r.avd[std::size_t(l)]);
            it->setBackground(farg);
            DBGrid3->setItem(i, l, it);
        }
    }
    Edit2->setText(svTal(double(korning.antalRader), 0));
    Edit1->setText(svTal(korning.pris, 2));
    Edit3->setText(QString::number(korning.raderade));
}

void TfrmSqlUrval::ToolBtnSparaClick()
{
    // The number field is read-only, so an empty one means that no template has been loaded, not
    // that the user forgot to type it.
    if (DBEdit5->text().trimmed().isEmpty()) {
        fel(QStringLiteral("Mallnr saknas"));
        return;
    }
    const std::optional<Mall> mall = mallen();
    if (!mall)
        return;
    try {
        const Mall &m = *mall;
        // A nonzero answer is the id to show from now on; 0 leaves the id field as it is.
        if (const int nytt = sparaUrval(m_dm.db(), urvid(), datum, bana, typ, m))
            DBEdit4->setText(QString::number(nytt));
    } catch (const DbError &e) {
        fel(e.text());
        return;
    }
    ToolBtnOptimera->setEnabled(true);
}

// Sends the last calculated system, as held in korning, to the Spelförslag window. Changes made in
// the conditions since then are not included until a new system has been made.
void TfrmSqlUrval::ToolBtnFlyttaClick()
{
    if (!spelforslag) {
        fel(QStringLiteral("Spelförslag är stängt: urvalet kan inte flyttas."));
        return;
    }
    // One list per leg, indexed from 1 and in ranking order. Empty cells are skipped, so the lists
    // differ in length: a leg with 8 horses gives 8 texts beside another with 12. min() keeps the
    // leg number within the array.
    std::array<QStringList, 9> texter;
    for (const Rad &r : korning.rader)
        for (int l = 1; l <= std::min(antlopp, 8); ++l)
            if (!r.avd[std::size_t(l)].isEmpty())
                texter[std::size_t(l)] << r.avd[std::size_t(l)];
    spelforslag->taEmotRam(texter, antlopp, spelforslag->view().band);
}

void TfrmSqlUrval::ToolBtnSearchClick()
{
    try {
        const int val = valjUrval(urvalen(m_dm.db(), datum, bana));
        if (val == -1) {
            // "Nytt urval": a selection with a new template of its own, filled from the winners and saved.
            const Urval nytt = nyttUrval(m_dm.db(), m_nyttUrvalOsvarad, datum, bana, typ, beroende());
            lastsqlurval = nytt.id;
            tombilden();
            DBEdit4->setText(QString::number(lastsqlurval));
            visamall(nytt.mallnr);
            ToolBtnOptimeraClick();
            ToolBtnSparaClick();
            return;
        }
        // 0 is a cancelled dialog, and returning before tombilden() keeps the current selection on
        // screen.
        if (val <= 0)
            return;
        tombilden();
        const Urval u = lasUrval(m_dm.db(), val);
        DBEdit4->setText(QString::number(u.id));
        if (u.mallnr > 0) {
            visamall(u.mallnr);
            for (const Egen &x : egna(m_dm.db(), u.id))
                if (x.avd >= 1 && x.avd <= 8)
                    Chk[std::size_t(x.avd)]->setChecked(true);
            ToolBtnBlixtClick();
        }
        sattKnappar(true);
    } catch (const DbError &e) {
        fel(e.text());
    }
}

void TfrmSqlUrval::ToolBtnSokMallClick()
{
    try {
        int nr = valjMall(mallar(m_dm.db(), beroende()));
        // The suggested name is the bet type and the next number: with getmallant() at 3 for V75
        // it is "V75-4".
        if (nr == -1)
            nr = nyMallNamn(typ + QLatin1Char('-') + QString::number(m_dm.getmallant(typ) + 1));
        ToolBtnOptimera->setEnabled(true);
        if (nr <= 0)
            return;
        visamall(nr);
        // A template without rank conditions gets its limits calculated at once. One that has them
        // is only shown, and the user starts the system with "Skapa System".
        if (DBGrid1->rowCount() == 0)
            ToolBtnOptimeraClick();
    } catch (const DbError &e) {
        fel(e.text());
    }
}

// Calculates new limits for the template and replaces the conditions in the form with them, then
// makes a system from the result. Nothing is saved, so the stored template is unchanged until
// "Spara".
void TfrmSqlUrval::ToolBtnOptimeraClick()
{
    const std::optional<int> v = typatHeltal(DBEdit7->text()), t = typatHeltal(DBEdit8->text());
    if (!v || !t) {
        fel(QStringLiteral("Antal variabler och Antal tävlingar måste vara heltal"));
        // If both fields are wrong, the first one gets the focus; the other is caught on the next
        // try.
        QLineEdit *e = !v ? DBEdit7 : DBEdit8;
        e->setFocus();
        e->selectAll();
        return;
    }
    const int antvar = *v, anttvl = *t;
    try {
        std::optional<Mall> mall = mallen();
        if (!mall)
            return;
        Mall &m = *mall;
        // Works on a copy read from the form. The grids are emptied only after optimera() has
        // returned, so a DbError from it leaves the user's conditions in place.
        optimera(m_dm, typ, datum, anttvl, antvar, tvldagarr, granser, m);
        DBGrid1->setRowCount(0);
        DBGrid2->setRowCount(0);
        for (const Villkor &v : std::as_const(m.variabler))
            laggTillVariabel(v.namn, v.varde);
        for (const Villkor &v : std::as_const(m.rank))
            laggTillRank(v.namn, v.op, v.varde);
    } catch (const DbError &e) {
        fel(e.text());
        return;
    }
    // optimera() is handed granser, so the limits grid is redrawn before the system is made.
    visaGranser();
    ToolBtnBlixtClick();
}

void TfrmSqlUrval::Button1Click()
{
    const std::optional<int> antal = typatHeltal(DBEdit8->text());
    if (!antal) {
        fel(QStringLiteral("Antal tävlingar måste vara ett heltal"));
        DBEdit8->setFocus();
        DBEdit8->selectAll();
        return;
    }
    const int anttvl = *antal;
    try {
        const std::optional<QList<int>> v = valjDagar(perioddagar(m_dm.db(), typ, datum, bana, anttvl), tvldagarr);
        // Leaving the dialog keeps the earlier choice, while OK with no ticks empties it. At most
        // the first 101 ids are kept: of 150 ticked days, the last 49 are dropped. The choice
        // takes effect the next time limits are calculated.
        if (v)
            tvldagarr = v->mid(0, 101);
    } catch (const DbError &e) {
        fel(e.text());
    }
}

// Lets the user pick horses for one leg. Picks are stored under the selection's id, so one must
// exist first.
void TfrmSqlUrval::egetHastval(int avd)
{
    if (urvid() <= 0) {
        fel(QStringLiteral("SQL Urval saknas"));
        return;
    }
    try {
        QList<std::pair<int, QString>> starter;
        QHash<int, QString> namn;
        Mall alla;
        // The starters come from a run with an empty template, no picks and no legs marked, so the
        // conditions and ticks in the form do not narrow the list. The result stays local, and
        // korning still holds the system on screen.
        const Korning k = skapaSystem(m_dm.db(), datum, bana, typ, antlopp, beroende(), alla, {}, {});
        for (const Rad &r : k.rader)
            if (!r.avd[std::size_t(avd)].isEmpty()) {
                // A cell starts with the post, followed by a space and the rest of the text. "7
                // Nova Star" gives post 7 and, from section(), everything after the first space:
                // "Nova Star".
                const int spar = foreblank(r.avd[std::size_t(avd)]).toInt();
                starter << std::pair{spar, r.avd[std::size_t(avd)]};
                namn[spar] = r.avd[std::size_t(avd)].section(QLatin1Char(' '), 1);
            }
        QList<int> bockade;
        for (const Egen &e : egna(m_dm.db(), urvid()))
            if (e.avd == avd)
                bockade << e.spar;
        const std::optional<QList<int>> val = valjEgna(QStringLiteral("Eget hästval Avd %1").arg(avd), starter, bockade);
        if (!val)
            return;
        QList<Egen> picks;
        // The dialog returns only posts, so the names are fetched from the table built above.
        for (int spar : *val)
            picks << Egen{avd, spar, namn.value(spar)};
        // An empty list is saved as well, which is how picks for a leg are taken away; the leg's
        // box is then unticked. The new system at the end reads both the stored picks and the box,
        // so it must come after them.
        sparaEgna(m_dm.db(), urvid(), avd, picks);
        Chk[std::size_t(avd)]->setChecked(!picks.isEmpty());
    } catch (const DbError &e) {
        fel(e.text());
        return;
    }
    ToolBtnBlixtClick();
}

// The new window deletes itself when closed, so the caller does not own the returned pointer and
// must not use it after that. When it sits in an MDI frame, the frame must be shown as well as the
// widget.
TfrmVariabelstatistik *TfrmSqlUrval::ToolBtnStatsClick()
{
    auto *w = new TfrmVariabelstatistik(m_mdi, m_dm);
    w->setAttribute(Qt::WA_DeleteOnClose);
    if (auto *sub = qobject_cast<QMdiSubWindow *>(w->parentWidget()))
        sub->show();
    w->show();
    return w;
}
