/*
 * Shows a double bet as head, issuer fields, coupons and file text, and writes it to disk as a bet
 * file. Two static functions open the window: one builds the coupons from the user's choices and
 * stores them in the database, the other takes a finished head and starts a timer. Both pass the
 * head to visa, which fills the controls and previews the text without writing. ToolBtnsaveClick,
 * reached from the button or the timer, makes a fresh issuer and file name and writes the head
 * that visa kept. A disabled save button marks the bet as saved.
 */
#include "Tfrmatginlamning.h"

#include "Clock.h"
#include "DailyDoubleChoices.h"
#include "DbError.h"
#include "ErrorBox.h"
#include "Formpositioner.h"
#include "MdiBarn.h"
#include "PanelStatusBar.h"
#include "PlayedSystemBetFile.h"
#include "Tdm.h"
#include "Webbplats.h"
#include "WindowOpeners.h"

#include <QCloseEvent>
#include <QDateEdit>
#include <QFile>
#include <QFormLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Column headings whose order must match the value list in visaIssuer, which fills the cells by
// position.
const QStringList IssuerFalt{QStringLiteral("xsi"),         QStringLiteral("company"),     QStringLiteral("product"),
                             QStringLiteral("version"),     QStringLiteral("createddate"), QStringLiteral("createdtime"),
                             QStringLiteral("schemaversion")};
// Same order as the values visa puts together for each coupon.
const QStringList KupongFalt{QStringLiteral("couponid"), QStringLiteral("date"), QStringLiteral("marks1"),
                             QStringLiteral("marks2"), QStringLiteral("stake")};

// The same setting the played systems' bet files read.
QString schemaHost()
{
    // Preview and save both take the host from here, so the two issuers are built from the same
    // setting.
    return Webbplats::installning(QStringLiteral("AtgWebservice"), QString::fromLatin1(DdBetFile::SchemaHost));
}

QTableWidget *grid(QWidget *parent, const QString &namn, const QStringList &kolumner)
{
    auto *g = new QTableWidget(0, int(kolumner.size()), parent);
    g->setObjectName(namn);
    g->setHorizontalHeaderLabels(kolumner);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    return g;
}
} // namespace

Tfrmatginlamning::Tfrmatginlamning(QMdiArea *mdi, Tdm &dm, QWidget *parent)
    : QWidget(parent)
    , m_dm(dm)
{
    setObjectName(QStringLiteral("frmatginlamning"));
    setAttribute(Qt::WA_DeleteOnClose);
    if (mdi)
        laggTillMdi(mdi, this);
    auto *verktyg = new QToolBar(this);
    const auto knapp = [&](const QString &namn, const QString &text) {
        auto *b = new QToolButton(this);
        b->setObjectName(namn);
        b->setText(text);
        b->setToolTip(text);
        verktyg->addWidget(b);
        return b;
    };
    ToolBtnsave = knapp(QStringLiteral("ToolBtnsave"), QStringLiteral("Spara"));
    ToolBtnATGinlogg = knapp(QStringLiteral("ToolBtnATGinlogg"), QStringLiteral("ATG inloggning"));
    ToolBtnStarttid = knapp(QStringLiteral("ToolBtnStarttid"), QStringLiteral("Starttid"));
    ToolButton3 = knapp(QStringLiteral("ToolButton3"), QStringLiteral("Hjälp"));

    const auto edit = [this](const QString &namn) {
        auto *e = new QLineEdit(this);
        e->setObjectName(namn);
        return e;
    };
    Edit1 = edit(QStringLiteral("Edit1"));
    Edit1->setReadOnly(true);
    Edit2 = edit(QStringLiteral("Edit2"));
    DateTimePicker1 = new QDateEdit(Clock::instance().today(), this);
    DateTimePicker1->setObjectName(QStringLiteral("DateTimePicker1"));
    DateTimePicker1->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    Edit3 = edit(QStringLiteral("Edit3"));
    Edit4 = edit(QStringLiteral("Edit4"));
    auto *huvudfalt = new QFormLayout;
    huvudfalt->addRow(QStringLiteral("Bana"), Edit1);
    huvudfalt->addRow(QStringLiteral("Typ"), Edit2);
    huvudfalt->addRow(QStringLiteral("Datum"), DateTimePicker1);
    huvudfalt->addRow(QStringLiteral("Filnamn"), Edit3);
    huvudfalt->addRow(QStringLiteral("Sökväg"), Edit4);
    DBGridIssuer = grid(this, QStringLiteral("DBGridIssuer"), IssuerFalt);
    DBGridIssuer->setRowCount(1);
    DBGridKup = grid(this, QStringLiteral("DBGridKup"), KupongFalt);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    StatusBar1 = new PanelStatusBar({500}, this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    auto *lay = new QVBoxLayout(this);
    lay->addWidget(verktyg);
    lay->addLayout(huvudfalt);
    lay->addWidget(DBGridIssuer);
    lay->addWidget(DBGridKup, 1);
    lay->addWidget(Memo1, 1);
    lay->addWidget(StatusBar1);

    Timer3 = new QTimer(this);
    Timer3->setObjectName(QStringLiteral("Timer3"));
    // One shot, and not started here: a window opened from the daily-double window waits for the
    // button.
    Timer3->setSingleShot(true);
    Timer3->setInterval(1500);
    connect(Timer3, &QTimer::timeout, this, &Tfrmatginlamning::ToolBtnsaveClick);
    connect(ToolBtnsave, &QToolButton::clicked, this, &Tfrmatginlamning::ToolBtnsaveClick);
    connect(ToolBtnATGinlogg, &QToolButton::clicked, this, [] {
        // The customer host of the daily-double window's login button, always over https.
        QUrl u(Webbplats::installning(QStringLiteral("AtgKundwebbAdress"), QStringLiteral("https://www.atg.se/")));
        // Scheme, path and query are replaced whatever the setting holds, so it decides the host
        // but not the page.
        u.setScheme(QStringLiteral("https"));
        u.setPath(QStringLiteral("/kundweb/jsp/login/login.jsp"));
        u.setQuery(QString());
        Webbplats::oppna(u);
    });
    connect(ToolBtnStarttid, &QToolButton::clicked, this, [] { WindowOpeners::starttid(); });
    connect(ToolButton3, &QToolButton::clicked, this,
            [] { Webbplats::oppna(Webbplats::hjalpsida(QStringLiteral("inlaemning_till_atg.htm"))); });
    laddaformpos(this, 20, 50, 1100, 500, QStringLiteral("XML fil till ATG"));
    setWindowTitle(QStringLiteral("XML fil till ATG"));
}

Tfrmatginlamning *Tfrmatginlamning::ToolBtnatgClick(QMdiArea *mdi, Tdm &dm, DailyDoubleChoices &choices,
                                                    bool singleRowMode, bool lunch, const QDate &datum,
                                                    const QString &bana, int stake, QWidget *opener)
{
    // Nothing is opened until the coupons are built and stored, so both error returns leave no
    // window behind.
    DdBetHead head;
    head.datum = datum.toString(QStringLiteral("yyyy-MM-dd"));
    head.bana = bana;
    head.typ = lunch ? QStringLiteral("LD") : QStringLiteral("DD");
    // The returned text is the error message; empty means the head now carries its coupons.
    const QString fel = DdBetFile::kuponger(choices, singleRowMode, stake, head);
    if (!fel.isEmpty()) {
        ErrorBox::show(opener, fel);
        return nullptr;
    }
    try {
        DdBetFile::spara(dm, head);
    } catch (const DbError &e) {
        ErrorBox::show(opener, QStringLiteral("Errormessage: ") + e.text());
        return nullptr;
    }
    auto *w = new Tfrmatginlamning(mdi, dm);
    w->visa(head);
    w->show();
    return w;
}

Tfrmatginlamning *Tfrmatginlamning::kellyinlamning(Tdm &dm, const DdBetHead &head)
{
    // With neither MDI area nor parent this is a top-level window, and WA_DeleteOnClose is what
    // frees it. The head is not stored in the database on this route.
    auto *w = new Tfrmatginlamning(nullptr, dm);
    w->visa(head);
    w->show();
    // The user sees the coupons before the file is written; a failed write
    // is shown in the error box and leaves "Spara" for another try.
    w->Timer3->start();
    return w;
}

void Tfrmatginlamning::visa(const DdBetHead &head)
{
    // This copy is what gets saved later; the coupon grid is for display and is not read back.
    huvud = head;
    ddtyp = head.typ;
    Edit1->setText(head.bana);
    Edit2->setText(head.typ);
    // A text that is not in this form gives an invalid date, which the date edit ignores, keeping
    // the date it already had.
    DateTimePicker1->setDate(QDate::fromString(head.datum, QStringLiteral("yyyy-MM-dd")));
    filepath = PlayedSystemBetFile::folder(m_dm);
    Edit4->setText(filepath);
    // A provisional name from the time now; saving makes a new one from the issuer's creation
    // time.
    filename = ddBetFileName(head.typ, DateTimePicker1->date(), m_dm.getbana(head.bana), Clock::instance().now().time());
    Edit3->setText(filename);
    const BetFileIssuer issuer = DdBetFile::issuer(m_dm.version, schemaHost());
    visaIssuer(issuer);
    // The file as it will be written, so the coupons can be checked before "Spara".
    try {
        Memo1->setPlainText(DdBetFile::text(head, issuer));
    } catch (const BetFileError &e) {
        Memo1->clear();
        StatusBar1->setText(0, e.text());
    }
    DBGridKup->setRowCount(int(head.coupons.size()));
    for (int r = 0; r < head.coupons.size(); ++r) {
        const DdBetCoupon &c = head.coupons.at(r);
        const QStringList v{QString::number(c.couponid), head.datum, c.marks1, c.marks2, QString::number(c.stake)};
        for (int k = 0; k < v.size(); ++k)
            DBGridKup->setItem(r, k, new QTableWidgetItem(v.at(k)));
    }
}

void Tfrmatginlamning::visaIssuer(const BetFileIssuer &issuer)
{
    // At least eight attributes are needed. Index 1, the schema address, is skipped, so index 2
    // lands in column 1 ("company") and index 7 in column 6 ("schemaversion").
    const BetFileAttributes a = BetFile::issuerAttributes(issuer);
    // The issuer's attributes without the schema address, in the grid's order.
    const QStringList v{a.at(0).second, a.at(2).second, a.at(3).second, a.at(4).second,
                        a.at(5).second, a.at(6).second, a.at(7).second};
    for (int k = 0; k < v.size(); ++k)
        DBGridIssuer->setItem(0, k, new QTableWidgetItem(v.at(k)));
}

void Tfrmatginlamning::ToolBtnsaveClick()
{
    // Keeps a late timeout from writing a second file after a save by hand.
    if (!ToolBtnsave->isEnabled())
        return;
    // A date changed in the picker reaches the file this way. Text typed into the type and file
    // name boxes does not: both are overwritten below.
    huvud.typ = ddtyp;
    huvud.datum = DateTimePicker1->date().toString(QStringLiteral("yyyy-MM-dd"));
    const BetFileIssuer issuer = DdBetFile::issuer(m_dm.version, schemaHost());
    Edit2->setText(ddtyp);
    // The name takes its time from the same issuer that is written into the file, so the two agree
    // even if the clock moves on meanwhile.
    filename = ddBetFileName(ddtyp, DateTimePicker1->date(), m_dm.getbana(Edit1->text()), issuer.created.time());
    Edit3->setText(filename);
    visaIssuer(issuer);
    try {
        filepath = PlayedSystemBetFile::readyFolder(m_dm);
        // Folder and name are simply joined, so the folder must end with a separator.
        DdBetFile::write(huvud, issuer, filepath + filename);
    } catch (const BetFileError &e) {
        ErrorBox::show(this, QStringLiteral("Filen till ATG kunde inte sparas: ") + e.text());
        // The button stays enabled on both error paths, so the user can try again; the timer does
        // not fire a second time.
        return;
    } catch (const DbError &e) {
        ErrorBox::show(this, QStringLiteral("Errormessage: ") + e.text());
        return;
    }
    Edit4->setText(filepath);
    // Read back from disk so the memo shows what was really written. If the file cannot be opened,
    // the preview stays.
    QFile f(filepath + filename);
    if (f.open(QIODevice::ReadOnly))
        Memo1->setPlainText(QString::fromUtf8(f.readAll()));
    StatusBar1->setText(0, filepath + filename + QStringLiteral(" sparad"));
    // Reached after a successful write, and nothing in this window enables the button again.
    ToolBtnsave->setEnabled(false);
}

void Tfrmatginlamning::closeEvent(QCloseEvent *e)
{
    // The position is stored while the window still exists; accepting the close leads to its
    // deletion.
    sparaformpos(this);
    QWidget::closeEvent(e);
}
