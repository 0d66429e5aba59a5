/*
 * Shows the saved win bets of one date in a grid and lets the user edit, hand in, grade, print and
 * delete them. lasSpel reads the list spel, then fills the grid through visa and the totals
 * through summor; grid row r is taken to be spel.at(r), so the two must stay in step. Actions that
 * change stored bets go to KellyLager or VpBetFile first and then read the list again instead of
 * patching it, and nyBank passes a changed bank on to frmKelly. m_fyller is raised while code
 * writes to cells, so that DBGrid1CellChanged reacts to the user's edits alone.
 */
#include "Tfrmkellydb.h"
#include "Verktygsknapp.h"

#include "DBNavigator.h"
#include "DbError.h"
#include "ErrorBox.h"
#include "FokusTillbaka.h"
#include "Formpositioner.h"
#include "KellyRapporter.h"
#include "KellyUi.h"
#include "PanelStatusBar.h"
#include "PlayedSystemBetFile.h"
#include "Tdm.h"
#include "TfrmKelly.h"
#include "UnitLib.h"
#include "VpBetFile.h"
#include "Webbplats.h"
#include "WindowOpeners.h"
#include "report/ReportOutput.h"

#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>

namespace {
// Column numbers of DBGrid1. Their order has to match both the headings given to KellyUi::grid and
// the list built by texter: DBGrid1CellChanged finds the edited field by these numbers, so a
// column moved in one place only would store a value in the wrong field.
enum { KolBana, KolLopp, KolAvd, KolSpar, KolHorse, KolRank, KolPlvodds, KolAtgodds, KolPlacering, KolSpelad, KolStake, KolKr, KolUtd };
}

// Builds the widgets, then fills them. m_datum keeps the opening date and decides which bets are
// listed; the date, track and type fields start with the given values but can be retyped, and it
// is fetching and grading that read them. Retyping the date therefore does not change the list.
Tfrmkellydb::Tfrmkellydb(QMdiArea *mdi, Tdm &dm, const QString &datum, const QString &bana, const QString &typ,
                         QWidget *parent)
    : TfrmMall2(mdi, parent)
    , m_dm(dm)
    , m_datum(datum)
{
    setObjectName(QStringLiteral("frmkellydb"));
    ToolBtnEmpty->setToolTip(QStringLiteral("Töm"));
    visaVerktygsknapp(ToolBtnSearch, false);
    ToolBtnBlixt->setToolTip(QStringLiteral("Lämna in vinnarspel till ATG"));
    ToolBtnBlixt->setText(QStringLiteral("Lämna in vinnarspel till ATG"));
    using KellyUi::knapp;
    ToolButton1 = knapp(ToolBar1, this, QStringLiteral("ToolButton1"), QStringLiteral("Hämta resultat från ATG"));
    ToolButton3 = knapp(ToolBar1, this, QStringLiteral("ToolButton3"), QStringLiteral("Inloggning ATG"));
    ToolButton2 = knapp(ToolBar1, this, QStringLiteral("ToolButton2"), QStringLiteral("Uppdatera resultat"));
    ToolButton4 = knapp(ToolBar1, this, QStringLiteral("ToolButton4"), QStringLiteral("Utskrift"));
    ToolBtnTaBort = knapp(ToolBar1, this, QStringLiteral("ToolBtnTaBort"), QStringLiteral("Ta bort spel"));
    DBNavigator1->hide();

    const auto edit = [this](const QString &namn, const QString &text, bool ro) {
        auto *e = new QLineEdit(text, this);
        e->setObjectName(namn);
        e->setReadOnly(ro);
        e->setMaximumWidth(110);
        return e;
    };
    EditDatum = edit(QStringLiteral("EditDatum"), datum, false);
    EditBana = edit(QStringLiteral("EditBana"), bana, false);
    EditTyp = edit(QStringLiteral("EditTyp"), typ, false);
    // The three sums are read-only because summor works them out from spel.
    EditVinst = edit(QStringLiteral("EditVinst"), QString(), true);
    EditInsats = edit(QStringLiteral("EditInsats"), QString(), true);
    EditNetto = edit(QStringLiteral("EditNetto"), QString(), true);
    ButtonVinst = new QPushButton(QStringLiteral("Vinst"), this);
    ButtonVinst->setObjectName(QStringLiteral("ButtonVinst"));
    LabelVinst = new QLabel(QStringLiteral(" = "), this);
    LabelVinst->setObjectName(QStringLiteral("LabelVinst"));
    auto *rad1 = new QHBoxLayout;
    for (auto [text, e] : {std::pair{"Datum", EditDatum}, std::pair{"Bana", EditBana}, std::pair{"Typ", EditTyp}}) {
        rad1->addWidget(new QLabel(QString::fromUtf8(text), this));
        rad1->addWidget(e);
    }
    rad1->addStretch(1);
    auto *rad2 = new QHBoxLayout;
    for (auto [text, e] : {std::pair{"Vinst", EditVinst}, std::pair{"Insats", EditInsats}, std::pair{"Netto", EditNetto}}) {
        rad2->addWidget(new QLabel(QString::fromUtf8(text), this));
        rad2->addWidget(e);
    }
    rad2->addWidget(ButtonVinst);
    rad2->addWidget(LabelVinst, 1);
    DBGrid1 = KellyUi::grid(this, QStringLiteral("DBGrid1"),
                            {QStringLiteral("Bana"), QStringLiteral("Lopp"), QStringLiteral("Avd"), QStringLiteral("Spår"),
                             QStringLiteral("Häst"), QStringLiteral("Rank"), QStringLiteral("Plvodds"),
                             QStringLiteral("Atgodds"), QStringLiteral("Placering"), QStringLiteral("Spelad"),
                             QStringLiteral("Insats%"), QStringLiteral("Insats Kr"), QStringLiteral("Vinst")});
    // Bets are edited in place by double-click, edit key or simply typing; visa locks the cells
    // that identify the bet.
    DBGrid1->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                             | QAbstractItemView::AnyKeyPressed);
    panel2Layout()->addLayout(rad1);
    panel2Layout()->addLayout(rad2);
    panel2Layout()->addWidget(DBGrid1, 1);

    // The dialogs are function members rather than direct calls, so a caller can put in its own
    // answer and run the handlers without a box on the screen.
    fraga = [this](const QString &text) {
        const FokusTillbaka tillbaka(this);
        return QMessageBox::question(this, windowTitle(), text, QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok;
    };
    information = [this](const QString &text) {
        const FokusTillbaka tillbaka(this);
        QMessageBox::information(this, windowTitle(), text);
    };
    fragaUnderNoll = [this](const QString &text) { return KellyUi::fragaUnderNoll(this, text); };
    visaRapport = [this](const BandedReport &r) { ReportOutput::preview(r, this); };

    connect(ToolBtnBlixt, &QToolButton::clicked, this, &Tfrmkellydb::ToolBtnBlixtClick);
    connect(ToolButton1, &QToolButton::clicked, this, &Tfrmkellydb::ToolButton1Click);
    connect(ToolButton2, &QToolButton::clicked, this, &Tfrmkellydb::ToolButton2Click);
    connect(ToolButton4, &QToolButton::clicked, this, &Tfrmkellydb::ToolButton4Click);
    connect(ToolBtnTaBort, &QToolButton::clicked, this, &Tfrmkellydb::ToolBtnTaBortClick);
    connect(ButtonVinst, &QPushButton::clicked, this, &Tfrmkellydb::ButtonVinstClick);
    // cellChanged is also emitted when code writes to a cell. The connection is made before
    // lasSpel fills the grid below, so it depends on m_fyller from the very first fill.
    connect(DBGrid1, &QTableWidget::cellChanged, this, &Tfrmkellydb::DBGrid1CellChanged);
    connect(ToolButton3, &QToolButton::clicked, this, [] {
        QUrl u(Webbplats::installning(QStringLiteral("AtgKundwebbAdress"), QStringLiteral("https://www.atg.se/")));
        // The host comes from the address setting, while scheme, path and an empty query are set
        // here, so whatever the setting has in those parts is replaced.
        u.setScheme(QStringLiteral("https"));
        u.setPath(QStringLiteral("/kundweb/jsp/login/login.jsp"));
        u.setQuery(QString());
        Webbplats::oppna(u);
    });
    connect(ToolBtnHelp, &QToolButton::clicked, this,
            [] { Webbplats::oppna(Webbplats::hjalpsida(QStringLiteral("rattningikellykalkylatorn.htm"))); });

    visaVerktygsknapp(ToolBtnEmpty, false);
    laddaformpos(this, 100, 230, 785, 640, QStringLiteral("Kellykalkylator sparad i DB"));
    setWindowTitle(QStringLiteral("Kellykalkylator sparad i DB"));
    // Comes last because it needs the grid and the sum fields to exist.
    lasSpel();
}

// Tells the user about an error. With fokus given, the keyboard moves to that field after
// ErrorBox::show has returned, ready for a correction.
void Tfrmkellydb::fel(const QString &text, QWidget *fokus)
{
    ErrorBox::show(this, text);
    if (fokus)
        fokus->setFocus();
}

// Reads the bets of m_datum again and redraws grid and totals. It replaces spel, so a reference
// into the list does not survive the call; handlers that reload work on a copy of their bet.
void Tfrmkellydb::lasSpel()
{
    try {
        spel = KellyLager::lista(m_dm, m_datum);
    } catch (const DbError &e) {
        fel(QStringLiteral("Errormessage: ") + e.text());
        // After a failed read the grid is left empty and the sums become 0, so old bets are not
        // shown as if they were current.
        spel.clear();
    }
    visa();
    // The sums are of the bets as stored now: an edited stake, a grading or
    // a deleted bet changes them.
    summor();
}

namespace {
// Gives one bet as cell texts in column order. visa uses it for whole rows, and DBGrid1CellChanged
// picks a single text from it to put a stored value back, so a restored cell looks exactly like a
// freshly filled one. A played bet shows as "1", an unplayed one as an empty cell.
QStringList texter(const KellyLager::Spel &s)
{
    return QStringList{s.bana,
                         QString::number(s.lopp),
                         QString::number(s.avd),
                         QString::number(s.spar),
                         s.horse,
                         QString::number(s.rank),
                         QString::number(s.plvodds),
                         QString::number(s.atgodds),
                         s.placering,
                         s.spelad ? QStringLiteral("1") : QString(),
                         KellyUi::tal(s.stake, 2, false),
                         KellyUi::tal(s.kr, 0),
                         KellyUi::tal(s.utd, 0)};
}
} // namespace

void Tfrmkellydb::visa()
{
    // Read before the refill, which may move or clear the current cell.
    const int aktuell = DBGrid1->currentRow();
    QList<QStringList> t;
    for (const KellyLager::Spel &s : std::as_const(spel))
        t << texter(s);
    // Filling a cell and changing its flags both emit cellChanged. Without this guard, the texts
    // written here would be taken for edits, stored, and followed by another reload. It has to
    // stay raised until the flags are set as well.
    m_fyller = true;
    KellyUi::fyll(DBGrid1, t);
    // Track, race and post are the bet's key.
    for (int r = 0; r < DBGrid1->rowCount(); ++r)
        for (int k : {KolBana, KolLopp, KolSpar})
            if (QTableWidgetItem *it = DBGrid1->item(r, k))
                it->setFlags(it->flags() & ~Qt::ItemIsEditable);
    m_fyller = false;
    // The row number is kept, not the bet. If row 2 of five is deleted, the bet after it becomes
    // current; if row 4, the last, is deleted, 4 is no longer below the new count of 4 and no row
    // is set here.
    if (aktuell >= 0 && aktuell < DBGrid1->rowCount())
        DBGrid1->setCurrentCell(aktuell, DBGrid1->currentColumn() >= 0 ? DBGrid1->currentColumn() : 0);
}

// Stores an edited cell. Text that cannot be read, a stake above the bank and a database error
// each put the old text back in the cell at once and leave the box to efterCellen; a change that
// goes through is followed by a reload of the whole list.
void Tfrmkellydb::DBGrid1CellChanged(int rad, int kolumn)
{
    using KellyLager::SpelFalt;
    if (m_fyller || rad < 0 || rad >= spel.size())
        return;
    // The columns that can be edited and the stored field behind each. Track, race and post are
    // absent because the bet is looked up by them; a change in a column not found here is ignored.
    static const QHash<int, SpelFalt> Falt{{KolAvd, SpelFalt::Avd},         {KolHorse, SpelFalt::Horse},
                                            {KolRank, SpelFalt::Rank},       {KolPlvodds, SpelFalt::Plvodds},
                                            {KolAtgodds, SpelFalt::Atgodds}, {KolPlacering, SpelFalt::Placering},
                                            {KolSpelad, SpelFalt::Spelad},   {KolStake, SpelFalt::Stake},
                                            {KolKr, SpelFalt::Kr},           {KolUtd, SpelFalt::Utd}};
    const auto f = Falt.constFind(kolumn);
    if (f == Falt.constEnd())
        return;
    const QTableWidgetItem *it = DBGrid1->item(rad, kolumn);
    QString meddelande;
    // No value means the text was refused, with the message in meddelande. A cell without an item
    // is read as empty text.
    const std::optional<QVariant> v = KellyLager::tolka(*f, it ? it->text() : QString(), &meddelande);
    // A copy, because the functions handed to efterCellen need the bet after this method has
    // returned and lasSpel may have replaced the list.
    const KellyLager::Spel s = spel.at(rad);
    if (!v) {
        // Only the cell shows the stored value again before the box: the
        // list is not rebuilt under the cell's editor, which holds the
        // keyboard and gets it back when the box closes.
        if (QTableWidgetItem *cell = DBGrid1->item(rad, kolumn)) {
            // Writing the old text back emits cellChanged too; the flag stops it from being
            // handled as a new edit.
            m_fyller = true;
            cell->setText(texter(s).value(kolumn));
            m_fyller = false;
        }
        efterCellen(DBGrid1, [this, meddelande] { fel(meddelande); });
        return;
    }
    try {
        // The first attempt only finds out whether the bank is enough: if it is not, nothing is
        // stored and overBanken is set. A false result without overBanken goes on to the reload
        // below, which shows whatever is stored.
        bool overBanken = false;
        if (!KellyLager::andra(m_dm, s.datum, s.bana, s.lopp, s.spar, *f, *v, false, &overBanken) && overBanken) {
            // A raised stake is money that is not there: the user says whether to stake it.
            if (QTableWidgetItem *cell = DBGrid1->item(rad, kolumn)) {
                m_fyller = true;
                cell->setText(texter(s).value(kolumn));
                m_fyller = false;
            }
            const QVariant varde = *v;
            efterCellen(DBGrid1, [this, s, varde, falt = *f] {
                // The question is about the increase, not the whole stake: going from 100 to 150
                // asks about 50. After a no there is nothing to undo, since the cell already shows
                // the old stake.
                const double mer = varde.toDouble() - s.kr;
                if (!fragaUnderNoll(KellyUi::underNollText(QStringLiteral("Höjningen av insatsen"), mer, m_dm.bank)))
                    return;
                // After a yes the same change is sent again, now without the arguments that asked
                // for the bank check. Bank and list are refreshed even if this write fails.
                try {
                    KellyLager::andra(m_dm, s.datum, s.bana, s.lopp, s.spar, falt, varde);
                } catch (const DbError &e) {
                    fel(QStringLiteral("Errormessage: ") + e.text());
                }
                nyBank();
                lasSpel();
            });
            return;
        }
    } catch (const DbError &e) {
        if (QTableWidgetItem *cell = DBGrid1->item(rad, kolumn)) {
            m_fyller = true;
            cell->setText(texter(s).value(kolumn));
            m_fyller = false;
        }
        // The list as stored, once the cell's editor is closed.
        efterCellen(DBGrid1, [this, text = e.text()] {
            fel(QStringLiteral("Errormessage: ") + text);
            lasSpel();
        });
        return;
    }
    // Stake and payout are the fields that move money; for the others the bank figure is left
    // alone.
    if (*f == SpelFalt::Kr || *f == SpelFalt::Utd)
        nyBank();
    lasSpel();
}

// Adds up the bets in memory; one without a payout counts as 0. Stakes of 100 and 50 with a single
// payout of 300 give 300 in Vinst, 150 in Insats and 150 in Netto.
void Tfrmkellydb::summor()
{
    double vinst = 0, insats = 0;
    for (const KellyLager::Spel &s : std::as_const(spel)) {
        vinst += s.utd.value_or(0);
        insats += s.kr;
    }
    EditVinst->setText(KellyUi::tal(vinst, 0));
    EditInsats->setText(KellyUi::tal(insats, 0));
    EditNetto->setText(KellyUi::tal(vinst - insats, 0));
}

// Does nothing while frmKelly is null, so callers need not check whether that window exists.
void Tfrmkellydb::nyBank()
{
    if (frmKelly)
        frmKelly->visaBank();
}

// Shows what the current bet would pay. The stored odds are divided by ten: odds 35 and a stake of
// 100 give 100 * 35 / 10 = 350. Without a current bet, or with a stake of 0, the label goes back
// to its empty form.
void Tfrmkellydb::ButtonVinstClick()
{
    const int r = DBGrid1->currentRow();
    if (r < 0 || r >= spel.size() || spel.at(r).kr <= 0) {
        LabelVinst->setText(QStringLiteral(" = "));
        return;
    }
    const KellyLager::Spel &s = spel.at(r);
    LabelVinst->setText(QStringLiteral(" = ") + QString::number(s.atgodds) + QStringLiteral(" * ") + KellyUi::tal(s.kr, 0)
                        + QStringLiteral(" = ") + KellyUi::tal(s.kr * s.atgodds / 10, 0));
}

// Writes the bet files from the list in memory and then reloads it. The reload comes before each
// message, on success and on failure, so the grid behind the box already shows what is stored.
void Tfrmkellydb::ToolBtnBlixtClick()
{
    try {
        const QString mapp = spelmapp.isEmpty() ? PlayedSystemBetFile::readyFolder(m_dm) : spelmapp;
        const QString host = Webbplats::installning(QStringLiteral("AtgWebservice"), QStringLiteral("http://www.atg.se"));
        const VpBetFile::Resultat r =
            VpBetFile::skriv(m_dm, spel, mapp, host, [this](const QString &kod) { return m_dm.getbana(kod); });
        lasSpel();
        if (r.redanInlamnat) {
            fel(QStringLiteral("Spelet redan inlämnat"));
            return;
        }
        // When no file was written and the bets were not handed in before, the user gets no
        // message.
        if (!r.filer.isEmpty())
            information(VpBetFile::rapport(r));
    } catch (const BetFileError &e) {
        lasSpel();
        fel(QStringLiteral("Filen till ATG kunde inte sparas: ") + e.text());
    } catch (const DbError &e) {
        lasSpel();
        fel(QStringLiteral("Errormessage: ") + e.text());
    }
}

// Opens the result page for the date, track and type in the fields. They are checked in that
// order, and the first empty one stops the method and gets the focus.
void Tfrmkellydb::ToolButton1Click()
{
    if (EditDatum->text().trimmed().isEmpty()) {
        fel(QStringLiteral("Datum måste anges"), EditDatum);
        return;
    }
    if (EditBana->text().trimmed().isEmpty()) {
        fel(QStringLiteral("Bankod måste anges"), EditBana);
        return;
    }
    if (EditTyp->text().trimmed().isEmpty()) {
        fel(QStringLiteral("Typ av tävling måste anges"), EditTyp);
        return;
    }
    const QString datum = EditDatum->text().trimmed();
    const QString bana = EditBana->text().trimmed();
    // The page gets a two-character track code with its second letter passed through gemener;
    // codes of other lengths go as typed. bana itself stays unchanged for the payout lookup and
    // the file name.
    QString sidbana = bana;
    if (sidbana.size() == 2)
        sidbana = sidbana.left(1) + gemener(sidbana.mid(1));
    // Stays 0 when the lookup throws, so a database error also ends at the check below and no page
    // is opened.
    int id = 0;
    try {
        id = KellyLager::utdrad(m_dm, datum, bana);
    } catch (const DbError &e) {
        fel(QStringLiteral("Errormessage: ") + e.text());
    }
    if (id == 0) {
        // Without a race day there is no payout row for the reader to fill.
        fel(QStringLiteral("Tävlingsdag saknas för ") + datum + QLatin1Char(' ') + bana);
        return;
    }
    QUrl u(Webbplats::installning(QStringLiteral("AtgResultatAdress"), QStringLiteral("https://www.atg.se/")));
    u.setPath(QStringLiteral("/ResultatServlet"));
    QUrlQuery q;
    // The page takes the date without hyphens: 2015-04-07 is sent as 20150407.
    q.addQueryItem(QStringLiteral("datum"), QString(datum).remove(u'-'));
    q.addQueryItem(QStringLiteral("bankod"), sidbana);
    q.addQueryItem(QStringLiteral("action"), QStringLiteral("ratt_rad"));
    q.addQueryItem(QStringLiteral("betType"), EditTyp->text().trimmed());
    u.setQuery(q);
    const WindowOpeners::Resultatsida vy{u.toString(),
                                         QStringLiteral("Res_") + kortdatum(datum) + QLatin1Char('_') + bana
                                             + QStringLiteral(".html"),
                                         EditTyp->text().trimmed(),
                                         datum,
                                         bana,
                                         QString::number(id),
                                         0};
    WindowOpeners::resultatsida(vy);
}

// Grades the bets of the typed date and track. Bank and list are refreshed after a database error
// as well; the reloaded list is still that of m_datum.
void Tfrmkellydb::ToolButton2Click()
{
    // An empty track (the list opened for every track) grades every track of the date.
    const QString datum = EditDatum->text().trimmed();
    const QString bana = EditBana->text().trimmed();
    // Filled only when some bets lack a result, and shown last, once bank and list are up to date.
    QString saknas;
    try {
        const KellyLager::Gradering g = KellyLager::gradera(m_dm, datum, bana);
        QString t = QStringLiteral(" Rättade spel ") + QString::number(g.graderade) + QStringLiteral("  vinster ")
                    + QString::number(g.vinnare);
        if (g.ograderade > 0) {
            t += QStringLiteral("  utan resultat ") + QString::number(g.ograderade);
            // Bets left ungraded are no success: their payouts are not in the bank.
            saknas = QStringLiteral("%1 av de sparade spelen %2%3 har inget resultat ännu. Hämta resultaten med "
                                    "\"Hämta resultat från ATG\" och tryck \"Uppdatera resultat\" igen.")
                         .arg(g.ograderade)
                         .arg(datum, bana.isEmpty() ? QString() : QStringLiteral(" bana ") + bana);
        }
        StatusBar1->setText(0, t);
    } catch (const DbError &e) {
        fel(QStringLiteral("Errormessage: ") + e.text());
    }
    nyBank();
    lasSpel();
    if (!saknas.isEmpty())
        fel(saknas);
}

// Prints the list as it stands in memory under the opening date, without reading the database.
void Tfrmkellydb::ToolButton4Click()
{
    const TQRKelly2 qr(m_datum, spel);
    visaRapport(qr.report());
}

// Deletes the current bet after a question. Bank and list are read again even if the deletion
// fails, so the window shows what is really stored.
void Tfrmkellydb::ToolBtnTaBortClick()
{
    const int r = DBGrid1->currentRow();
    if (r < 0 || r >= spel.size())
        return;
    if (!fraga(QStringLiteral("Ta bort post?")))
        return;
    const KellyLager::Spel s = spel.at(r);
    try {
        KellyLager::taBort(m_dm, s.datum, s.bana, s.lopp, s.spar);
    } catch (const DbError &e) {
        fel(QStringLiteral("Errormessage: ") + e.text());
    }
    nyBank();
    lasSpel();
}
