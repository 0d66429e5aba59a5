/*
 * Lets the user try the time conversion on a single start: the last time with its distance, post
 * and handicap on the left, the new start on the right. Button1Click checks the fields in order,
 * passes their texts to omrspartid and shows the converted time and the win percentage in two
 * read-only fields. The two handicap handlers put the choice back to 0 when it is combined with an
 * autostart. Nothing typed here is saved; only the window position is kept.
 */
#include "TfrmOmrSparTest.h"

#include "DbError.h"
#include "ErrorBox.h"
#include "Formpositioner.h"
#include "MdiBarn.h"
#include "Spartid.h"
#include "VerkligtSpar.h"
#include "Webbplats.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <stdexcept>

namespace {
// With tom set, the list starts with an empty entry, which becomes the current one. A combo box
// otherwise selects its first real entry by itself, and Button1Click could not tell that nothing
// had been chosen.
QComboBox *lista(QWidget *parent, const char *namn, const QStringList &poster, bool tom)
{
    auto *c = new QComboBox(parent);
    c->setObjectName(QString::fromLatin1(namn));
    if (tom)
        c->addItem(QString());
    c->addItems(poster);
    return c;
}
// Posts 1 to 15 as text, used for both the old and the new start.
QStringList sparLista()
{
    QStringList l;
    for (int i = 1; i <= 15; ++i)
        l << QString::number(i);
    return l;
}
// Rounds to one decimal and writes a comma, so 14.26 becomes 14,3.
QString entiondel(double v) { return QString::number(v, 'f', 1).replace(u'.', u','); }
} // namespace

TfrmOmrSparTest::TfrmOmrSparTest(QMdiArea *mdi, Tdm &dm, QWidget *parent)
    : QWidget(parent)
    , m_dm(dm)
{
    setObjectName(QStringLiteral("frmOmrSparTest"));
    setWindowTitle(QStringLiteral("Test av Tidsomräkning / Spår"));

    auto *senaste = new QGroupBox(QStringLiteral("Senaste start"), this);
    Edit1 = new QLineEdit(senaste);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Combodistans = lista(senaste, "Combodistans",
                         {"K", "M", "L", "S", "KN", "KT", "MN", "MT", "LN", "LT", "SN", "ST"}, true);
    ComboSpar = lista(senaste, "ComboSpar", sparLista(), true);
    ComboTillagg = lista(senaste, "ComboTillagg", {"0", "1", "2", "3", "4"}, false);
    auto *f1 = new QFormLayout(senaste);
    f1->addRow(QStringLiteral("Tid"), Edit1);
    f1->addRow(QStringLiteral("Distans"), Combodistans);
    f1->addRow(QStringLiteral("Spår"), ComboSpar);
    f1->addRow(QStringLiteral("Tillägg"), ComboTillagg);

    auto *ny = new QGroupBox(QStringLiteral("Ny Start"), this);
    ComboNyStartsdistans = lista(ny, "ComboNyStartsdistans", {"AK", "AM", "AL", "AS", "VK", "VM", "VL", "VS"}, true);
    ComboNySpar = lista(ny, "ComboNySpar", sparLista(), true);
    ComboNyTillagg = lista(ny, "ComboNyTillagg", {"0", "20", "40", "60"}, false);
    Edit4 = new QLineEdit(ny);
    Edit4->setObjectName(QStringLiteral("Edit4"));
    Edit4->setReadOnly(true);
    Edit2 = new QLineEdit(ny);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    Edit2->setReadOnly(true);
    auto *f2 = new QFormLayout(ny);
    f2->addRow(QStringLiteral("Starts/\nDistans"), ComboNyStartsdistans);
    f2->addRow(QStringLiteral("Spår"), ComboNySpar);
    f2->addRow(QStringLiteral("Tillägg"), ComboNyTillagg);
    f2->addRow(QStringLiteral("Omräknad\nTid"), Edit4);
    f2->addRow(QStringLiteral("Seger%"), Edit2);

    Button1 = new QPushButton(QStringLiteral("&Beräkna"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button2 = new QPushButton(QStringLiteral("&Hjälp"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    auto *knappar = new QHBoxLayout;
    knappar->addStretch();
    knappar->addWidget(Button1);
    knappar->addWidget(Button2);

    auto *grupper = new QHBoxLayout;
    grupper->addWidget(senaste);
    grupper->addWidget(ny);
    auto *lay = new QVBoxLayout(this);
    lay->addLayout(grupper);
    lay->addLayout(knappar);

    connect(Button1, &QPushButton::clicked, this, &TfrmOmrSparTest::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TfrmOmrSparTest::Button2Click);
    // Connected after the lists are filled, because adding the first entry changes the current
    // index and would already call the handlers.
    connect(ComboTillagg, &QComboBox::currentIndexChanged, this, &TfrmOmrSparTest::ComboTillaggChange);
    connect(ComboNyTillagg, &QComboBox::currentIndexChanged, this, &TfrmOmrSparTest::ComboNyTillaggChange);

    if (mdi)
        laggTillMdi(mdi, this);
    laddaformpos(this, 40, 60, 460, 300, QStringLiteral("Test av Tidsomräkning / Spår"));
}

void TfrmOmrSparTest::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    // Focus is set from the event loop, once the show event has been handled. Edit1 is the context
    // object, so the call is dropped if the field is deleted before then.
    QTimer::singleShot(0, Edit1, [this] { Edit1->setFocus(); });
}

void TfrmOmrSparTest::ComboTillaggChange()
{
    // The comparison is between texts, which works because each entry other than 0 starts with a
    // higher digit. An A anywhere in the typed time, in either case, marks an autostart.
    if (ComboTillagg->currentText() > u"0" && Edit1->text().toUpper().contains(u'A')) {
        ErrorBox::show(this, QStringLiteral("Tillägg finns ej vid Autostart"));
        // Changes the index and so calls this handler once more; that call stops at the first
        // condition, since the text is then 0.
        ComboTillagg->setCurrentText(QStringLiteral("0"));
    }
}

void TfrmOmrSparTest::ComboNyTillaggChange()
{
    // Same rule for the new start, where the autostart entries are those beginning with A, such as
    // AK. Here too 20, 40 and 60 sort after 0 as text.
    if (ComboNyTillagg->currentText() > u"0" && ComboNyStartsdistans->currentText().startsWith(u'A')) {
        ErrorBox::show(this, QStringLiteral("Tillägg finns ej vid Autostart"));
        ComboNyTillagg->setCurrentText(QStringLiteral("0"));
    }
}

void TfrmOmrSparTest::Button1Click()
{
    // The text without a comma is written back to the field, so the check, the conversion and the
    // user all see the same time.
    if (Edit1->text().contains(u','))
        Edit1->setText(provtidUtanKomma(Edit1->text()));
    // Shows the message and moves the focus to the field at fault. Returning its void result lets
    // each check below refuse and leave in one statement, so only the first problem is reported.
    auto vagra = [this](QWidget *falt, const QString &text) {
        ErrorBox::show(this, text);
        falt->setFocus();
    };
    if (!provtidGiltig(Edit1->text()))
        return vagra(Edit1, QStringLiteral("Tid felangiven"));
    if (Combodistans->currentText().isEmpty())
        return vagra(Combodistans, QStringLiteral("Distans måste anges"));
    if (ComboSpar->currentText().isEmpty())
        return vagra(ComboSpar, QStringLiteral("Spår måste anges"));
    // The new start may be left out altogether, but once its start method and distance are chosen
    // its post is required.
    if (!ComboNyStartsdistans->currentText().isEmpty() && ComboNySpar->currentText().isEmpty())
        return vagra(ComboNySpar, QStringLiteral("Spår måste anges"));
    // Filled in by omrspartid. kvot is part of the call but has no field in this window.
    double spartid = 0, segerp = 0, kvot = 0;
    try {
        omrspartid(m_dm, Edit1->text(), Combodistans->currentText(), ComboSpar->currentText(),
                   ComboTillagg->currentText(), ComboNyStartsdistans->currentText(), ComboNySpar->currentText(),
                   ComboNyTillagg->currentText(), spartid, segerp, kvot);
    } catch (const DbError &e) {
        // Returns before the result fields are written, so they keep what they showed before.
        ErrorBox::show(this, e.text());
        return;
    } catch (const std::invalid_argument &) {
        // A time can pass provtidGiltig and still be refused by the conversion; the user gets the
        // same message in both cases.
        return vagra(Edit1, QStringLiteral("Tid felangiven"));
    }
    Edit4->setText(entiondel(spartid));
    Edit2->setText(entiondel(segerp));
}

void TfrmOmrSparTest::Button2Click()
{
    Webbplats::oppna(Webbplats::hjalpsida(QStringLiteral("testaomrakningperspar.htm")));
}

void TfrmOmrSparTest::closeEvent(QCloseEvent *e)
{
    sparaformpos(this);
    e->accept();
}
