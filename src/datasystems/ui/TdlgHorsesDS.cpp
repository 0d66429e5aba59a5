/*
 * Lists the horses with a group letter to choose on each row and recalculates the ranking value
 * when a horse changes group. The dialog sorts and edits its own copy, so the caller's list is
 * untouched until it fetches horses(), with andrad telling whether anything was moved. A choice in
 * a row's list goes to andraTyp, which updates the copy and has visaRad redraw the row. Rows are
 * not sorted again after a move, which keeps grid row i and m_rows[i] the same horse.
 */
#include "TdlgHorsesDS.h"

#include "UnitLib.h"
#include "Webbplats.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

TdlgHorsesDS::TdlgHorsesDS(const std::vector<ds::HorseABC> &horses, const ds::ColourBands &band,
                           const std::function<QString(int, int)> &namn, QWidget *parent)
    : QDialog(parent)
    , m_rows(horses)
    , m_band(band)
{
    setObjectName(QStringLiteral("dlgHorsesDS"));
    setWindowTitle(QStringLiteral("Hästar i systemet"));
    resize(430, 520);
    // The table's index: group, leg, ranking value.
    std::stable_sort(m_rows.begin(), m_rows.end(), [](const ds::HorseABC &a, const ds::HorseABC &b) {
        if (a.typ != b.typ)
            return a.typ < b.typ;
        if (a.avd != b.avd)
            return a.avd < b.avd;
        return a.pvalue < b.pvalue;
    });

    DBGrid1 = new QTableWidget(int(m_rows.size()), 5, this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setHorizontalHeaderLabels({QStringLiteral("Typ"), QStringLiteral("Avd"), QStringLiteral("Spår"),
                                        QStringLiteral("Ranktal"), QStringLiteral("Namn")});
    DBGrid1->verticalHeader()->setVisible(false);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    for (int i = 0; i < int(m_rows.size()); ++i) {
        auto *c = new QComboBox(DBGrid1);
        c->setObjectName(QStringLiteral("Typ%1").arg(i));
        c->addItems({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D")});
        DBGrid1->setCellWidget(i, 0, c);
        const ds::HorseABC &h = m_rows[std::size_t(i)];
        DBGrid1->setItem(i, 1, new QTableWidgetItem(QString::number(h.avd)));
        DBGrid1->setItem(i, 2, new QTableWidgetItem(QString::number(h.spar)));
        // A caller may pass no name function; the column is then left blank.
        DBGrid1->setItem(i, 4, new QTableWidgetItem(namn ? namn(h.avd, h.spar) : QString()));
        visaRad(i);
        // Connected last on purpose: adding items to an empty list selects "A" by itself, and an
        // earlier connection would pass that on as a move to group A.
        connect(c, &QComboBox::currentIndexChanged, this, [this, i](int index) {
            if (index >= 0)
                andraTyp(i, char('A' + index));
        });
    }

    OKBtn = new QPushButton(QStringLiteral("&OK"), this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setDefault(true);
    CancelBtn = new QPushButton(QStringLiteral("&Avsluta"), this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    HelpBtn = new QPushButton(QStringLiteral("&Hjälp"), this);
    HelpBtn->setObjectName(QStringLiteral("HelpBtn"));
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(HelpBtn, &QPushButton::clicked, this,
            [] { Webbplats::oppna(Webbplats::hjalpsida(QStringLiteral("flyttahastarmellangrupper.htm"))); });

    auto *knappar = new QHBoxLayout;
    knappar->addStretch(1);
    knappar->addWidget(OKBtn);
    knappar->addWidget(CancelBtn);
    knappar->addWidget(HelpBtn);
    auto *v = new QVBoxLayout(this);
    v->addWidget(DBGrid1, 1);
    v->addLayout(knappar);
}

void TdlgHorsesDS::visaRad(int rad)
{
    const ds::HorseABC &h = m_rows[std::size_t(rad)];
    if (auto *c = qobject_cast<QComboBox *>(DBGrid1->cellWidget(rad, 0))) {
        // Keeps the selection made here from being reported as a choice by the user.
        const QSignalBlocker b(c);
        c->setCurrentIndex(h.typ - 'A');
    }
    DBGrid1->setItem(rad, 3, new QTableWidgetItem(punkttillkomma(QString::number(h.pvalue, 'f', 2))));
}

// Ignores rows outside the grid, letters outside A to D and a move to the horse's present group.
// Moving a horse away and back still leaves andrad set.
void TdlgHorsesDS::andraTyp(int rad, char typ)
{
    if (rad < 0 || rad >= int(m_rows.size()) || typ < 'A' || typ > 'D')
        return;
    ds::HorseABC &h = m_rows[std::size_t(rad)];
    if (h.typ == typ)
        return;
    // Must run before h.typ is replaced, because the new value is worked out from the old group,
    // the new group and the old value.
    h.pvalue = ds::movedValue(h.typ, typ, h.pvalue, m_band);
    h.typ = typ;
    andrad = true;
    visaRad(rad);
}
