/*
 * Splits the frame's starters into the groups A to D by limits that come from the colour bands, an
 * even split or the user's own fields. byggGruppfordelning creates the radio buttons and fields,
 * so it must run before the methods that read or fill them. A click leads to gruppchange, which
 * puts the new limits in grans, reads the starts from the database, regroups them and hands the
 * rows to tillRamen. Without a frame only the limits change and the patterns are cleared.
 */
#include "TfrmDataSystem.h"

#include "CountLimits.h"
#include "DbError.h"
#include "ErrorBox.h"
#include "GroupPatterns.h"
#include "GroupSplit.h"
#include "PanelStatusBar.h"
#include "Tdm.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

QWidget *TfrmDataSystem::byggGruppfordelning()
{
    auto *w = new QWidget(this);
    auto *l = new QHBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);

    RadioGroup1 = new QGroupBox(QStringLiteral("Gruppfördelning"), w);
    RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
    RadioGroup1Knappar = new QButtonGroup(RadioGroup1);
    auto *rl = new QVBoxLayout(RadioGroup1);
    // A button's id is its place in this list, and gruppchange compares that id with the ds::Split
    // values. The order here must therefore follow that enum.
    const char *val[] = {"Enl Färg", "Jämn", "Egen"};
    for (int i = 0; i < 3; ++i) {
        auto *b = new QRadioButton(QString::fromUtf8(val[i]), RadioGroup1);
        b->setObjectName(QStringLiteral("RadioGroup1_%1").arg(i));
        RadioGroup1Knappar->addButton(b, i);
        rl->addWidget(b);
    }
    // setChecked does not emit idClicked, so the preset choice starts no regrouping.
    RadioGroup1Knappar->button(0)->setChecked(true);

    auto *egna = new QGroupBox(QStringLiteral("Egna gränser"), w);
    egna->setObjectName(QStringLiteral("GroupBoxEgna"));
    auto *el = new QGridLayout(egna);
    // Holds the addresses of the member pointers, so the loop below can set EditA to EditD
    // themselves; g = 2 gives the letter C and sets EditC.
    QLineEdit **edits[] = {&EditA, &EditB, &EditC, &EditD};
    for (int g = 0; g < 4; ++g) {
        auto *e = new QLineEdit(egna);
        e->setObjectName(QStringLiteral("Edit%1").arg(QChar(u'A' + g)));
        e->setFixedWidth(50);
        *edits[g] = e;
        el->addWidget(new QLabel(QString(QChar(u'A' + g)), egna), g, 0);
        el->addWidget(e, g, 1);
    }
    l->addWidget(RadioGroup1);
    l->addWidget(egna);
    // A click on an item regroups, also on the item already chosen: the way
    // to apply own limits typed after "Egen" was chosen.
    connect(RadioGroup1Knappar, &QButtonGroup::idClicked, this, [this] { gruppchange(); });
    return w;
}

// The values go by position, so their order must follow ColourBands: four ub values first, then
// lb2 to lb4.
ds::ColourBands TfrmDataSystem::fargband() const
{
    return {m_dm.ub1, m_dm.ub2, m_dm.ub3, m_dm.ub4, m_dm.lb2, m_dm.lb3, m_dm.lb4};
}

// Overwrites whatever was typed in the four fields. Choosing "Egen" afterwards thus starts from
// the colour limits.
void TfrmDataSystem::initgrans()
{
    grans = ds::limitsByColour(fargband());
    QLineEdit *edits[] = {EditA, EditB, EditC, EditD};
    for (int g = 0; g < 4; ++g)
        edits[g]->setText(ds::gransText(grans[std::size_t(g)]));
}

// Own limits that fail their check return before grans is touched, so the earlier grouping stays
// in force.
void TfrmDataSystem::gruppchange()
{
    const int val = RadioGroup1Knappar->checkedId();
    if (val == int(ds::Split::Egen)) {
        const ds::OwnLimits o = ds::skapagransegen({EditA->text(), EditB->text(), EditC->text(), EditD->text()});
        if (!o.ok()) {
            meddela(o.fel);
            return;
        }
        grans = o.grans;
    } else if (val == int(ds::Split::Farg)) {
        initgrans();
    }
    if (ramrader.empty()) {
        // No frame: only the limits change; the even split's top is then 0.
        if (val == int(ds::Split::Jamn))
            grans = ds::limitsEven(grans, fargband(), 0);
        monster = {};
        visaMonster();
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    std::vector<ds::GroupStart> starter;
    try {
        starter = ds::readGroupStarts(m_dm.db(), datum, bana, typ, m_dm.beroende);
    } catch (const DbError &e) {
        // The wait cursor is put back before the message, as this return skips the restore at the
        // end.
        QApplication::restoreOverrideCursor();
        report(e.text());
        return;
    }
    // The even split needs the largest value among the frame's starts, so its limits can only be
    // set after the read; the other two choices set theirs above.
    if (val == int(ds::Split::Jamn))
        grans = ds::limitsEven(grans, fargband(), ds::largestOfFrame(starter, ram));
    tillRamen(ds::regroup(starter, ram, grans).rows);
    QApplication::restoreOverrideCursor();
}
