#include "KellyUi.h"

#include <QBrush>
#include <QHeaderView>
#include <QLocale>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>

namespace KellyUi {

QString tal(double v, int decimals, bool grupperat)
{
    QLocale sv(QLocale::Swedish, QLocale::Sweden);
    if (!grupperat)
        sv.setNumberOptions(QLocale::OmitGroupSeparator);
    // Swedish groups with a no-break space; the list shows a plain blank.
    return sv.toString(v, 'f', decimals).replace(QChar(0xA0), QLatin1Char(' '));
}

QString tal(const std::optional<double> &v, int decimals, bool grupperat)
{
    return v ? tal(*v, decimals, grupperat) : QString();
}

const QStringList &banor()
{
    static const QStringList b{
        QStringLiteral("Alla"),       QStringLiteral("Solvalla"),  QStringLiteral("Åby"),       QStringLiteral("Jägersro"),
        QStringLiteral("Axevalla"),   QStringLiteral("Arvika"),    QStringLiteral("Bergsåker"), QStringLiteral("Blommeröd"),
        QStringLiteral("Boden"),      QStringLiteral("Bollnäs"),   QStringLiteral("Dannero"),   QStringLiteral("Eskilstuna"),
        QStringLiteral("Färjestad"),  QStringLiteral("Gävle"),     QStringLiteral("Hagmyren"),  QStringLiteral("Halmstad"),
        QStringLiteral("Hoting"),     QStringLiteral("Kalmar"),    QStringLiteral("Karlshamn"), QStringLiteral("Lindesberg"),
        QStringLiteral("Lycksele"),   QStringLiteral("Mantorp"),   QStringLiteral("Oviken"),    QStringLiteral("Romme"),
        QStringLiteral("Rättvik"),    QStringLiteral("Skellefteå"), QStringLiteral("Solänget"), QStringLiteral("Tingsryd"),
        QStringLiteral("Umeå"),       QStringLiteral("Vaggeryd"),  QStringLiteral("Visby"),     QStringLiteral("Åmål"),
        QStringLiteral("Årjäng"),     QStringLiteral("Örebro"),    QStringLiteral("Östersund"), QStringLiteral("Bjerke"),
        QStringLiteral("Momarken"),   QStringLiteral("Forus"),     QStringLiteral("Norge")};
    return b;
}

QTableWidget *grid(QWidget *parent, const QString &objektnamn, const QStringList &rubriker)
{
    auto *g = new QTableWidget(0, int(rubriker.size()), parent);
    g->setObjectName(objektnamn);
    g->setHorizontalHeaderLabels(rubriker);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->verticalHeader()->setDefaultSectionSize(20);
    g->verticalHeader()->hide();
    return g;
}

void fyll(QTableWidget *g, const QList<QStringList> &rader)
{
    g->setRowCount(int(rader.size()));
    for (int r = 0; r < rader.size(); ++r)
        for (int k = 0; k < g->columnCount(); ++k) {
            auto *it = new QTableWidgetItem(k < rader.at(r).size() ? rader.at(r).at(k) : QString());
            g->setItem(r, k, it);
        }
    g->resizeColumnsToContents();
    if (!rader.isEmpty() && g->currentRow() < 0)
        g->setCurrentCell(0, 0);
}

void farga(QTableWidget *g, int rad, const QColor &farg)
{
    for (int k = 0; k < g->columnCount(); ++k)
        if (QTableWidgetItem *it = g->item(rad, k))
            it->setBackground(QBrush(farg));
}

QToolButton *knapp(QToolBar *bar, QWidget *parent, const QString &namn, const QString &hint)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(namn);
    b->setText(hint);
    b->setToolTip(hint);
    bar->addWidget(b);
    return b;
}

} // namespace KellyUi

TqrKellyTabell::TqrKellyTabell(const QString &rubrik, const QStringList &kolumner, const QList<QStringList> &rader)
{
    QStringList falt;
    for (int i = 0; i < kolumner.size(); ++i)
        falt << QStringLiteral("f%1").arg(i);
    m_rows.setFields(falt);
    for (const QStringList &r : rader)
        m_rows.addRow(r);
    m_report.title = rubrik;
    m_report.source = &m_rows;
    m_report.pageLayout.setOrientation(QPageLayout::Landscape);
    const double bredd = 270.0 / qMax<qsizetype>(1, kolumner.size());

    ReportBand titel;
    titel.kind = ReportBand::Title;
    titel.height = 12;
    ReportItem t;
    t.text = rubrik;
    t.pointSize = 14;
    t.bold = true;
    titel.items << t;
    m_report.bands << titel;

    ReportBand huvud;
    huvud.kind = ReportBand::PageHeader;
    huvud.height = 7;
    huvud.lineBelow = true;
    ReportBand detalj;
    detalj.kind = ReportBand::Detail;
    detalj.height = 5;
    for (int i = 0; i < kolumner.size(); ++i) {
        ReportItem h;
        h.x = i * bredd;
        h.width = bredd;
        h.text = kolumner.at(i);
        h.bold = true;
        huvud.items << h;
        ReportItem d;
        d.x = i * bredd;
        d.width = bredd;
        d.field = falt.at(i);
        detalj.items << d;
    }
    m_report.bands << huvud << detalj;

    ReportBand fot;
    fot.kind = ReportBand::PageFooter;
    fot.height = 6;
    ReportItem sida;
    sida.field = QStringLiteral("#page");
    sida.align = Qt::AlignRight | Qt::AlignVCenter;
    fot.items << sida;
    m_report.bands << fot;
}
