/*
 * Mails files from disk to the marked addresses and keeps the sender's account and the address
 * list. The main window reads account and addresses from the database and the password from the
 * credential store at each use, so edits made in the two dialogs count at the next send. A send
 * checks the input, loads the attachments, picks the recipients and then hands everything to
 * ds::skickaepost, stopping with a message at the first step that fails. Boxes, dialogs, file
 * choice and mail client go through replaceable function members set in the constructor.
 */
#include "TfrmEpost.h"
#include "GridTabbing.h"
#include "Verktygsknapp.h"

#include "BarProgress.h"
#include "CredentialStore.h"
#include "DbError.h"
#include "ErrorBox.h"
#include "PanelStatusBar.h"
#include "SmtpClient.h"
#include "Sokvagar.h"
#include "Clock.h"
#include "Tdm.h"
#include "Webbplats.h"

#include <QApplication>
#include <QButtonGroup>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Shows the wait cursor for the length of a scope. Qt stacks override cursors, so each one set
// must be restored exactly once; the destructor sees to that on early returns too.
class Vanta
{
public:
    Vanta() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~Vanta() { QApplication::restoreOverrideCursor(); }
};

// Builds the button row both dialogs end with. The buttons are children of d, while the layout is
// returned without a parent and must be added to the dialog's own layout by the caller.
QHBoxLayout *knapprad(QDialog *d, bool hjalp, const QString &sida)
{
    auto *ok = new QPushButton(QStringLiteral("&OK"), d);
    ok->setObjectName(QStringLiteral("OKBtn"));
    ok->setDefault(true);
    auto *avsluta = new QPushButton(QStringLiteral("&Avsluta"), d);
    avsluta->setObjectName(QStringLiteral("CancelBtn"));
    QObject::connect(ok, &QPushButton::clicked, d, &QDialog::accept);
    QObject::connect(avsluta, &QPushButton::clicked, d, &QDialog::reject);
    auto *l = new QHBoxLayout;
    l->addStretch(1);
    l->addWidget(ok);
    l->addWidget(avsluta);
    if (hjalp) {
        auto *h = new QPushButton(QStringLiteral("&Hjälp"), d);
        // The page name is captured by value, because the click comes long after this function has
        // returned.
        QObject::connect(h, &QPushButton::clicked, d, [sida] { Webbplats::oppna(Webbplats::hjalpsida(sida)); });
        l->addWidget(h);
    }
    return l;
}
} // namespace

TfrmEpost::TfrmEpost(Tdm &dm, QWidget *parent)
    : TfrmMall2(nullptr, parent)
    , m_dm(dm)
{
    setObjectName(QStringLiteral("frmEpost"));
    setWindowTitle(QStringLiteral("frmEpost"));
    setAttribute(Qt::WA_DeleteOnClose);
    Panel3->setVisible(false);
    visaVerktygsknapp(ToolBtnEmpty, false);
    ToolBtnEpost = new QToolButton(ToolBar1);
    ToolBtnEpost->setObjectName(QStringLiteral("ToolBtnEpost"));
    ToolBtnEpost->setToolTip(QStringLiteral("Epostuppgifter"));
    ToolBtnEpost->setIcon(style()->standardIcon(QStyle::SP_FileDialogInfoView));
    // Inserting before the first action puts the button leftmost. On an empty toolbar value(0) is
    // null, and Qt then appends instead.
    ToolBar1->insertWidget(ToolBar1->actions().value(0), ToolBtnEpost);
    ToolBtnSearch->setToolTip(QStringLiteral("Epostadress"));
    ToolBtnBlixt->setToolTip(QStringLiteral("Skicka Epost"));
    ToolBtnHelp->setToolTip(QStringLiteral("Hjälp"));

    auto *typgrupp = new QGroupBox(QStringLiteral("Typ"), this);
    RadioGroup1 = new QButtonGroup(this);
    auto *tl = new QHBoxLayout(typgrupp);
    int i = 0;
    for (const char *t : {"Spel", "Resultat"}) {
        auto *b = new QRadioButton(QString::fromUtf8(t), typgrupp);
        b->setObjectName(QStringLiteral("RadioGroup1_%1").arg(i));
        // The ids follow the order of the texts, 0 and 1, and ToolBtnBlixtClick tests for 1 to
        // tell a result file from the pages. Reordering the list would swap the two kinds of mail.
        RadioGroup1->addButton(b, i++);
        tl->addWidget(b);
    }
    RadioGroup1->button(0)->setChecked(true);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Button1 = new QPushButton(QStringLiteral("- - -"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    auto *fil = new QHBoxLayout;
    fil->addWidget(new QLabel(QStringLiteral("Filnamn"), this));
    fil->addWidget(Edit1, 1);
    fil->addWidget(Button1);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setValue(0);
    panel2Layout()->addWidget(typgrupp);
    panel2Layout()->addLayout(fil);
    panel2Layout()->addStretch(1);
    panel2Layout()->addWidget(ProgressBar1);
    resize(520, 260);

    // The defaults are plain boxes and dialogs. They are set before the signals are connected, so
    // a click finds every function member filled.
    meddela = [this](const QString &t) { ErrorBox::show(this, t); };
    visaModal = [](QDialog &d) { return d.exec(); };
    valjFil = [this](const QString &mapp) {
        return QFileDialog::getOpenFileName(this, QString(), mapp);
    };
    smtp = [] { return std::make_unique<CurlSmtpClient>(); };

    connect(ToolBtnEpost, &QToolButton::clicked, this, &TfrmEpost::ToolBtnEpostClick);
    connect(ToolBtnSearch, &QToolButton::clicked, this, &TfrmEpost::ToolBtnSearchClick);
    connect(ToolBtnBlixt, &QToolButton::clicked, this, &TfrmEpost::ToolBtnBlixtClick);
    connect(ToolBtnHelp, &QToolButton::clicked, this, [] { Webbplats::oppna(Webbplats::hjalpsida(QStringLiteral("epost2.htm"))); });
    connect(Button1, &QPushButton::clicked, this, &TfrmEpost::Button1Click);
}

// Edits the account in a modal dialog and stores it in two places: the account fields in the
// database, the password in the credential store. The database goes first, so an error there
// returns before a stored password has been touched.
void TfrmEpost::ToolBtnEpostClick()
{
    // Keeps the account as it was read. The password's key is derived from the account, so the old
    // key is needed below to find the old entry after an edit.
    ds::EpostKonto k;
    try {
        k = ds::lasEpostKonto(m_dm.db());
    } catch (const DbError &e) {
        meddela(QStringLiteral("Errormessage: ") + e.text());
        return;
    }
    // A password that is not in the store opens as an empty field rather than as an error.
    TdlgEpostInfo dlg(k, CredentialStore::readKept(ds::epostLosenordNyckel(k)).value_or(QString()), this);
    if (visaModal(dlg) != QDialog::Accepted)
        return;
    const ds::EpostKonto ny = dlg.konto();
    try {
        ds::sparaEpostKonto(m_dm.db(), ny);
    } catch (const DbError &e) {
        meddela(QStringLiteral("Errormessage: ") + e.text());
        return;
    }
    // An account renamed leaves no password behind under its old name.
    if (ds::epostLosenordNyckel(ny) != ds::epostLosenordNyckel(k))
        CredentialStore::instance().remove(ds::epostLosenordNyckel(k));
    // A failed password write is told in the status bar only; the account saved above stays saved.
    if (!CredentialStore::keep(ds::epostLosenordNyckel(ny), dlg.Password->text()))
        StatusBar1->setText(0, QLatin1Char(' ') + CredentialStore::instance().writeFailureText());
}

void TfrmEpost::ToolBtnSearchClick()
{
    TdlgEpost dlg(m_dm, this);
    visaModal(dlg);
}

// Lets the user pick a file, starting in the html folder under the program directory. An empty
// answer is a cancelled choice and leaves the earlier file name in place.
void TfrmEpost::Button1Click()
{
    const QString f = valjFil(QDir(m_dm.programDir()).filePath(QStringLiteral("html")));
    if (f.isEmpty())
        return;
    filename = f;
    Edit1->setText(f);
}

// Runs the whole send. The order matters: account and folder, then the input check, the files, the
// addresses and last the mail itself, so that each failure found before the last step ends the run
// with no message sent.
void TfrmEpost::ToolBtnBlixtClick()
{
    const bool resultat = RadioGroup1->checkedId() == 1;
    ds::EpostKonto k;
    std::vector<ds::EpostAdress> adresser;
    QString mapp;
    try {
        k = ds::lasEpostKonto(m_dm.db());
        mapp = Sokvagar::load(m_dm.db()).folder(Sokvagar::Mapp::Html, m_dm.programDir());
    } catch (const DbError &e) {
        meddela(QStringLiteral("Errormessage: ") + e.text());
        return;
    }
    const QString losenord = CredentialStore::readKept(ds::epostLosenordNyckel(k)).value_or(QString());
    // The check answers with the text to show, and an empty text means go on. The file name is
    // trimmed here and again when it is used, so the name checked is the name opened.
    const QString fel = ds::epostKontroll(resultat, Edit1->text().trimmed(), k, losenord);
    if (!fel.isEmpty()) {
        meddela(fel);
        Edit1->setFocus();
        return;
    }
    // The pages are read whole before the first message goes.
    QStringList filer;
    // A result mail carries the one file named in the edit. Otherwise two pages are taken from the
    // html folder by typ: with typ "abc" they are abc.html and abcramen.html.
    if (resultat)
        filer << Edit1->text().trimmed();
    else
        filer << QDir(mapp).filePath(typ + QStringLiteral(".html")) << QDir(mapp).filePath(typ + QStringLiteral("ramen.html"));
    std::vector<ds::Bilaga> bilagor;
    for (const QString &f : std::as_const(filer)) {
        QFile in(f);
        // One file that can't be opened stops the whole send, so no recipient gets a message with
        // only some of the attachments.
        if (!in.open(QIODevice::ReadOnly)) {
            meddela(QStringLiteral("Filen ") + f + QStringLiteral(" finns inte"));
            Edit1->setFocus();
            return;
        }
        bilagor.push_back({f, in.readAll()});
    }
    QStringList mottagare;
    {
        Vanta vanta;
        try {
            adresser = ds::lasEpostAdresser(m_dm.db());
        } catch (const DbError &e) {
            meddela(QStringLiteral("Errormessage: ") + e.text());
            return;
        }
    }
    // This tests the whole address table, before the marks are looked at.
    if (adresser.empty()) {
        meddela(QStringLiteral("Epostadresser saknas"));
        Edit1->setFocus();
        return;
    }
    // Only rows whose mark is exactly a capital X are mailed; DBGrid1DblClick in the address
    // dialog is what toggles the mark.
    for (const ds::EpostAdress &a : adresser)
        if (a.vald == u"X")
            mottagare << a.adress;
    // Declared outside the block below because its count and error text are read after the block
    // has ended.
    ds::EpostUtskick ut;
    {
        // The block bounds the cursor, the guard and the bar. They are destroyed in reverse order,
        // so the bar goes before the guard it was built with, and all are gone before a message
        // box opens.
        Vanta vanta;
        RunInputGuard guard;
        BarProgress bar(ProgressBar1, guard);
        const std::unique_ptr<SmtpClient> klient = smtp();
        ut = ds::skickaepost(*klient, k, losenord, caFil, mottagare, typ, datum, bana, bilagor, Clock::instance().now(), &bar);
    }
    // The bar is set back to zero after success and failure alike.
    ProgressBar1->setValue(0);
    if (!ut.fel.isEmpty()) {
        // Messages go out one per address, so a failure can come midway. The panel then tells how
        // far it got, such as " 3 av 10 skickade", while the box gives the cause.
        StatusBar1->setText(0, QStringLiteral(" %1 av %2 skickade").arg(ut.skickade).arg(mottagare.size()));
        meddela(QStringLiteral("Epost kunde inte skickas: ") + ut.fel);
        return;
    }
    StatusBar1->setText(0, QStringLiteral(" Epost skickat"));
}

TdlgEpostInfo::TdlgEpostInfo(const ds::EpostKonto &k, const QString &losenord, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("dlgEpostInfo"));
    setWindowTitle(QStringLiteral("Epost"));
    auto *form = new QFormLayout;
    // Adds one labelled row and returns its edit. The rows appear in the order of the calls below,
    // and the object name is separate from the label shown.
    auto edit = [this, form](const char *namn, const char *rubrik, const QString &v) {
        auto *e = new QLineEdit(v, this);
        e->setObjectName(QString::fromLatin1(namn));
        form->addRow(QString::fromUtf8(rubrik), e);
        return e;
    };
    Mailhost = edit("Mailhost", "Mailhost", k.mailhost);
    Userid = edit("Userid", "Userid", k.userid);
    Password = edit("Password", "Password", losenord);
    Password->setEchoMode(QLineEdit::Password);
    Emailfrom = edit("Emailfrom", "Emailfrom", k.email);
    Amne = edit("Amne", "Ämne", k.subject);
    auto *v = new QVBoxLayout(this);
    v->addLayout(form);
    v->addLayout(knapprad(this, true, QStringLiteral("epostkonto.htm")));
}

// Gathers the account from the edits. Host, user and sender are trimmed, since a pasted blank
// would become part of the value; the subject is kept as typed. The values are placed by position,
// so their order must match the fields of ds::EpostKonto. The password is not part of it and is
// read from its edit by the caller.
ds::EpostKonto TdlgEpostInfo::konto() const
{
    return {Mailhost->text().trimmed(), Userid->text().trimmed(), Emailfrom->text().trimmed(), Amne->text()};
}

TdlgEpost::TdlgEpost(Tdm &dm, QWidget *parent)
    : QDialog(parent)
    , m_dm(dm)
{
    setObjectName(QStringLiteral("dlgEpost"));
    setWindowTitle(QStringLiteral("Epost adresser"));
    resize(420, 360);
    DBGrid1 = new QTableWidget(0, 3, this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setHorizontalHeaderLabels({QStringLiteral("Id"), QStringLiteral("Epostadress"), QStringLiteral("Vald")});
    DBGrid1->verticalHeader()->setVisible(false);
    DBGrid1->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    EditNy = new QLineEdit(this);
    EditNy->setObjectName(QStringLiteral("EditNy"));
    EditNy->setPlaceholderText(QStringLiteral("Ny epostadress"));
    auto *ny = new QPushButton(QStringLiteral("Ny post"), this);
    auto *bort = new QPushButton(QStringLiteral("Ta bort"), this);
    auto *rad = new QHBoxLayout;
    rad->addWidget(EditNy, 1);
    rad->addWidget(ny);
    rad->addWidget(bort);
    auto *v = new QVBoxLayout(this);
    v->addWidget(DBGrid1, 1);
    v->addLayout(rad);
    v->addLayout(knapprad(this, true, QStringLiteral("epostadresser.htm")));
    // The two buttons act on the database at once, so closing the dialog with the cancel button
    // does not undo them.
    connect(ny, &QPushButton::clicked, this, [this] {
        // An address not stored stays in the field for the next press.
        if (laggTill(EditNy->text()))
            EditNy->clear();
    });
    connect(bort, &QPushButton::clicked, this, [this] { taBort(DBGrid1->currentRow()); });
    enterSomDubbelklick(DBGrid1);
    connect(DBGrid1, &QTableWidget::cellDoubleClicked, this, [this](int r, int) { DBGrid1DblClick(r); });
    // Qt sends itemChanged for changes made by code as well as by the user. The m_laddar test
    // keeps ladda from writing each row back while it fills the grid, and the column test lets
    // only the address through.
    connect(DBGrid1, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *it) {
        if (m_laddar || it->column() != 1)
            return;
        try {
            // The grid row itself is the record: the id comes from column 0 and the mark from
            // column 2, so an address edit writes the mark back unchanged.
            ds::sparaEpostAdress(m_dm.db(), {DBGrid1->item(it->row(), 0)->text().toInt(), it->text().trimmed(),
                                             DBGrid1->item(it->row(), 2)->text()});
        } catch (const DbError &e) {
            ErrorBox::show(this, QStringLiteral("Errormessage: ") + e.text());
        }
    });
    ladda();
}

// Rebuilds the grid from the database. The constructor calls it last, when the grid exists, and
// the other methods call it after a change so the rows show what is stored.
void TdlgEpost::ladda()
{
    // Set before the first setItem and cleared after the last one, so that no itemChanged from
    // this filling is taken for an edit.
    m_laddar = true;
    std::vector<ds::EpostAdress> a;
    try {
        a = ds::lasEpostAdresser(m_dm.db());
    } catch (const DbError &e) {
        ErrorBox::show(this, QStringLiteral("Errormessage: ") + e.text());
    }
    // After a read error the list is still empty, so the grid is cleared rather than left with
    // rows that may be out of date.
    DBGrid1->setRowCount(int(a.size()));
    for (int r = 0; r < int(a.size()); ++r) {
        auto *id = new QTableWidgetItem(QString::number(a[std::size_t(r)].id));
        // The id is read back from this cell to save, delete and toggle the row, so it must not be
        // editable.
        id->setFlags(id->flags() & ~Qt::ItemIsEditable);
        DBGrid1->setItem(r, 0, id);
        DBGrid1->setItem(r, 1, new QTableWidgetItem(a[std::size_t(r)].adress));
        auto *vald = new QTableWidgetItem(a[std::size_t(r)].vald);
        vald->setFlags(vald->flags() & ~Qt::ItemIsEditable);
        DBGrid1->setItem(r, 2, vald);
    }
    m_laddar = false;
}

// Stores a new address and reports whether that worked, which decides if the input field is
// cleared. m_nyOsvarad is a member, so what it holds about an unanswered insert is still there at
// the next press. The grid is read again on failure too.
bool TdlgEpost::laggTill(const QString &adress)
{
    bool lagrad = true;
    try {
        ds::nyEpostAdress(m_dm.db(), m_nyOsvarad, adress.trimmed());
    } catch (const DbError &e) {
        lagrad = false;
        ErrorBox::show(this, QStringLiteral("Errormessage: ") + e.text());
    }
    ladda();
    return lagrad;
}

void TdlgEpost::taBort(int rad)
{
    // currentRow gives -1 when no row is current, so the delete button may be pressed on an empty
    // grid.
    if (rad < 0 || rad >= DBGrid1->rowCount())
        return;
    try {
        ds::taBortEpostAdress(m_dm.db(), DBGrid1->item(rad, 0)->text().toInt());
    } catch (const DbError &e) {
        ErrorBox::show(this, QStringLiteral("Errormessage: ") + e.text());
    }
    ladda();
}

void TdlgEpost::DBGrid1DblClick(int rad)
{
    if (rad < 0 || rad >= DBGrid1->rowCount())
        return;
    try {
        // The grid is reloaded only when the toggle reports true; otherwise the rows stand as they
        // are.
        if (ds::vaxlaEpostVald(m_dm.db(), DBGrid1->item(rad, 0)->text().toInt()))
            ladda();
    } catch (const DbError &e) {
        ErrorBox::show(this, QStringLiteral("Errormessage: ") + e.text());
    }
}
