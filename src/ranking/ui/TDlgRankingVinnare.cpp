/*
 * Builds the dialog where the user picks what a ranking-winners report should cover, and hands the
 * choices back as one value. The constructor creates the fields, fills the lists and wires the
 * buttons; the track codes come from the database through RankingVinnare::bankoder. OK and Avsluta
 * only close the dialog with a result, so the caller reads urval() afterwards, while the object
 * still exists. Texts and dates are passed on as they stand.
 */
#include "TDlgRankingVinnare.h"
#include "DbError.h"
#include "Tdm.h"
#include "Webbplats.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// The first entry is selected, so a list passed in has to start with its neutral choice; here that
// is "Z" in all four.
QComboBox *val(QWidget *parent, const char *namn, const QStringList &poster)
{
    auto *c = new QComboBox(parent);
    c->setObjectName(QString::fromLatin1(namn));
    c->addItems(poster);
    c->setCurrentIndex(0);
    return c;
}

// No date is set, so a picker shows Qt's own default until a date is set through the public
// members.
QDateEdit *datum(QWidget *parent, const char *namn)
{
    auto *d = new QDateEdit(parent);
    d->setObjectName(QString::fromLatin1(namn));
    d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    d->setCalendarPopup(true);
    return d;
}
} // namespace

TDlgRankingVinnare::TDlgRankingVinnare(Tdm &dm, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("DlgRankingVinnare"));
    setWindowTitle(QStringLiteral("Ranking av Vinnare"));
    DateTimePicker1 = datum(this, "DateTimePicker1");
    DateTimePicker2 = datum(this, "DateTimePicker2");
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    ComboBox1 = val(this, "ComboBox1", {"Z", "A", "V"});
    ComboBox2 = val(this, "ComboBox2", {"Z", "K", "M", "L", "S"});
    ComboBox3 = val(this, "ComboBox3",
                    {"Z", "1", "2", "3", "B", "S", "G", "Q", "X", "K", "D", "F", "V", "U", "E", "L"});
    // "Z" goes in before the register is asked, and the codes are appended only once the call has
    // returned, so a failure leaves this one entry and index 0 stays valid.
    QStringList banor{QStringLiteral("Z")};
    try {
        banor << RankingVinnare::bankoder(dm);
    } catch (const DbError &) {
        // Without the track register only "all tracks" can be chosen.
    }
    ComboBox4 = val(this, "ComboBox4", banor);
    OKBtn = new QPushButton(QStringLiteral("&OK"), this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setDefault(true);
    CancelBtn = new QPushButton(QStringLiteral("&Avsluta"), this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    Button1 = new QPushButton(QStringLiteral("&Hjälp"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    // Push buttons in a dialog are auto-default in Qt, so Enter with the focus here would open the
    // help page; without it Enter goes to OK.
    Button1->setAutoDefault(false);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Period"), DateTimePicker1);
    form->addRow(QStringLiteral("t.o.m."), DateTimePicker2);
    form->addRow(QStringLiteral("Divisioner som tas bort"), Edit1);
    form->addRow(QStringLiteral("Startsätt"), ComboBox1);
    form->addRow(QStringLiteral("Distans"), ComboBox2);
    form->addRow(QStringLiteral("Division"), ComboBox3);
    form->addRow(QStringLiteral("Bana"), ComboBox4);
    auto *knappar = new QHBoxLayout;
    knappar->addStretch();
    knappar->addWidget(OKBtn);
    knappar->addWidget(CancelBtn);
    knappar->addWidget(Button1);
    auto *lay = new QVBoxLayout(this);
    lay->addLayout(form);
    lay->addLayout(knappar);
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(Button1, &QPushButton::clicked, this,
            [] { Webbplats::oppna(Webbplats::hjalpsida(QStringLiteral("rankingavvinnare.htm"))); });
}

RankingVinnare::Urval TDlgRankingVinnare::urval() const
{
    RankingVinnare::Urval u;
    u.fran = DateTimePicker1->date();
    u.till = DateTimePicker2->date();
    u.bortdivisioner = Edit1->text();
    u.startsatt = ComboBox1->currentText();
    u.distans = ComboBox2->currentText();
    u.division = ComboBox3->currentText();
    u.bana = ComboBox4->currentText();
    return u;
}
