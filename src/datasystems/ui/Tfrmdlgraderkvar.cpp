/*
 * Turns a lower and an upper payout into bounds on the number of remaining systems and hands them
 * to the data-system window. The path is initiera, which reads the turnover into oms, then figure,
 * which the two "Kör" buttons use to convert a payout box, and last Button1Click, which parses the
 * four boxes and writes the result into m_ds. The opener's datum, bana and typ must be set before
 * initiera runs, and oms must be read before figure is of use. The data-system window may go away
 * first, so m_ds is tested before it is used.
 */
#include "Tfrmdlgraderkvar.h"

#include "BandText.h"
#include "Clock.h"
#include "DbError.h"
#include "ErrorBox.h"
#include "Formpositioner.h"
#include "MdiBarn.h"
#include "PanelStatusBar.h"
#include "Tdm.h"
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
#include <QTimer>
#include <QVBoxLayout>

Tfrmdlgraderkvar::Tfrmdlgraderkvar(QMdiArea *mdi, TfrmDataSystem &ds)
    : m_ds(&ds)
{
    setObjectName(QStringLiteral("frmdlgraderkvar"));
    setWindowTitle(QStringLiteral("Välj önskad utdelning - Kvarvarande system"));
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
    auto label = [this](const char *name, const QString &text) {
        auto *l = new QLabel(text, this);
        l->setObjectName(QString::fromLatin1(name));
        return l;
    };
    Edit1 = edit("Edit1");
    Edit2 = edit("Edit2");
    Edit3 = edit("Edit3");
    Edit4 = edit("Edit4");
    Button1 = button("Button1", QStringLiteral("&OK"));
    Button2 = button("Button2", QStringLiteral("&Avsluta"));
    Button3 = button("Button3", QStringLiteral("&Hjälp"));
    Button4 = button("Button4", QStringLiteral("Kör"));
    Button5 = button("Button5", QStringLiteral("Kör"));
    lblmax = label("lblmax", QString());
    lblmin = label("lblmin", QString());
    Label3 = label("Label3", QStringLiteral("Skattad omsättning"));
    Label5 = label("Label5", QString());

    auto *g = new QGridLayout;
    g->addWidget(new QLabel(QStringLiteral("Utdelning"), this), 0, 1);
    g->addWidget(new QLabel(QStringLiteral("Kvarvarande system"), this), 0, 3);
    g->addWidget(new QLabel(QStringLiteral("Undre gräns"), this), 1, 0);
    g->addWidget(Edit1, 1, 1);
    g->addWidget(Button4, 1, 2);
    g->addWidget(Edit3, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("Max"), this), 1, 4);
    g->addWidget(lblmax, 1, 5);
    g->addWidget(new QLabel(QStringLiteral("Övre gräns"), this), 2, 0);
    g->addWidget(Edit2, 2, 1);
    g->addWidget(Button5, 2, 2);
    g->addWidget(Edit4, 2, 3);
    g->addWidget(new QLabel(QStringLiteral("Min"), this), 2, 4);
    g->addWidget(lblmin, 2, 5);
    g->addWidget(Label3, 3, 0, 1, 2);
    g->addWidget(Label5, 3, 2, 1, 2);
    auto *knappar = new QHBoxLayout;
    knappar->addStretch(1);
    knappar->addWidget(Button1);
    knappar->addWidget(Button2);
    knappar->addWidget(Button3);
    StatusBar1 = new PanelStatusBar({220, 100}, this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    auto *v = new QVBoxLayout(this);
    v->addLayout(g);
    v->addStretch(1);
    v->addLayout(knappar);
    v->addWidget(StatusBar1);

    // The turnover is shown a second after opening, once the window stands.
    Timer1 = new QTimer(this);
    // Not started here: datum, bana and typ are still empty at this point, and initiera reads the
    // turnover with them.
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setSingleShot(true);
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, &Tfrmdlgraderkvar::initiera);

    connect(Button1, &QPushButton::clicked, this, &Tfrmdlgraderkvar::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &Tfrmdlgraderkvar::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &Tfrmdlgraderkvar::Button3Click);
    connect(Button4, &QPushButton::clicked, this, &Tfrmdlgraderkvar::Button4Click);
    connect(Button5, &QPushButton::clicked, this, &Tfrmdlgraderkvar::Button5Click);
    // The filter lets Enter in a payout box do the work of the "Kör" button beside it.
    Edit1->installEventFilter(this);
    Edit2->installEventFilter(this);

    if (mdi)
        laggTillMdi(mdi, this);
    laddaformpos(this, 200, 390, 384 + 60, 295, windowTitle());
}

bool Tfrmdlgraderkvar::eventFilter(QObject *o, QEvent *e)
{
    if (e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(e)->key();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && (o == Edit1 || o == Edit2)) {
            o == Edit1 ? Button4Click() : Button5Click();
            // Returning true consumes the key press, so the box does not handle Enter as well.
            return true;
        }
    }
    return QWidget::eventFilter(o, e);
}

void Tfrmdlgraderkvar::initiera()
{
    Timer1->stop();
    if (!m_ds)
        return;
    const QDate today = Clock::instance().today();
    try {
        oms = ds::readTurnovers(m_ds->dm().db(), datum, bana, typ, today);
    } catch (const DbError &e) {
        meddela(QStringLiteral("Errormessage: ") + e.text());
        // After a failed read oms keeps its earlier values and the labels stay as they were.
        return;
    }
    // The actual turnover is shown once it exceeds the average or the race day is past. With an
    // average of 5,000,000 and 3,000,000 so far today, the average is shown and Label3 keeps its
    // text "Skattad omsättning"; at 6,000,000 the actual figure is shown under "Omsättning: ".
    const bool passerad = QDate::fromString(datum, QStringLiteral("yyyy-MM-dd")) < today;
    if (oms.aktoms > oms.avgoms || passerad) {
        Label3->setText(QStringLiteral("Omsättning: "));
        Label5->setText(ds::formatGrouped0(double(oms.aktoms)));
    } else {
        Label5->setText(ds::formatGrouped0(double(oms.avgoms)));
    }
}

// Converts the payout in the given box to a remaining-systems figure. A blank, unreadable or
// non-positive payout gives a message, puts the focus back in the box and returns nullopt, so
// callers leave their result box untouched. The payout is the divisor, which is why zero is
// refused. If the top tier's share of the pool is 2,000,000, a payout of 20,000 gives 100 and one
// of 50,000 gives 40.
std::optional<double> Tfrmdlgraderkvar::figure(QLineEdit *payout)
{
    if (payout->text().trimmed().isEmpty()) {
        meddela(QStringLiteral("Utdelning måste anges"));
        payout->setFocus();
        return std::nullopt;
    }
    const std::optional<double> p = bandtext::tal(payout->text());
    if (!p || *p <= 0) {
        meddela(QStringLiteral("'%1' är inte en utdelning.").arg(payout->text()));
        payout->setFocus();
        return std::nullopt;
    }
    // Looked up on each call, so the share follows the current typ.
    vinstandel = ds::vinstandel(typ.toStdString());
    return ds::kvarForPayout(vinstandel, double(oms.used()), *p);
}

void Tfrmdlgraderkvar::Button4Click()
{
    const std::optional<double> k = figure(Edit1);
    if (!k)
        return;
    // A lower payout means more remaining systems: the upper bound.
    Edit3->setText(ds::formatGrouped1(*k).trimmed());
    // The product of the horses per leg, for example 3, 2 and 5 give 30. It is worked out while
    // maxrader is 0 and then kept, so later changes to gard do not alter it. The cap at kMaxLegs
    // bounds the index into gard, and the floor of 0 stops a negative count from becoming a huge
    // unsigned number.
    if (maxrader == 0 && m_ds) {
        std::uint64_t r = 1;
        for (int l = 0; l < antlopp && l < ds::kMaxLegs; ++l)
            r *= std::uint64_t(std::max(0, m_ds->gard[std::size_t(l)]));
        maxrader = r;
    }
    if (m_ds)
        lblmax->setText(ds::formatGrouped2(m_ds->maxk).trimmed());
}

void Tfrmdlgraderkvar::Button5Click()
{
    const std::optional<double> hi = figure(Edit2);
    if (!hi)
        return;
    // The upper bound is written before the lower payout is tried, so it stands even if that one
    // is refused. A blank lower payout is passed over, since figure would otherwise complain about
    // it.
    Edit4->setText(ds::formatGrouped1(*hi).trimmed());
    // The lower payout too, when there is one.
    if (!Edit1->text().trimmed().isEmpty())
        if (const std::optional<double> lo = figure(Edit1))
            Edit3->setText(ds::formatGrouped1(*lo).trimmed());
}

void Tfrmdlgraderkvar::Button1Click()
{
    if (!m_ds) {
        close();
        return;
    }
    QString fel;
    // The boxes are parsed as they stand and figure is not run again, so bounds typed by hand or
    // left from an earlier "Kör" are the ones used. If parsing fails, the window stays open and
    // m_ds is unchanged.
    const std::optional<bandtext::Bandval> v =
        bandtext::lasBandval(Edit1->text(), Edit2->text(), Edit3->text(), Edit4->text(), fel);
    if (!v) {
        meddela(fel);
        return;
    }
    m_ds->radmax = v->grans1;
    m_ds->radmin = v->grans2;
    m_ds->slhbel1 = v->bel1;
    m_ds->slhbel2 = v->bel2;
    // Called after the four assignments so that the window works from the complete new set of
    // bounds.
    m_ds->visaBandantal();
    // Set before close(), because the window deletes itself on closing. Leaving by "Avsluta" or
    // without a data-system window keeps it false.
    ok = true;
    close();
}

void Tfrmdlgraderkvar::Button2Click() { close(); }

void Tfrmdlgraderkvar::Button3Click() { Webbplats::oppna(Webbplats::hjalpsida(QStringLiteral("kvarvarandesystem.htm"))); }

void Tfrmdlgraderkvar::closeEvent(QCloseEvent *e)
{
    sparaformpos(this);
    QWidget::closeEvent(e);
}
