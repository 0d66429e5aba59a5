/*
 * Edits the texts of the comment rules one rule at a time, on a copy held in memory. oppna() loads
 * the rules and must be called before the dialog is shown. gaTill() saves the fields to the copy
 * through tillRad() and then shows another rule. Changed rules are flagged in m_andrad, which runs
 * parallel to m_regler, and only BitBtnOKClick() writes them to the database. Leaving with Avsluta
 * writes nothing.
 */
#include "Tdlgplaceholder.h"

#include "DbError.h"
#include "ErrorBox.h"
#include "Tdm.h"
#include "Webbplats.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

Tdlgplaceholder::Tdlgplaceholder(Tdm &dm, QWidget *parent)
    : QDialog(parent)
    , m_dm(dm)
{
    setObjectName(QStringLiteral("dlgplaceholder"));
    setWindowTitle(QStringLiteral("Kommentartexter"));
    // Closing only hides the dialog, so its owner can open it again with oppna().
    setAttribute(Qt::WA_DeleteOnClose, false);
    LabelNr = new QLabel(this);
    LabelNr->setObjectName(QStringLiteral("LabelNr"));
    auto falt = [this](const char *namn) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QLatin1String(namn));
        e->setMaxLength(60);
        e->setMinimumWidth(360);
        return e;
    };
    EditKommentar = falt("EditKommentar");
    EditKommentar1 = falt("EditKommentar1");
    EditKommentar2 = falt("EditKommentar2");
    auto knapp = [this](const char *namn, const QString &t, const QString &hint) {
        auto *b = new QToolButton(this);
        b->setObjectName(QLatin1String(namn));
        b->setText(t);
        b->setToolTip(hint);
        return b;
    };
    NavForsta = knapp("NavForsta", QStringLiteral("|<"), QStringLiteral("Första kommentaren"));
    NavForega = knapp("NavForega", QStringLiteral("<"), QStringLiteral("Föregående kommentar"));
    NavNasta = knapp("NavNasta", QStringLiteral(">"), QStringLiteral("Nästa kommentar"));
    NavSista = knapp("NavSista", QStringLiteral(">|"), QStringLiteral("Sista kommentaren"));
    BitBtnOK = new QPushButton(QStringLiteral("&OK"), this);
    BitBtnOK->setObjectName(QStringLiteral("BitBtnOK"));
    BitBtnAvsluta = new QPushButton(QStringLiteral("&Avsluta"), this);
    BitBtnAvsluta->setObjectName(QStringLiteral("BitBtnAvsluta"));
    BitBtnHelp = new QPushButton(QStringLiteral("&Hjälp"), this);
    BitBtnHelp->setObjectName(QStringLiteral("BitBtnHelp"));
    auto *f = new QFormLayout;
    f->addRow(QStringLiteral("Nr"), LabelNr);
    f->addRow(QStringLiteral("Kommentar"), EditKommentar);
    f->addRow(QStringLiteral("Bäst i tävlingen"), EditKommentar1);
    f->addRow(QStringLiteral("Bäst i loppet"), EditKommentar2);
    auto *nav = new QHBoxLayout;
    for (QToolButton *b : {NavForsta, NavForega, NavNasta, NavSista})
        nav->addWidget(b);
    nav->addStretch();
    auto *k = new QHBoxLayout;
    k->addWidget(BitBtnOK);
    k->addWidget(BitBtnAvsluta);
    k->addStretch();
    k->addWidget(BitBtnHelp);
    auto *lay = new QVBoxLayout(this);
    lay->addLayout(nav);
    lay->addLayout(f);
    lay->addLayout(k);
    connect(NavForsta, &QToolButton::clicked, this, [this] { gaTill(0); });
    connect(NavForega, &QToolButton::clicked, this, [this] { gaTill(m_index - 1); });
    connect(NavNasta, &QToolButton::clicked, this, [this] { gaTill(m_index + 1); });
    // With no rules this asks for index -1, which gaTill() ignores.
    connect(NavSista, &QToolButton::clicked, this, [this] { gaTill(int(m_regler.size()) - 1); });
    // accept() is reached only after a successful save. On a database error the dialog stays open
    // with the user's texts, and OK can be tried again.
    connect(BitBtnOK, &QPushButton::clicked, this, [this] {
        try {
            BitBtnOKClick();
        } catch (const DbError &e) {
            ErrorBox::show(this, e.text());
            return;
        }
        accept();
    });
    connect(BitBtnAvsluta, &QPushButton::clicked, this, &QDialog::reject);
    connect(BitBtnHelp, &QPushButton::clicked, this,
            [] { Webbplats::oppna(Webbplats::hjalpsida(QStringLiteral("kommentartexter2.htm"))); });
}

// Loads the rules afresh, which drops edits left from an earlier round that was not saved. If the
// read throws, the old list and flags stand as they were.
void Tdlgplaceholder::oppna()
{
    m_regler = Kommentarstatistik::regler(m_dm, Kommentarstatistik::Ordning::Nr);
    m_andrad = QList<bool>(m_regler.size(), false);
    // With -1, the tillRad() call inside gaTill(0) does nothing. Otherwise the texts still in the
    // fields from last time would be written into a newly loaded rule.
    m_index = -1;
    gaTill(0);
}

// The fields' texts into the rule in hand before another is shown.
void Tdlgplaceholder::tillRad()
{
    if (m_index < 0 || m_index >= m_regler.size())
        return;
    Kommentarstatistik::Regel &r = m_regler[m_index];
    // Comparing first means that merely paging past a rule doesn't flag it. A flag once set stays
    // until a save or a reload, even if the text is changed back.
    if (r.kommentar != EditKommentar->text() || r.kommentar1 != EditKommentar1->text() || r.kommentar2 != EditKommentar2->text()) {
        r.kommentar = EditKommentar->text();
        r.kommentar1 = EditKommentar1->text();
        r.kommentar2 = EditKommentar2->text();
        m_andrad[m_index] = true;
    }
}

// The range test comes first, so stepping past either end changes nothing. On the first rule, the
// "<" button asks for -1 and returns at once.
void Tdlgplaceholder::gaTill(int index)
{
    if (index < 0 || index >= m_regler.size())
        return;
    // Must run while m_index still points to the rule being left and the fields still hold its
    // texts.
    tillRad();
    m_index = index;
    const Kommentarstatistik::Regel &r = m_regler.at(index);
    LabelNr->setText(QString::number(r.nr));
    EditKommentar->setText(r.kommentar);
    EditKommentar1->setText(r.kommentar1);
    EditKommentar2->setText(r.kommentar2);
}

void Tdlgplaceholder::BitBtnOKClick()
{
    // The rule on the screen has not been left yet, so its edits are fetched here or they would
    // miss the save.
    tillRad();
    QList<Kommentarstatistik::Regel> andrade;
    for (int i = 0; i < m_regler.size(); ++i)
        if (m_andrad.at(i))
            andrade << m_regler.at(i);
    Kommentarstatistik::sparaTexter(m_dm, andrade);
    // Cleared only after the write. If sparaTexter throws, the flags remain and the next OK sends
    // the same rules again.
    m_andrad.fill(false);
}
