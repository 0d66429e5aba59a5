#include "Tfrmpoengsnitt.h"

#include "DbError.h"
#include "ErrorBox.h"
#include "Formpositioner.h"
#include "MdiBarn.h"
#include "Webbplats.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

Tfrmpoengsnitt::Tfrmpoengsnitt(QMdiArea *mdi, Tdm &dm, QWidget *parent)
    : QWidget(parent)
    , m_dm(dm)
{
    setObjectName(QStringLiteral("frmpoengsnitt"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto *bar = new QToolBar(this);
    auto knapp = [&](const char *namn, const QString &hint) {
        auto *b = new QToolButton(bar);
        b->setObjectName(QLatin1String(namn));
        b->setText(hint);
        b->setToolTip(hint);
        bar->addWidget(b);
        return b;
    };
    ToolBtnSave = knapp("ToolBtnSave", QStringLiteral("Spara"));
    ToolBtnBerakna = knapp("ToolBtnBerakna", QStringLiteral("Beräkna"));
    ToolBtnId = knapp("ToolBtnId", QStringLiteral("Id"));
    ToolBtnId->setToolTip(QString());
    ToolBtnHelp = knapp("ToolBtnHelp", QStringLiteral("Hjälp"));
    auto falt = [this](const char *namn) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QLatin1String(namn));
        e->setReadOnly(true);
        return e;
    };
    EditDatum = falt("EditDatum");
    EditBana = falt("EditBana");
    EditTyp = falt("EditTyp");
    EditLopp = falt("EditLopp");
    EditAvd = falt("EditAvd");
    EditSumma = falt("EditSumma");
    EditDatum->setMinimumWidth(EditDatum->fontMetrics().horizontalAdvance(QStringLiteral("2026-12-31")) + 16);
    for (QLineEdit *e : {EditLopp, EditAvd})
        e->setMaximumWidth(e->fontMetrics().horizontalAdvance(QStringLiteral("0000")) + 16);
    LabelLopp = new QLabel(QStringLiteral("Lopp"), this);
    LabelLopp->setObjectName(QStringLiteral("LabelLopp"));
    auto *huvud = new QHBoxLayout;
    const std::pair<QString, QWidget *> delar[] = {{QStringLiteral("Datum"), EditDatum}, {QStringLiteral("Bana"), EditBana},
                                                   {QStringLiteral("Typ"), EditTyp},     {QString(), EditLopp},
                                                   {QStringLiteral("Avd"), EditAvd},     {QStringLiteral("Poängsumma"), EditSumma}};
    for (const auto &[t, w] : delar) {
        huvud->addWidget(t.isEmpty() ? static_cast<QWidget *>(LabelLopp) : new QLabel(t, this));
        huvud->addWidget(w);
    }
    auto *index = new QGroupBox(QStringLiteral("Index"), this);
    RBStartnr = new QRadioButton(QStringLiteral("Startnr"), index);
    RBStartnr->setObjectName(QStringLiteral("RBStartnr"));
    RBRank = new QRadioButton(QStringLiteral("Rank"), index);
    RBRank->setObjectName(QStringLiteral("RBRank"));
    RBRank->setChecked(true);
    auto *il = new QHBoxLayout(index);
    il->addWidget(RBStartnr);
    il->addWidget(RBRank);
    huvud->addWidget(index);

    DBGrid1 = new QTableWidget(0, 7, this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setHorizontalHeaderLabels({QStringLiteral("Startnr"), QStringLiteral("Namn"), QStringLiteral("Poäng"),
                                        QStringLiteral("Hårdhet"), QStringLiteral("Hårdhet2"), QStringLiteral("Rank"),
                                        QStringLiteral("Betyg")});
    DBGrid1->verticalHeader()->setVisible(false);
    DBGrid1->horizontalHeader()->setDefaultSectionSize(70);
    DBGrid1->setColumnWidth(1, 150);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid2 = new QTableWidget(0, 8, this);
    DBGrid2->setObjectName(QStringLiteral("DBGrid2"));
    DBGrid2->setHorizontalHeaderLabels({QStringLiteral("Datum"), QStringLiteral("Bana"), QStringLiteral("Lopp"),
                                        QStringLiteral("Startnr"), QStringLiteral("Placering"), QStringLiteral("Poäng"),
                                        QStringLiteral("Hårdhet"), QStringLiteral("Id")});
    DBGrid2->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid2->verticalHeader()->setVisible(false);
    DBGrid2->horizontalHeader()->setDefaultSectionSize(60);
    DBGrid2->setColumnWidth(0, 85);
    LabelNamn = new QLabel(this);
    LabelNamn->setObjectName(QStringLiteral("LabelNamn"));
    auto *vanster = new QVBoxLayout;
    vanster->addWidget(DBGrid1);
    vanster->addWidget(LabelNamn);
    auto *grids = new QHBoxLayout;
    grids->addLayout(vanster, 3);
    grids->addWidget(DBGrid2, 2);
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(2, 2, 2, 2);
    lay->addWidget(bar);
    lay->addLayout(huvud);
    lay->addLayout(grids, 1);

    connect(ToolBtnSave, &QToolButton::clicked, this, [this] {
        try {
            spara();
        } catch (const DbError &e) {
            ErrorBox::show(this, e.text());
        }
    });
    connect(ToolBtnBerakna, &QToolButton::clicked, this, &Tfrmpoengsnitt::ToolBtnBeraknaClick);
    connect(ToolBtnId, &QToolButton::clicked, this, [this] {
        LabelLopp->setText(QString::number(tvlid));
        QTimer::singleShot(5000, this, [this] { LabelLopp->setText(QStringLiteral("Lopp")); });
    });
    connect(ToolBtnHelp, &QToolButton::clicked, this,
            [] { Webbplats::oppna(Webbplats::hjalpsida(QStringLiteral("poaengsnitt.htm"))); });
    connect(RBStartnr, &QRadioButton::clicked, this, &Tfrmpoengsnitt::visa);
    connect(RBRank, &QRadioButton::clicked, this, &Tfrmpoengsnitt::visa);
    connect(DBGrid1, &QTableWidget::currentCellChanged, this, &Tfrmpoengsnitt::visaTidigare);
    connect(DBGrid1, &QTableWidget::cellChanged, this, [this](int rad, int kol) {
        if (m_fyller || rad < 0 || rad >= m_vy.starter.size())
            return;
        const int nr = DBGrid1->item(rad, 0)->text().toInt();
        for (Poengsnitt::Start &s : m_vy.starter)
            if (s.startnr == nr) {
                const QString t = DBGrid1->item(rad, kol)->text();
                QString *f[] = {nullptr, nullptr, &s.poeng, &s.hardhet, &s.hardhet2, &s.rank, &s.betyg};
                if (f[kol])
                    *f[kol] = t;
            }
    });
    if (mdi)
        laggTillMdi(mdi, this);
    laddaformpos(this, 20, 50, 870, 490, QStringLiteral("PoängSnitt"));
}

void Tfrmpoengsnitt::initiera()
{
    Poengsnitt::initiera(m_dm, tvlid, m_vy);
    EditSumma->setText(QString::number(m_vy.summa));
    RBRank->setChecked(true);
    visa();
}

void Tfrmpoengsnitt::visa()
{
    QList<Poengsnitt::Start> l = m_vy.starter;
    if (RBStartnr->isChecked())
        std::stable_sort(l.begin(), l.end(), [](const auto &a, const auto &b) { return a.startnr < b.startnr; });
    else
        std::stable_sort(l.begin(), l.end(), [](const auto &a, const auto &b) { return a.hardhet.toInt() < b.hardhet.toInt(); });
    m_fyller = true;
    DBGrid1->setRowCount(int(l.size()));
    for (int i = 0; i < int(l.size()); ++i) {
        const Poengsnitt::Start &s = l.at(i);
        const QStringList t{QString::number(s.startnr), s.namn, s.poeng, s.hardhet, s.hardhet2, s.rank, s.betyg};
        for (int c = 0; c < t.size(); ++c) {
            auto *it = new QTableWidgetItem(t.at(c));
            if (c < 2)
                it->setFlags(it->flags() & ~Qt::ItemIsEditable);
            DBGrid1->setItem(i, c, it);
        }
    }
    m_fyller = false;
    if (!l.isEmpty())
        DBGrid1->setCurrentCell(0, 0);
    visaTidigare();
}

void Tfrmpoengsnitt::visaTidigare()
{
    const int rad = DBGrid1->currentRow();
    DBGrid2->setRowCount(0);
    LabelNamn->clear();
    if (rad < 0 || !DBGrid1->item(rad, 0))
        return;
    const int nr = DBGrid1->item(rad, 0)->text().toInt();
    LabelNamn->setText(DBGrid1->item(rad, 1)->text());
    for (const Poengsnitt::Tidigare &t : std::as_const(m_vy.tidigare)) {
        if (t.nr != nr)
            continue;
        const int r = DBGrid2->rowCount();
        DBGrid2->insertRow(r);
        const QStringList v{t.datum, t.bana, QString::number(t.lopp), QString::number(t.startnr), t.plac,
                            QString::number(t.p2), QString::number(t.hardhet2, 'f', 0), QString::number(t.tvlid)};
        for (int c = 0; c < v.size(); ++c)
            DBGrid2->setItem(r, c, new QTableWidgetItem(v.at(c)));
    }
}

void Tfrmpoengsnitt::spara()
{
    QList<Poengsnitt::Start> ordning;
    for (int r = 0; r < DBGrid1->rowCount(); ++r)
        for (const Poengsnitt::Start &s : std::as_const(m_vy.starter))
            if (s.startnr == DBGrid1->item(r, 0)->text().toInt())
                ordning << s;
    Poengsnitt::spara(m_dm, tvlid, ordning);
}

void Tfrmpoengsnitt::ToolBtnBeraknaClick()
{
    if (!berakna || !berakna()) {
        ErrorBox::show(this, QStringLiteral("StartListan är stängd: inget lopp att beräkna."));
        return;
    }
    try {
        initiera();
    } catch (const DbError &e) {
        ErrorBox::show(this, e.text());
    }
}

void Tfrmpoengsnitt::closeEvent(QCloseEvent *e)
{
    sparaformpos(this);
    e->accept();
}
