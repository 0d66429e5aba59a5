/*
 * Edits one race's heading row through Kommentarer, which reads and writes it with the Tdm. The
 * caller runs initiera first, because that sets the race id under which the later saves are
 * written, and then shows the dialog. Both OK and the automatic button store the text and close
 * the dialog once that has succeeded; the automatic button also raises spara for the caller to
 * read afterwards.
 */
#include "TDlgKommentar.h"

#include "DbError.h"
#include "ErrorBox.h"
#include "Kommentarer.h"
#include "Webbplats.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TDlgKommentar::TDlgKommentar(Tdm &dm, QWidget *parent)
    : QDialog(parent)
    , m_dm(dm)
{
    setObjectName(QStringLiteral("DlgKommentar"));
    setWindowTitle(QStringLiteral("Rubrik i banprogram"));
    auto *etikett = new QLabel(QStringLiteral("Rubriktext"), this);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setMaxLength(60);
    Edit1->setMinimumWidth(380);
    BitBtnOK = new QPushButton(QStringLiteral("&OK"), this);
    BitBtnOK->setObjectName(QStringLiteral("BitBtnOK"));
    BitBtnAuto = new QPushButton(QStringLiteral("&Skapa Kommentarer automatiskt"), this);
    BitBtnAuto->setObjectName(QStringLiteral("BitBtnAuto"));
    BitBtnHelp = new QPushButton(QStringLiteral("&Hjälp"), this);
    BitBtnHelp->setObjectName(QStringLiteral("BitBtnHelp"));
    auto *knappar = new QHBoxLayout;
    knappar->addWidget(BitBtnOK);
    knappar->addWidget(BitBtnAuto);
    knappar->addStretch();
    knappar->addWidget(BitBtnHelp);
    auto *lay = new QVBoxLayout(this);
    lay->addWidget(etikett);
    lay->addWidget(Edit1);
    lay->addLayout(knappar);
    lay->setSizeConstraint(QLayout::SetFixedSize);
    connect(BitBtnOK, &QPushButton::clicked, this, &TDlgKommentar::BitBtnOKClick);
    connect(BitBtnAuto, &QPushButton::clicked, this, &TDlgKommentar::BitBtnAutoClick);
    connect(BitBtnHelp, &QPushButton::clicked, this,
            [] { Webbplats::oppna(Webbplats::hjalpsida(QStringLiteral("kommentarer.htm"))); });
}

void TDlgKommentar::initiera(const QString &datum, const QString &bana, const QString &lopp, const QString &str_typ,
                             int id, int antal)
{
    m_datum = datum;
    m_bana = bana;
    m_lopp = lopp;
    m_typ = str_typ;
    m_id = id;
    m_antal = antal;
    bool finns = false;
    const QString anm = Kommentarer::rubrik(m_dm, id, finns);
    if (finns) {
        // The row exists already, so the text is shown and nothing is written back.
        Edit1->setText(anm);
        return;
    }
    // The race program prints a heading row for every race: an empty one now.
    spara = true;
    // Edit1 is still empty in a newly built dialog, so an empty heading is stored. There is no try
    // here: a DbError goes on to the caller.
    Kommentarer::sparaRubrik(m_dm, m_id, Edit1->text());
}

void TDlgKommentar::showEvent(QShowEvent *e)
{
    // Clears the value initiera may have left, so that a dialog just shown starts with no request
    // for automatic comments.
    spara = false;
    QDialog::showEvent(e);
}

// Turns a DbError into an error box and false. The two button handlers then skip accept, so the
// typed text stays on screen for another attempt.
bool TDlgKommentar::sparaRubrik()
{
    try {
        Kommentarer::sparaRubrik(m_dm, m_id, Edit1->text());
    } catch (const DbError &fel) {
        ErrorBox::show(this, QStringLiteral("Errormessage: ") + fel.text());
        return false;
    }
    return true;
}

void TDlgKommentar::BitBtnOKClick()
{
    if (sparaRubrik())
        accept();
}

void TDlgKommentar::BitBtnAutoClick()
{
    spara = true;
    if (sparaRubrik())
        accept();
}
