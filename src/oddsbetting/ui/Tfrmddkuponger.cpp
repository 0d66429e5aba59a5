/*
 * Shows the coupons of a double one at a time and prints them all. visa copies the coupon list
 * into the dataset dsKup, whose current row the navigator moves. The dataset's signals lead to
 * visaKupong, which fills the line edits, has farga look up name and colour for each numbered
 * horse, and ends with rensacolor for the empty positions. Printing reads the dataset back as
 * texts and cuts each coupon into one line per position. Dataset, display and printout share one
 * column order: the id, then number and name for each leg, position by position.
 */
#include "Tfrmddkuponger.h"

#include "ClientDataSet.h"
#include "DBNavigator.h"
#include "Formpositioner.h"
#include "MdiBarn.h"
#include "Tdm.h"
#include "TrackRegister.h"
#include "Webbplats.h"
#include "report/BandedReport.h"
#include "report/ReportOutput.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// A line edit paints its background with the Base role, so the rest of its palette is kept.
void bakgrund(QLineEdit *e, quint8 r, quint8 g, quint8 b)
{
    QPalette p = e->palette();
    p.setColor(QPalette::Base, QColor(r, g, b));
    e->setPalette(p);
}

// Builds names such as "n3" for dataset fields. With a capital letter and "DB" in front it also
// gives the object names, such as "DBN3".
QString falt(char c, int k)
{
    return QLatin1Char(c) + QString::number(k);
}

// Hands the report its cells by field name. The place of a name in the field list is the column in
// the row, so both must be in the same order; an unknown name gives an empty text. Both lists are
// kept as copies.
class KupongKalla : public ReportSource
{
public:
    explicit KupongKalla(const QList<QStringList> &rader, const QStringList &falt) : m_rader(rader), m_falt(falt) {}
    int rowCount() const override { return int(m_rader.size()); }
    QString value(int row, const QString &field) const override
    {
        return m_rader.at(row).value(m_falt.indexOf(field));
    }

private:
    QList<QStringList> m_rader;
    QStringList m_falt;
};
} // namespace

Tfrmddkuponger::Tfrmddkuponger(QMdiArea *mdi, Tdm &dm, QWidget *parent)
    : QWidget(parent)
    , m_dm(dm)
{
    setObjectName(QStringLiteral("frmddkuponger"));
    setAttribute(Qt::WA_DeleteOnClose);
    if (mdi)
        laggTillMdi(mdi, this);

    dsKup = new ClientDataSet(dm.db(), this);
    dsKup->setObjectName(QStringLiteral("dsKup"));
    QList<DataSetField> f{{QStringLiteral("id"), QMetaType(QMetaType::Int)}};
    // Position k starts at column 1 + 4 * (k - 1), so position 3 has columns 9 to 12. visa appends
    // its values in this order and ToolBtnPrintClick slices by it; a field added or moved here
    // must be followed in both.
    for (int k = 1; k <= DdMaxPost; ++k) {
        f.append({falt('n', k), QMetaType(QMetaType::Short)});
        f.append({falt('a', k), QMetaType(QMetaType::QString), 22});
        f.append({falt('m', k), QMetaType(QMetaType::Short)});
        f.append({falt('b', k), QMetaType(QMetaType::QString), 22});
    }
    dsKup->createDataSet(f);

    auto *verktyg = new QHBoxLayout;
    Label1 = new QLabel(QStringLiteral("Kupong"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    DBEditID = new QLineEdit(this);
    DBEditID->setObjectName(QStringLiteral("DBEditID"));
    DBEditID->setReadOnly(true);
    DBEditID->setMaximumWidth(50);
    Label6 = new QLabel(this);
    Label6->setObjectName(QStringLiteral("Label6"));
    DBNavigator1 = new DBNavigator(this);
    DBNavigator1->setObjectName(QStringLiteral("DBNavigator1"));
    DBNavigator1->setVisibleButtons({DBNavigator::First, DBNavigator::Prior, DBNavigator::Next, DBNavigator::Last});
    DBNavigator1->button(DBNavigator::First)->setToolTip(QStringLiteral("1:a kupongen"));
    DBNavigator1->button(DBNavigator::Prior)->setToolTip(QStringLiteral("Föregående"));
    DBNavigator1->button(DBNavigator::Next)->setToolTip(QStringLiteral("Nästa"));
    DBNavigator1->button(DBNavigator::Last)->setToolTip(QStringLiteral("Sista kupongen"));
    DBNavigator1->setDataSet(dsKup);
    ToolBtnPrint = new QToolButton(this);
    ToolBtnPrint->setObjectName(QStringLiteral("ToolBtnPrint"));
    ToolBtnPrint->setText(QStringLiteral("Skriv ut"));
    ToolBtnPrint->setToolTip(QStringLiteral("Skriv ut kuponger"));
    ToolBtnHelp = new QToolButton(this);
    ToolBtnHelp->setObjectName(QStringLiteral("ToolBtnHelp"));
    ToolBtnHelp->setText(QStringLiteral("Hjälp"));
    ToolBtnHelp->setToolTip(QStringLiteral("Hjälp"));
    verktyg->addWidget(Label1);
    verktyg->addWidget(DBEditID);
    verktyg->addWidget(Label6);
    verktyg->addWidget(DBNavigator1);
    verktyg->addWidget(ToolBtnPrint);
    verktyg->addWidget(ToolBtnHelp);
    verktyg->addStretch(1);

    auto *rutnat = new QGridLayout;
    Label2 = new QLabel(QStringLiteral("DD-1"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label3 = new QLabel(QStringLiteral("DD-2"), this);
    Label3->setObjectName(QStringLiteral("Label3"));
    QFont fet = Label2->font();
    fet.setBold(true);
    Label2->setFont(fet);
    Label3->setFont(fet);
    rutnat->addWidget(Label2, 0, 0, 1, 2);
    rutnat->addWidget(Label3, 0, 2, 1, 2);
    // A width of 0 leaves the field free to grow, as the horse names need.
    const auto edit = [this](const QString &namn, int bredd) {
        auto *e = new QLineEdit(this);
        e->setObjectName(namn);
        e->setReadOnly(true);
        if (bredd)
            e->setMaximumWidth(bredd);
        e->setAutoFillBackground(true);
        return e;
    };
    // The arrays are used from 1 to DdMaxPost, matching the field names and the grid rows; element
    // 0 stays null and grid row 0 holds the leg headings.
    for (int k = 1; k <= DdMaxPost; ++k) {
        DBN[k] = edit(falt('N', k).prepend(QStringLiteral("DB")), 30);
        DBA[k] = edit(falt('A', k).prepend(QStringLiteral("DB")), 0);
        DBM[k] = edit(falt('M', k).prepend(QStringLiteral("DB")), 30);
        DBB[k] = edit(falt('B', k).prepend(QStringLiteral("DB")), 0);
        rutnat->addWidget(DBN[k], k, 0);
        rutnat->addWidget(DBA[k], k, 1);
        rutnat->addWidget(DBM[k], k, 2);
        rutnat->addWidget(DBB[k], k, 3);
    }
    auto *lay = new QVBoxLayout(this);
    lay->addLayout(verktyg);
    lay->addLayout(rutnat);
    lay->addStretch(1);

    // Connected after the line edits are created, because visaKupong writes to all of them without
    // checking for null.
    connect(dsKup, &ClientDataSet::currentRowChanged, this, &Tfrmddkuponger::visaKupong);
    connect(dsKup, &ClientDataSet::resetDone, this, &Tfrmddkuponger::visaKupong);
    connect(ToolBtnPrint, &QToolButton::clicked, this, &Tfrmddkuponger::ToolBtnPrintClick);
    connect(ToolBtnHelp, &QToolButton::clicked, this,
            [] { Webbplats::oppna(Webbplats::hjalpsida(QStringLiteral("dd_kuponger.htm"))); });
    laddaformpos(this, 20, 50, 500, 462, QStringLiteral("DD-Kuponger"));
}

void Tfrmddkuponger::visa(const QList<DdKupRow> &kuponger, const DailyDoubleStarters &starters, bool lunch,
                          const QDate &datum, const QString &bana)
{
    // Set before the dataset is touched: its signals can run visaKupong during the loading, and
    // farga then looks in m_starters.
    m_starters = starters;
    m_lunch = lunch;
    m_datum = datum;
    m_bana = bana;
    const QString typ = lunch ? QStringLiteral("LD") : QStringLiteral("DD");
    Label2->setText(typ + QStringLiteral("-1"));
    Label3->setText(typ + QStringLiteral("-2"));
    setWindowTitle(typ + QStringLiteral("-Kuponger"));
    Label6->setText(QStringLiteral("av ( ") + QString::number(kuponger.size()) + QStringLiteral(" )"));
    // Creating the dataset anew from a copy of its own fields lets visa be called again with
    // another coupon list.
    QList<DataSetField> f = dsKup->fields();
    dsKup->createDataSet(f);
    for (const DdKupRow &k : kuponger) {
        QVariantList v{k.id};
        for (int i = 0; i < DdMaxPost; ++i) {
            // The legs may hold different numbers of horses. With two in the first and three in
            // the second, position 3 gets a null number and an empty name on the left and real
            // values on the right.
            v << (i < k.n.size() ? QVariant(k.n.at(i)) : QVariant()) << k.a.value(i)
              << (i < k.m.size() ? QVariant(k.m.at(i)) : QVariant()) << k.b.value(i);
        }
        dsKup->appendLoaded(v);
    }
    dsKup->first();
    // Called directly as well, so the display is right even if moving to the first row gives no
    // signal, as with an empty list.
    visaKupong();
}

void Tfrmddkuponger::visaKupong()
{
    // Without a current coupon the fields are all emptied, and rensacolor then turns them white.
    const bool finns = !dsKup->isEmpty() && dsKup->currentRow() >= 0;
    DBEditID->setText(finns ? dsKup->fieldByName(QStringLiteral("id")).toString() : QString());
    for (int k = 1; k <= DdMaxPost; ++k) {
        DBN[k]->setText(finns ? dsKup->fieldByName(falt('n', k)).toString() : QString());
        DBA[k]->setText(finns ? dsKup->fieldByName(falt('a', k)).toString() : QString());
        DBM[k]->setText(finns ? dsKup->fieldByName(falt('m', k)).toString() : QString());
        DBB[k]->setText(finns ? dsKup->fieldByName(falt('b', k)).toString() : QString());
        // Runs after both texts are set, since it reads the number and replaces the name from the
        // dataset with the one in the start list.
        farga(DBN[k], DBA[k], 1);
        farga(DBM[k], DBB[k], 2);
    }
    // Has to come last. farga leaves an empty position untouched, so it would otherwise keep the
    // colour of the coupon shown before.
    rensacolor();
}

// A position with a horse: its name and the colour band of its ranking value.
void Tfrmddkuponger::farga(QLineEdit *post, QLineEdit *namn, int leg)
{
    const QString t = post->text().trimmed();
    // No number means no horse; the colour is left for rensacolor.
    if (t.isEmpty())
        return;
    // The same number can occur in both legs, so the leg is part of the lookup. When no start is
    // found the name becomes empty and the value counts as 0.
    const DdRunner *s = m_starters.find(leg, t.toInt());
    namn->setText(s ? s->horse : QString());
    quint8 r = 0, g = 0, b = 0;
    m_dm.getrgb(s ? s->pvalue : 0, r, g, b);
    bakgrund(post, r, g, b);
    bakgrund(namn, r, g, b);
}

void Tfrmddkuponger::rensacolor()
{
    quint8 r = 0, g = 0, b = 0;
    Tdm::getwhitecolor(r, g, b);
    for (int k = 1; k <= DdMaxPost; ++k) {
        // The name decides, not the number, so a number without a known start also ends up white.
        if (DBA[k]->text().isEmpty()) {
            bakgrund(DBN[k], r, g, b);
            bakgrund(DBA[k], r, g, b);
        }
        if (DBB[k]->text().isEmpty()) {
            bakgrund(DBM[k], r, g, b);
            bakgrund(DBB[k], r, g, b);
        }
    }
}

QList<QStringList> Tfrmddkuponger::utskriftsrader() const
{
    QList<QStringList> rader;
    // Reads by row index, so the current coupon does not move. A null number becomes an empty
    // text, which ToolBtnPrintClick relies on to find unused positions.
    for (int row = 0; row < dsKup->recordCount(); ++row) {
        QStringList r;
        for (int f = 0; f < dsKup->fieldCount(); ++f)
            r << dsKup->value(row, f).toString();
        rader << r;
    }
    return rader;
}

void Tfrmddkuponger::ToolBtnPrintClick()
{
    const QString typ = m_lunch ? QStringLiteral("LD") : QStringLiteral("DD");
    // One printed line per position that holds a horse in either leg.
    QList<QStringList> linjer;
    for (const QStringList &r : utskriftsrader())
        for (int k = 0; k < DdMaxPost; ++k) {
            // Skips the id and takes the four columns of one position: k = 0 gives columns 1 to 4,
            // k = 2 gives 9 to 12. In the slice, 0 and 2 are the numbers of the two legs.
            const QStringList pos = r.mid(1 + 4 * k, 4);
            if (!pos.at(0).isEmpty() || !pos.at(2).isEmpty())
                linjer << (QStringList{r.at(0)} + pos);
        }
    // The report keeps just a pointer to this source, so it must outlive the call that shows the
    // report. The field names follow the order of the lines built above.
    KupongKalla kalla(linjer, {QStringLiteral("id"), QStringLiteral("n"), QStringLiteral("a"), QStringLiteral("m"),
                               QStringLiteral("b")});
    BandedReport rep;
    rep.title = typ + QStringLiteral("-kuponger");
    rep.source = &kalla;
    ReportBand huvud{ReportBand::PageHeader, 16, {}, true};
    huvud.items << ReportItem{0, 20, typ, {}, Qt::AlignLeft | Qt::AlignVCenter, 14, true}
                << ReportItem{25, 30, QLocale(QLocale::Swedish, QLocale::Sweden).toString(m_datum, QLocale::ShortFormat), {}}
                << ReportItem{60, 60, bannamnellerkod(m_dm, m_bana), {}};
    rep.bands << huvud;
    ReportBand rubrik{ReportBand::PageHeader, 6, {}, true};
    rubrik.items << ReportItem{0, 15, QStringLiteral("Kupong"), {}, Qt::AlignLeft | Qt::AlignVCenter, 9, true}
                 << ReportItem{20, 80, typ + QStringLiteral("-1"), {}, Qt::AlignLeft | Qt::AlignVCenter, 9, true}
                 << ReportItem{100, 80, typ + QStringLiteral("-2"), {}, Qt::AlignLeft | Qt::AlignVCenter, 9, true};
    rep.bands << rubrik;
    // Lines of one coupon follow each other, since the loop above finishes a coupon before the
    // next, so each id forms one unbroken group.
    rep.groupField = QStringLiteral("id");
    ReportBand grupp{ReportBand::GroupHeader, 5, {}, false};
    grupp.items << ReportItem{0, 15, {}, QStringLiteral("id")};
    rep.bands << grupp;
    // The number columns start at 20 and 100, right under the headings of the two legs.
    ReportBand rad{ReportBand::Detail, 4.5, {}, false};
    rad.items << ReportItem{20, 8, {}, QStringLiteral("n")} << ReportItem{28, 70, {}, QStringLiteral("a")}
              << ReportItem{100, 8, {}, QStringLiteral("m")} << ReportItem{108, 70, {}, QStringLiteral("b")};
    rep.bands << rad;
    if (visaRapport)
        visaRapport(rep);
    else
        ReportOutput::preview(rep, this);
    // Printing leaves the last coupon as the current one, whichever was shown before.
    dsKup->last();
}

void Tfrmddkuponger::closeEvent(QCloseEvent *e)
{
    // Done before the base class handles the close, while the window still has its geometry.
    sparaformpos(this);
    QWidget::closeEvent(e);
}
