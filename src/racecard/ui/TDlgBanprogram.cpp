/*
 * Builds the dialog that collects the choices for a race-day report and runs the report on OK. One
 * path opens the comment report directly; the other first has the data filled in under a progress
 * bar and then shows the race program. The date, track and type come from initiera(), which must
 * be called before OK, since they are empty until then. Both reports are shown through replaceable
 * function members set in the constructor. Database errors and a refused number end in an error
 * box, and the dialog stays open after a run.
 */
#include "TDlgBanprogram.h"

#include "BarProgress.h"
#include "Banprogram.h"
#include "DbError.h"
#include "ErrorBox.h"
#include "TQRBanProg.h"
#include "TQRKommentarer.h"
#include "Tdm.h"
#include "TrackRegister.h"
#include "UnitLib.h"
#include "Webbplats.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {
// The parent matters as well as the name: Qt makes radio buttons with the same parent exclude one
// another, so giving each group its own box keeps the three choices independent.
QRadioButton *radio(QWidget *p, const char *namn, const QString &text)
{
    auto *r = new QRadioButton(text, p);
    r->setObjectName(QLatin1String(namn));
    return r;
}
} // namespace

TDlgBanprogram::TDlgBanprogram(Tdm &dm, QWidget *parent)
    : QDialog(parent)
    , m_dm(dm)
{
    setObjectName(QStringLiteral("DlgBanprogram"));
    setWindowTitle(QStringLiteral("Banprogram"));
    auto *urval = new QGroupBox(QStringLiteral("Urval"), this);
    RBAllaLopp = radio(urval, "RBAllaLopp", QStringLiteral("Alla Lopp"));
    RBAvdelningar = radio(urval, "RBAvdelningar", QStringLiteral("V75/V64/V65/V5"));
    RBAllaLopp->setChecked(true);
    auto *ul = new QVBoxLayout(urval);
    ul->addWidget(RBAllaLopp);
    ul->addWidget(RBAvdelningar);
    auto *utskrift = new QGroupBox(QStringLiteral("Utskrift"), this);
    RBForhand = radio(utskrift, "RBForhand", QStringLiteral("Förhandsgranska"));
    RBPrinter = radio(utskrift, "RBPrinter", QStringLiteral("Printerutskrift"));
    RBKommentarer = radio(utskrift, "RBKommentarer", QStringLiteral("Alla kommentarer"));
    RBForhand->setChecked(true);
    auto *usl = new QVBoxLayout(utskrift);
    usl->addWidget(RBForhand);
    usl->addWidget(RBPrinter);
    usl->addWidget(RBKommentarer);
    auto *ordning = new QGroupBox(QStringLiteral("Ordning"), this);
    RBNrOrdning = radio(ordning, "RBNrOrdning", QStringLiteral("Nr Ordning"));
    RBRankingordning = radio(ordning, "RBRankingordning", QStringLiteral("Rankingordning"));
    RBRankingordning->setChecked(true);
    auto *ol = new QVBoxLayout(ordning);
    ol->addWidget(RBNrOrdning);
    ol->addWidget(RBRankingordning);
    ComboAntal = new QComboBox(this);
    ComboAntal->setObjectName(QStringLiteral("ComboAntal"));
    ComboAntal->setEditable(true);
    // The first item added to an empty combo box becomes the current one, so 3 is preselected. The
    // box is editable, so the text may also be something outside 3 to 10.
    for (int i = 3; i <= 10; ++i)
        ComboAntal->addItem(QString::number(i));
    EditLopp = new QLineEdit(this);
    EditLopp->setObjectName(QStringLiteral("EditLopp"));
    CheckAktuellDistans = new QCheckBox(QStringLiteral("Aktuell distans"), this);
    CheckAktuellDistans->setObjectName(QStringLiteral("CheckAktuellDistans"));
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->hide();
    BitBtnOK = new QPushButton(QStringLiteral("&OK"), this);
    BitBtnOK->setObjectName(QStringLiteral("BitBtnOK"));
    BitBtnAvsluta = new QPushButton(QStringLiteral("&Avsluta"), this);
    BitBtnAvsluta->setObjectName(QStringLiteral("BitBtnAvsluta"));
    BitBtnHelp = new QPushButton(QStringLiteral("&Hjälp"), this);
    BitBtnHelp->setObjectName(QStringLiteral("BitBtnHelp"));

    auto *falt = new QFormLayout;
    falt->addRow(QStringLiteral("Antal starter"), ComboAntal);
    falt->addRow(QStringLiteral("Enbart lopp nr"), EditLopp);
    falt->addRow(CheckAktuellDistans);
    auto *topp = new QHBoxLayout;
    topp->addWidget(urval);
    topp->addWidget(utskrift);
    topp->addWidget(ordning);
    auto *knappar = new QHBoxLayout;
    knappar->addWidget(BitBtnOK);
    knappar->addWidget(BitBtnAvsluta);
    knappar->addStretch();
    knappar->addWidget(BitBtnHelp);
    auto *lay = new QVBoxLayout(this);
    lay->addLayout(topp);
    lay->addLayout(falt);
    lay->addWidget(ProgressBar1);
    lay->addLayout(knappar);

    // A click on either choice drops a single race number typed earlier. `clicked` is not sent by
    // setChecked(), so a choice set from code leaves the number in place.
    connect(RBAllaLopp, &QRadioButton::clicked, EditLopp, &QLineEdit::clear);
    connect(RBAvdelningar, &QRadioButton::clicked, EditLopp, &QLineEdit::clear);
    connect(BitBtnOK, &QPushButton::clicked, this, &TDlgBanprogram::BitBtnOKClick);
    connect(BitBtnAvsluta, &QPushButton::clicked, this, &QDialog::reject);
    connect(BitBtnHelp, &QPushButton::clicked, this,
            [] { Webbplats::oppna(Webbplats::hjalpsida(QStringLiteral("utskrift.htm"))); });
    // The report is a local variable of BitBtnOKClick(), passed by reference. A function put here
    // instead must be done with it when it returns and must not keep the reference.
    visaBanprogram = [this](TQRBanProg &qr, bool skrivare) {
        if (skrivare)
            qr.Print(this);
        else
            qr.Preview(this);
    };
    visaKommentarer = [this](TQRKommentarer &qr) { qr.Preview(this); };
}

void TDlgBanprogram::initiera(const QString &dat, const QString &ban, const QString &lopptyp, int loppnr)
{
    m_datum = dat;
    m_bana = ban;
    m_typ = lopptyp;
    // A race number of 0 or below leaves the field empty, which also clears a number left from an
    // earlier call.
    EditLopp->setText(loppnr > 0 ? QString::number(loppnr) : QString());
}

void TDlgBanprogram::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // The focus is set at every show, so the race number can be typed at once even when the dialog
    // is reused.
    EditLopp->setFocus();
}

void TDlgBanprogram::BitBtnOKClick()
{
    try {
        // This path uses just the date, track and type from initiera(); the selection, the order,
        // the number of starts and the race number have no effect on it. It returns before the
        // progress bar is shown.
        if (RBKommentarer->isChecked()) {
            TQRKommentarer qr(m_dm);
            int first = 0, last = 0;
            m_dm.getfirstlasttvlid(m_datum, m_bana, first, last);
            // The first race goes in as a field and the last as the argument of oppna(), so the
            // field and the labels are set before that call.
            qr.first = first;
            qr.QRLabel2 = m_datum;
            qr.QRLabel3 = m_typ;
            qr.QRLabel4 = bannamnellerkod(m_dm, m_bana);
            qr.oppna(last);
            visaKommentarer(qr);
            return;
        }
        Banprogram::Val val;
        val.datum = m_datum;
        val.bana = m_bana;
        val.typ = m_typ;
        val.baraAvdelningar = RBAvdelningar->isChecked();
        // The race number and the number of starts are handed on as typed, without being parsed
        // here.
        val.enbartLopp = EditLopp->text();
        val.antalStarter = ComboAntal->currentText();
        val.aktuellDistans = CheckAktuellDistans->isChecked();
        val.sparlista = sparlista;
        ProgressBar1->show();
        {
            // The guard is declared first because the progress object uses it, and it is therefore
            // destroyed last. The block ends both before the report is shown, so neither is in
            // force during the preview.
            RunInputGuard guard;
            BarProgress progress(ProgressBar1, guard);
            // If the fill throws, the matching restore below is skipped; the handlers at the end
            // restore the cursor instead.
            QApplication::setOverrideCursor(Qt::WaitCursor);
            Banprogram::fyll(m_dm, val, progress);
            QApplication::restoreOverrideCursor();
        }
        ProgressBar1->hide();
        // Takes the third and fourth characters, so the date text must begin with a four-digit
        // year: 2031 gives "31" and the label "31:".
        const QString yy = m_datum.mid(2, 2);
        TQRBanProg qr(m_dm);
        qr.QRLabel3 = namnversaler(bannamnellerkod(m_dm, m_bana));
        qr.QRLblAr = yy + QLatin1Char(':');
        qr.QRLblFgAR = Banprogram::forraAret(yy) + QLatin1Char(':');
        // The other order button is not read: when this one is unchecked, number order is what
        // remains.
        qr.rankingordning = RBRankingordning->isChecked();
        qr.initiera();
        visaBanprogram(qr, RBPrinter->isChecked());
    } catch (const Banprogram::AntalFel &e) {
        // Undoes the wait cursor and the bar of a fill that was cut short. When no override cursor
        // is set, the restore does nothing.
        QApplication::restoreOverrideCursor();
        ProgressBar1->hide();
        ErrorBox::show(this, QString::fromStdString(e.what()));
    } catch (const DbError &e) {
        // The error may also come from the comment path or from the report after the fill, where
        // the cursor is already restored and the bar hidden; repeating hide() then changes
        // nothing.
        QApplication::restoreOverrideCursor();
        ProgressBar1->hide();
        ErrorBox::show(this, e.text());
    }
}
