/*
 * Lets the user type up to three numbers for each of eight legs and accepts them only when they
 * are whole and not negative. A caller can limit the legs with visaAvdelningar() and fetch the
 * texts with falt(); OKBtnClick() stands between, checking the fields that are not hidden. Legs
 * count from 1 in both arrays, so index 0 is unused.
 */
#include "TDlgSpikar.h"

#include "Heltalsfalt.h"
#include "Talfel.h"
#include "UnitLib.h"
#include "Webbplats.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Enter in a dialog is its OK (the default button), wherever the focus is:
// no other button takes it by holding the focus.
QPushButton *knapp(const char *namn, const QString &text, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(namn));
    b->setAutoDefault(false);
    return b;
}

QHBoxLayout *knapprad(std::initializer_list<QPushButton *> knappar)
{
    // The layout has no parent yet; the caller must add it to another layout, which takes it over.
    auto *l = new QHBoxLayout;
    l->addStretch();
    for (QPushButton *b : knappar)
        l->addWidget(b);
    return l;
}

} // namespace

TDlgSpikar::TDlgSpikar(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("DlgSpikar"));
    setWindowTitle(QStringLiteral("Val av spikar/sparlopp"));
    auto *g = new QGridLayout;
    for (int leg = 1; leg <= 8; ++leg) {
        Label[std::size_t(leg)] = new QLabel(leg == 1 ? QStringLiteral("Avdelning   1") : QString::number(leg), this);
        Label[std::size_t(leg)]->setObjectName(QStringLiteral("Label%1").arg(leg));
        Label[std::size_t(leg)]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        g->addWidget(Label[std::size_t(leg)], leg, 0);
        for (int k = 0; k < 3; ++k) {
            auto *e = new QLineEdit(this);
            // Names run down the columns: leg 3 in the second column is 3 + 8 * 1, Edit11.
            e->setObjectName(QStringLiteral("Edit%1").arg(leg + 8 * k));
            e->setFixedWidth(40);
            Edit[std::size_t(leg)][std::size_t(k)] = e;
            g->addWidget(e, leg, k + 1);
        }
    }
    OKBtn = knapp("OKBtn", QStringLiteral("&OK"), this);
    OKBtn->setDefault(true);
    CancelBtn = knapp("CancelBtn", QStringLiteral("&Avsluta"), this);
    HelpBtn = knapp("HelpBtn", QStringLiteral("&Hjälp"), this);
    auto *l = new QVBoxLayout(this);
    l->addLayout(g);
    l->addLayout(knapprad({OKBtn, CancelBtn, HelpBtn}));
    connect(OKBtn, &QPushButton::clicked, this, &TDlgSpikar::OKBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(HelpBtn, &QPushButton::clicked, this,
            [] { Webbplats::oppna(Webbplats::hjalpsida(QStringLiteral("egnaspikarsparlopp2.htm"))); });
}

void TDlgSpikar::visaAvdelningar(int legs)
{
    for (int leg = 1; leg <= 8; ++leg) {
        // With 5, legs 1 to 5 show and 6 to 8 are hidden. Hidden fields keep their text.
        Label[std::size_t(leg)]->setVisible(leg <= legs);
        for (QLineEdit *e : Edit[std::size_t(leg)])
            e->setVisible(leg <= legs);
    }
}

std::array<std::array<QString, 3>, 9> TDlgSpikar::falt() const
{
    std::array<std::array<QString, 3>, 9> f;
    for (int leg = 1; leg <= 8; ++leg)
        for (int k = 0; k < 3; ++k)
            f[std::size_t(leg)][std::size_t(k)] = Edit[std::size_t(leg)][std::size_t(k)]->text();
    return f;
}

#include "moc_TDlgSpikar.cpp"

void TDlgSpikar::OKBtnClick()
{
    // A post is a whole number: "1,5" or letters would be taken for no post at all.
    for (int leg = 1; leg <= 8; ++leg)
        for (QLineEdit *e : Edit[std::size_t(leg)]) {
            // isHidden() tells whether the field itself was hidden, so the test does not depend on
            // the dialog being on screen.
            if (e->isHidden() || e->text().trimmed().isEmpty())
                continue;
            const std::optional<int> v = typatHeltal(e->text());
            if (!v) {
                avvisaFalt(e, inteheltal(e->text()));
                // The first refused field ends the check, and the dialog stays open.
                return;
            }
            if (*v < 0) {
                avvisaFalt(e, QStringLiteral("Enbart siffror kan anges"));
                return;
            }
        }
    // Blank fields are skipped, so a form with nothing filled in is accepted too.
    accept();
}
