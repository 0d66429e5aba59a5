#include "Tfrmdsram.h"

#include "DbError.h"
#include "ErrorBox.h"
#include "PanelStatusBar.h"
#include "Tdm.h"
#include "TfrmDataSystem.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

Tfrmdsram::Tfrmdsram(Tdm &dm, TfrmDataSystem &system, QWidget *parent)
    : QWidget(parent)
    , m_dm(dm)
    , m_system(&system)
{
    setObjectName(QStringLiteral("frmdsram"));
    setAttribute(Qt::WA_DeleteOnClose);
    resize(936, 622);

    StringGrid1 = new QTableWidget(1 + ds::kViewRows, ds::kMaxLegs, this);
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    StringGrid1->horizontalHeader()->setVisible(false);
    StringGrid1->horizontalHeader()->setDefaultSectionSize(110);
    StringGrid1->verticalHeader()->setDefaultSectionSize(15);
    StringGrid1->verticalHeader()->setMinimumSectionSize(15);
    StringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The horse positions beside the horse rows.
    QStringList pos{QString()};
    for (int i = 1; i <= ds::kMaxHorses; ++i)
        pos << QString::number(i) << QString();
    StringGrid1->setVerticalHeaderLabels(pos);

    RadioGroup1 = new QGroupBox(QStringLiteral("Urval"), this);
    RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
    RadioGroup1Knappar = new QButtonGroup(this);
    auto *urval = new QHBoxLayout(RadioGroup1);
    int i = 0;
    for (const char *t : {"Ramen", "Alla hästar"}) {
        auto *b = new QRadioButton(QString::fromUtf8(t), RadioGroup1);
        RadioGroup1Knappar->addButton(b, i++);
        urval->addWidget(b);
    }
    RadioGroup1Knappar->button(0)->setChecked(true);
    connect(RadioGroup1Knappar, &QButtonGroup::idClicked, this, &Tfrmdsram::RadioGroup1Click);

    StatusBar1 = new PanelStatusBar({200, 300, 200}, this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));

    auto *top = new QHBoxLayout;
    top->addWidget(RadioGroup1);
    top->addStretch(1);
    auto *v = new QVBoxLayout(this);
    v->addLayout(top);
    v->addWidget(StringGrid1, 1);
    v->addWidget(StatusBar1);
}

void Tfrmdsram::initiera()
{
    if (winnerno[0] != 0 || !m_system)
        return;
    try {
        winnerno = ds::readWinners(m_dm.db(), m_system->datum, m_system->bana, antlopp);
    } catch (const DbError &e) {
        ErrorBox::show(this, QStringLiteral("Errormessage: ") + e.text());
    }
}

ds::ViewLayout Tfrmdsram::layout() const
{
    return RadioGroup1Knappar->checkedId() == 1 ? ds::ViewLayout::AllaHastar : ds::ViewLayout::Ramen;
}

void Tfrmdsram::RadioGroup1Click(int index)
{
    if (RadioGroup1Knappar->checkedId() != index)
        RadioGroup1Knappar->button(index)->setChecked(true);
    if (!m_system)
        return;
    TfrmDataSystem &s = *m_system;
    const QString datum = s.datum, bana = s.bana, dagtyp = s.typ;
    Tdm &dm = m_dm;
    QWidget *self = this;
    // A post the rank data has no start for is a horse scratched after the frame was made.
    const ds::MissingName struken = [&dm, self, datum, bana, dagtyp](int leg, int post) {
        try {
            return ds::readStrukenNamn(dm.db(), datum, bana, dagtyp, leg, post);
        } catch (const DbError &e) {
            ErrorBox::show(self, QStringLiteral("Errormessage: ") + e.text());
            return QString();
        }
    };
    const ds::ViewLayout l = layout();
    if (l == ds::ViewLayout::Ramen) {
        StatusBar1->setText(1, ds::kostnadText(s.Editkr->text(), s.Editrad->text()));
        StatusBar1->setText(2, ds::reduceringText(s.EditRed->text()));
    }
    m_grid = ds::frameViewGrid(l, antlopp, s.ram, s.rankdata, rub, struken);
    visa(m_grid);
    if (l == ds::ViewLayout::Ramen)
        StatusBar1->setText(0, ds::ramText(beraknaram()));
}

std::uint64_t Tfrmdsram::beraknaram() const { return ds::beraknaram(m_grid, antlopp, layout()); }

QColor Tfrmdsram::farg(int leg, int post) const
{
    quint8 r = 0, g = 0, b = 0;
    if (post > 0 && winnerno[std::size_t(leg - 1)] == post) {
        m_dm.getWinnerColor(r, g, b);
        return QColor(r, g, b);
    }
    if (!m_system)
        return {};
    for (const ds::RankStart &st : m_system->rankdata.starts)
        if (st.leg == leg && st.post == post) {
            // A horse ranked below the number the frame holds in its leg takes the colour of all horses.
            if (st.rank > m_system->ram.gard[std::size_t(leg - 1)])
                return QColor(m_dm.r6, m_dm.g6, m_dm.b6);
            m_dm.getbrushcolor(st.pvalue, r, g, b);
            return QColor(r, g, b);
        }
    return {};
}

void Tfrmdsram::visa(const ds::FrameViewGrid &g)
{
    StringGrid1->clearContents();
    for (int l = 0; l < ds::kMaxLegs; ++l) {
        if (l >= antlopp)
            continue;
        StringGrid1->setItem(0, l, new QTableWidgetItem(g.heading[std::size_t(l)]));
        for (int r = 0; r < ds::kViewRows; ++r) {
            const QString &t = g.cells[std::size_t(l)][std::size_t(r)];
            if (t.trimmed().isEmpty())
                continue;
            auto *it = new QTableWidgetItem(t);
            it->setTextAlignment(Qt::AlignLeft | Qt::AlignTop);
            // A driver row takes the colour of its horse row above.
            const QString &hast = g.cells[std::size_t(l)][std::size_t(r - r % 2)];
            const QColor c = farg(l + 1, ds::postOfCell(hast));
            if (c.isValid())
                it->setBackground(c);
            StringGrid1->setItem(1 + r, l, it);
        }
    }
}
