#include "TDlgXML.h"

#include "BetFile.h"
#include "BetFileCommands.h"
#include "DbError.h"
#include "ErrorBox.h"
#include "PanelStatusBar.h"
#include "PlayedSystemBetFile.h"
#include "Tdm.h"
#include "Webbplats.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TDlgXML::TDlgXML(Tdm &dm, QWidget *parent)
    : QDialog(parent)
    , ComboBox1(new QComboBox)
    , CheckBox1(new QCheckBox(QStringLiteral("Med Reserver")))
    , EditAtgpath(new QLineEdit)
    , Edit1(new QLineEdit)
    , BtnVisaXml(new QPushButton(QStringLiteral("Visa XML")))
    , OKBtn(new QPushButton(QStringLiteral("&OK")))
    , CancelBtn(new QPushButton(QStringLiteral("&Avbryt")))
    , HelpBtn(new QPushButton(QStringLiteral("&Hjälp")))
    , StatusBar1(new PanelStatusBar({420}))
    , valjFil(&BetFileCommands::valjXmlFil)
    , m_dm(dm)
{
    setObjectName(QStringLiteral("DlgXML"));
    setWindowTitle(QStringLiteral("Skapa XML-fil till ATG"));
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    EditAtgpath->setObjectName(QStringLiteral("EditAtgpath"));
    Edit1->setObjectName(QStringLiteral("Edit1"));
    BtnVisaXml->setObjectName(QStringLiteral("BtnVisaXml"));
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    HelpBtn->setObjectName(QStringLiteral("HelpBtn"));
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));

    // The list offers the usual multiples; another one is typed, and OK checks it.
    ComboBox1->setEditable(true);
    ComboBox1->addItems({"1", "2", "3", "4", "5", "10", "50", "100"});
    ComboBox1->setCurrentText(QStringLiteral("1"));
    CheckBox1->setChecked(true);

    auto *falt = m_falt = new QFormLayout;
    falt->addRow(QStringLiteral("Kuponger  X"), ComboBox1);
    falt->addRow(QString(), CheckBox1);
    falt->addRow(QStringLiteral("Skicka kuponger from nr"), Edit1);
    falt->addRow(QStringLiteral("Filen sparas i katalog"), EditAtgpath);
    auto *knappar = new QHBoxLayout;
    knappar->addWidget(BtnVisaXml);
    knappar->addStretch();
    knappar->addWidget(OKBtn);
    knappar->addWidget(CancelBtn);
    knappar->addWidget(HelpBtn);
    auto *lay = new QVBoxLayout(this);
    lay->addLayout(falt);
    lay->addLayout(knappar);
    lay->addWidget(StatusBar1);
    OKBtn->setDefault(true);

    connect(OKBtn, &QPushButton::clicked, this, &TDlgXML::OKBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(BtnVisaXml, &QPushButton::clicked, this, &TDlgXML::BtnVisaXmlClick);
    connect(HelpBtn, &QPushButton::clicked, this,
            [] { Webbplats::oppna(Webbplats::hjalpsida(QStringLiteral("skapaxml_fil2.htm"))); });
}

bool TDlgXML::reserves() const
{
    return CheckBox1->isChecked();
}

void TDlgXML::showEvent(QShowEvent *e)
{
    StatusBar1->setText(0, QLatin1Char(' ') + filename);
    m_falt->setRowVisible(Edit1, kupongantal > 0);
    QDialog::showEvent(e);
}

void TDlgXML::OKBtnClick()
{
    // The multiplier goes into the file as the stake of every row: only a
    // whole number from the dialog's own range is taken.
    const std::optional<int> m = BetFile::parseBetMultiplier(ComboBox1->currentText());
    if (!m) {
        ErrorBox::show(this, QStringLiteral("Kuponger X måste vara ett heltal från %1 till %2")
                                 .arg(BetFile::MinBetMultiplier)
                                 .arg(BetFile::MaxBetMultiplier));
        ComboBox1->setFocus();
        return;
    }
    // Checked here, with the dialog still open, so that a mistyped number
    // is typed again with everything else as it stands. A file chosen with
    // "Visa XML" is only shown: nothing is sent then.
    if (kupongantal > 0 && vald.isEmpty()) {
        QString fel;
        const std::optional<int> fran = BetFile::parseFirstCoupon(Edit1->text(), kupongantal, &fel);
        if (!fran) {
            ErrorBox::show(this, fel);
            Edit1->setFocus();
            Edit1->selectAll();
            return;
        }
        m_franKupong = *fran;
    }
    // A folder that cannot be made is said here too, before the folder typed is gone.
    const QString mapp = EditAtgpath->text().trimmed();
    if (vald.isEmpty() && !mapp.isEmpty() && !QDir().mkpath(mapp)) {
        ErrorBox::show(this, QStringLiteral("Kan inte skapa katalog ") + mapp);
        EditAtgpath->setFocus();
        return;
    }
    m_betmultiplier = *m;
    try {
        PlayedSystemBetFile::sparaatgpath(m_dm, EditAtgpath->text());
    } catch (const DbError &e) {
        // The bet file does not depend on the stored folder: it is written all the same.
        ErrorBox::show(this, QStringLiteral("Katalogen sparades inte som spelfilskatalog:\n") + e.text());
    }
    accept();
}

void TDlgXML::BtnVisaXmlClick()
{
    const QString fil = valjFil ? valjFil(this, m_dm.atgpath) : QString();
    if (fil.isEmpty())
        return;
    if (!BetFile::isXmlFileName(fil)) {
        // A refused choice is no choice: OK afterwards must not show it.
        vald.clear();
        ErrorBox::show(this, QStringLiteral("Ingen Xml-fil vald"));
        return;
    }
    vald = fil;
    OKBtnClick();
}
