/*
 * Turns a wanted payout range into bounds on a row's share sum and hands them to the data-system
 * window. Each of the two run buttons takes one payout through bound, shows the resulting limit
 * and counts the rows that fall inside it. The OK button parses the four edits anew and writes the
 * values to the owner window, which is held by a guarded pointer because it can be closed first.
 * The payout model must be set in modell before a run button can give a bound.
 */
#include "TfrmIntervallUtdelning.h"

#include "BandText.h"
#include "ErrorBox.h"
#include "Formpositioner.h"
#include "MdiBarn.h"
#include "PanelStatusBar.h"
#include "RowTables.h"
#include "TfrmDataSystem.h"
#include "Webbplats.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QVBoxLayout>

#include <limits>

// Takes the data-system window by reference but keeps a QPointer to it, which turns null when that
// window is destroyed. Every use of m_ds in the methods below therefore tests it first.
TfrmIntervallUtdelning::TfrmIntervallUtdelning(QMdiArea *mdi, TfrmDataSystem &ds)
    : m_ds(&ds)
{
    setObjectName(QStringLiteral("frmIntervallUtdelning"));
    setWindowTitle(QStringLiteral("Välj önskad utdelning"));
    setAttribute(Qt::WA_DeleteOnClose);
    meddela = [this](const QString &t) { ErrorBox::show(this, t); };

    auto edit = [this](const char *name) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        return e;
    };
    auto button = [this](const char *name, const QString &text) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        return b;
    };
    Edit1 = edit("Edit1");
    Edit2 = edit("Edit2");
    Edit3 = edit("Edit3");
    Edit4 = edit("Edit4");
    Button1 = button("Button1", QStringLiteral("Kör"));
    Button2 = button("Button2", QStringLiteral("Kör"));
    Button3 = button("Button3", QStringLiteral("&OK"));
    Button4 = button("Button4", QStringLiteral("&Avsluta"));
    Button5 = button("Button5", QStringLiteral("&Hjälp"));
    lblmax = new QLabel(this);
    lblmax->setObjectName(QStringLiteral("lblmax"));
    lblmin = new QLabel(this);
    lblmin->setObjectName(QStringLiteral("lblmin"));

    auto *g = new QGridLayout;
    g->addWidget(new QLabel(QStringLiteral("Utdelning"), this), 0, 1);
    g->addWidget(new QLabel(QStringLiteral("Sannolikhet"), this), 0, 3);
    g->addWidget(new QLabel(QStringLiteral("Undre gräns"), this), 1, 0);
    g->addWidget(Edit1, 1, 1);
    g->addWidget(Button1, 1, 2);
    g->addWidget(Edit3, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("Max"), this), 1, 4);
    g->addWidget(lblmax, 1, 5);
    g->addWidget(new QLabel(QStringLiteral("Övre gräns"), this), 2, 0);
    g->addWidget(Edit2, 2, 1);
    g->addWidget(Button2, 2, 2);
    g->addWidget(Edit4, 2, 3);
    g->addWidget(new QLabel(QStringLiteral("Min"), this), 2, 4);
    g->addWidget(lblmin, 2, 5);
    auto *knappar = new QHBoxLayout;
    knappar->addStretch(1);
    knappar->addWidget(Button3);
    knappar->addWidget(Button4);
    knappar->addWidget(Button5);
    StatusBar1 = new PanelStatusBar({220, 100}, this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    auto *v = new QVBoxLayout(this);
    v->addLayout(g);
    v->addStretch(1);
    v->addLayout(knappar);
    v->addWidget(StatusBar1);

    connect(Button1, &QPushButton::clicked, this, &TfrmIntervallUtdelning::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TfrmIntervallUtdelning::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &TfrmIntervallUtdelning::Button3Click);
    connect(Button4, &QPushButton::clicked, this, &TfrmIntervallUtdelning::Button4Click);
    connect(Button5, &QPushButton::clicked, this, &TfrmIntervallUtdelning::Button5Click);
    // Only the two payout edits are filtered, as these have a run button of their own for Enter.
    Edit1->installEventFilter(this);
    Edit2->installEventFilter(this);

    if (mdi)
        laggTillMdi(mdi, this);
    laddaformpos(this, 200, 390, 354 + 60, 275, windowTitle());
}

bool TfrmIntervallUtdelning::eventFilter(QObject *o, QEvent *e)
{
    // Enter in a payout edit runs its "Kör".
    if (e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (o == Edit1)
                Button1Click();
            else if (o == Edit2)
                Button2Click();
            else
                return QWidget::eventFilter(o, e);
            // Returning true stops the key here, so the edit does not also handle the Enter that
            // started the run.
            return true;
        }
    }
    return QWidget::eventFilter(o, e);
}

// Converts the payout in the given edit to a share-sum bound, or shows a message and returns
// nothing. Empty text, text that is no number, a missing model and a model without a bound are
// tested in that order. Focus returns to the edit for the first two, which new typing can cure.
std::optional<double> TfrmIntervallUtdelning::bound(QLineEdit *payout)
{
    if (payout->text().trimmed().isEmpty()) {
        meddela(QStringLiteral("Utdelning måste anges"));
        payout->setFocus();
        return std::nullopt;
    }
    const std::optional<double> p = bandtext::tal(payout->text());
    if (!p) {
        meddela(QStringLiteral("'%1' är inte ett tal.").arg(payout->text()));
        payout->setFocus();
        return std::nullopt;
    }
    // The bet type is used only in the messages, so an owner window already gone gives an empty
    // name here instead of a null access.
    const QString typ = m_ds ? m_ds->typ : QString();
    if (!modell) {
        meddela(QStringLiteral("Utdelningsmodell saknas för %1.").arg(typ));
        return std::nullopt;
    }
    // No value comes back when the model gives no usable limit for this payout, and the message
    // then names the bet type and the amount.
    const std::optional<double> b = ds::shareBound(*modell, *p);
    if (!b)
        meddela(QStringLiteral("Utdelningsmodellen för %1 ger inte högre utdelning vid lägre streckandel: "
                               "ingen gräns för %2 kr.")
                    .arg(typ, payout->text().trimmed()));
    return b;
}

// Handles the lower payout, which gives the upper share limit: a higher payout goes with a lower
// share, so the two ranges run in opposite directions. The count starts at 0, since the other
// limit has not been worked out at this step.
void TfrmIntervallUtdelning::Button1Click()
{
    const std::optional<double> b = bound(Edit1);
    if (!b || !m_ds)
        return;
    Edit3->setText(ds::format00(*b));
    maxsh = *b;
    urvant = ds::countShareSum(m_ds->ram, 0, maxsh);
    Edit2->setFocus();
    visaUrval();
}

// Handles the upper payout, which gives the lower share limit, and counts between both limits. The
// upper one is taken from Edit3 as it now reads, so a limit typed by hand counts as well.
void TfrmIntervallUtdelning::Button2Click()
{
    const std::optional<double> b = bound(Edit2);
    if (!b || !m_ds)
        return;
    Edit4->setText(ds::format00(*b));
    minsh = *b;
    // The upper bound as shown, two decimals; none when it is not set.
    const std::optional<double> shown = bandtext::tal(Edit3->text());
    // Without a readable upper limit the range is left open upwards, and the count takes every row
    // from minsh.
    maxsh = shown ? *shown : std::numeric_limits<double>::max();
    urvant = ds::countShareSum(m_ds->ram, minsh, maxsh);
    Button3->setFocus();
    visaUrval();
}

// Shows how many rows the latest count kept out of all. With 250 of 1000 the share handed to
// procent1 is 25. The cast to double comes before the division, as whole numbers would give 0.
void TfrmIntervallUtdelning::visaUrval()
{
    const std::uint64_t shant = m_ds ? m_ds->shant : 0;
    QString t = QStringLiteral(" Urval %1 av %2").arg(urvant).arg(shant);
    // A frame without rows has no share to show.
    if (shant > 0)
        t += QStringLiteral("  ") + bandtext::procent1(double(urvant) / double(shant) * 100) + u'%';
    StatusBar1->setText(0, t);
}

void TfrmIntervallUtdelning::Button3Click()
{
    // The owner window is gone, so there is nowhere to put the bounds; the window closes and ok
    // stays false.
    if (!m_ds) {
        close();
        return;
    }
    QString fel;
    // The texts are parsed again instead of using minsh and maxsh, so what the user sees in the
    // edits is what gets written. On failure fel holds the message and the window stays open for a
    // correction.
    const std::optional<bandtext::Bandval> v =
        bandtext::lasBandval(Edit1->text(), Edit2->text(), Edit3->text(), Edit4->text(), fel);
    if (!v) {
        meddela(fel);
        return;
    }
    // All four values are written only after the whole input has passed, so the owner never gets
    // half a range. visaBandantal comes after them because it works on the owner's new values.
    m_ds->slh1 = v->grans1;
    m_ds->slh2 = v->grans2;
    m_ds->slhbel1 = v->bel1;
    m_ds->slhbel2 = v->bel2;
    m_ds->visaBandantal();
    // Set before close, since closing schedules this widget for deletion.
    ok = true;
    close();
}

void TfrmIntervallUtdelning::Button4Click() { close(); }

void TfrmIntervallUtdelning::Button5Click() { Webbplats::oppna(Webbplats::hjalpsida(QStringLiteral("onskadutdelning.htm"))); }

void TfrmIntervallUtdelning::closeEvent(QCloseEvent *e)
{
    // The position is saved while the window still exists, and laddaformpos in the constructor
    // reads it back.
    sparaformpos(this);
    QWidget::closeEvent(e);
}
