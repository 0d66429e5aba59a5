/*
 * Asks for a lower win limit and closes with OK only when the text is a number of zero or more.
 * OKBtnClick is the single gate: it parses the text, then either points out the field and stays
 * open, or stores the limit for grans and accepts. CheckBox1 is not read here; its state is left
 * for the caller.
 */
#include "Tdlgmarkera.h"
#include "ErrorBox.h"
#include "Heltalsfalt.h"
#include "SvenskaTal.h"
#include "UnitLib.h"
#include "Webbplats.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

Tdlgmarkera::Tdlgmarkera(QWidget *parent)
    : QDialog(parent)
    , Edit1(new QLineEdit)
    , CheckBox1(new QCheckBox(QStringLiteral("Ta först bort alla befintliga markeringar")))
    , OKBtn(new QPushButton(QStringLiteral("OK")))
    , CancelBtn(new QPushButton(QStringLiteral("Avsluta")))
    , HelpBtn(new QPushButton(QStringLiteral("Hjälp")))
{
    setObjectName(QStringLiteral("dlgmarkera"));
    setWindowTitle(QStringLiteral("Markera system"));
    Edit1->setObjectName(QStringLiteral("Edit1"));
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    OKBtn->setDefault(true);
    auto *lay = new QVBoxLayout(this);
    auto *rad = new QHBoxLayout;
    rad->addWidget(new QLabel(QStringLiteral("Markera system med vinst >")));
    rad->addWidget(Edit1);
    lay->addLayout(rad);
    lay->addWidget(CheckBox1);
    auto *knappar = new QHBoxLayout;
    knappar->addWidget(OKBtn);
    knappar->addWidget(CancelBtn);
    knappar->addWidget(HelpBtn);
    lay->addLayout(knappar);
    setFocusProxy(Edit1);
    connect(OKBtn, &QPushButton::clicked, this, &Tdlgmarkera::OKBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(HelpBtn, &QPushButton::clicked, this,
        [] { Webbplats::oppna(Webbplats::hjalpsida(QStringLiteral("markeraforutvardering.htm"))); });
}

void Tdlgmarkera::OKBtnClick()
{
    const QString t = Edit1->text().trimmed();
    QString fel;
    // Kronor as typed: "12,5" is the limit 12.5, "10 000" ten thousand.
    const std::optional<double> v = typatTal(t);
    // Empty text is tested first to get its own message. After that "abc" fails to parse and "-5"
    // is below zero, so both are refused, while "0" passes.
    if (t.isEmpty())
        fel = QStringLiteral("Vinst måste anges");
    else if (!v || *v < 0)
        fel = QStringLiteral("Enbart siffror kan användas");
    if (!fel.isEmpty()) {
        avvisaFalt(Edit1, fel);
        return;
    }
    // Reached only with a valid number, so a refused entry leaves the former limit untouched.
    m_grans = *v;
    accept();
}
