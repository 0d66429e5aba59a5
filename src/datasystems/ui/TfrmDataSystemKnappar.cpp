// "Hästar i systemet", the coupon search, "Starttid", help, and the frame
// view's changes carried into the frame.
#include "TfrmDataSystem.h"
#include "Talfel.h"

#include "DsLagring.h"
#include "FrameView.h"
#include "PanelStatusBar.h"
#include "TdlgHorsesDS.h"
#include "Tdm.h"
#include "UnitLib.h"
#include "Webbplats.h"
#include "WindowOpeners.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>

// Call this after kopplaRanksumma, which creates KupongNavigator and its layout; both are used
// here.
void TfrmDataSystem::kopplaKnappar()
{
    kommando("ToolBtnHastar", [this] { ToolBtnHastarClick(); });
    kommando("ToolBtnStarttid", [this] { ToolButton1Click(); }, Krav::Inget);
    kommando("ToolBtnHelp", [this] { oppna(Webbplats::hjalpsida(QStringLiteral("datasystem2.htm"))); }, Krav::Inget);

    Timer3 = new QTimer(this);
    Timer3->setObjectName(QStringLiteral("Timer3"));
    // Starting a running QTimer restarts its wait, so several starts within 600 ms of each other
    // lead to a single Timer3Timer call, after the last one.
    Timer3->setSingleShot(true);
    Timer3->setInterval(600);
    connect(Timer3, &QTimer::timeout, this, &TfrmDataSystem::Timer3Timer);

    // "Sök kupong" sits with the coupon navigator.
    auto *nl = qobject_cast<QHBoxLayout *>(KupongNavigator->layout());
    auto *rubrik = new QLabel(QStringLiteral("Sök kupong"), KupongNavigator);
    Editsokkup = new QLineEdit(KupongNavigator);
    Editsokkup->setObjectName(QStringLiteral("Editsokkup"));
    Editsokkup->setFixedWidth(70);
    Buttonsokkup = new QToolButton(KupongNavigator);
    Buttonsokkup->setObjectName(QStringLiteral("Buttonsokkup"));
    Buttonsokkup->setText(QStringLiteral("Sök"));
    // The navigator's layout ends with a stretch, and the search controls go in just before it.
    // With ten buttons and the stretch, count() is 11 and plats 10, so the four new items take
    // places 10 to 13 and the stretch stays last.
    const int plats = nl ? nl->count() - 1 : 0;
    if (nl) {
        nl->insertSpacing(plats, 12);
        nl->insertWidget(plats + 1, rubrik);
        nl->insertWidget(plats + 2, Editsokkup);
        nl->insertWidget(plats + 3, Buttonsokkup);
    }
    connect(Buttonsokkup, &QToolButton::clicked, this, &TfrmDataSystem::ButtonsokkupClick);
    connect(DBGrid1, &QTableWidget::cellClicked, this, &TfrmDataSystem::DBGrid1CellClick);
    connect(Editsokkup, &QLineEdit::returnPressed, this, &TfrmDataSystem::ButtonsokkupClick);
}

// Each outcome is either one message or a move in DBGrid2. The move fires currentCellChanged,
// which brings the rank sums and the navigator buttons up to date.
void TfrmDataSystem::ButtonsokkupClick()
{
    const QString text = Editsokkup->text().trimmed();
    int rad = -1;
    if (text.isEmpty()) {
        meddela(QStringLiteral("Kupongnr måste anges"));
    } else if (!typatHeltal(text)) {
        // Digits with a comma are a number, but no coupon's.
        meddela(numerisk(text) ? inteheltal(text) : QStringLiteral("Enbart siffror kan användas"));
    } else {
        // The branch above has already ruled out text that gives no integer, so the result can be
        // dereferenced.
        const int kup = *typatHeltal(text);
        for (int i = 0; i < int(kuponger.size()); ++i)
            if (kuponger[std::size_t(i)].kup == kup) {
                // The index in kuponger is also the row in DBGrid2, so both must keep the same
                // order. The first match wins.
                rad = i;
                break;
            }
        if (rad < 0)
            meddela(QStringLiteral("Kupongnumret finns ej"));
        else
            DBGrid2->setCurrentCell(rad, 0);
    }
    // Focus returns to the field after a hit as well as a miss, ready for the next number.
    Editsokkup->setFocus();
}

void TfrmDataSystem::ToolButton1Click()
{
    WindowOpeners::starttid();
}

void TfrmDataSystem::ToolBtnHastarClick()
{
    if (ramrader.empty()) {
        meddela(QStringLiteral("Inget system har valts"));
        return;
    }
    const ds::RankData &rank = rankdata;
    // Finds the name by leg and post in the rank data; a horse that is not there gets an empty
    // name instead of stopping the dialog.
    const auto namn = [&rank](int avd, int spar) {
        for (const ds::RankStart &s : rank.starts)
            if (s.leg == avd && s.post == spar)
                return s.horse;
        return QString();
    };
    TdlgHorsesDS dlg(ds::horsesOfGrid(ramrader, loppant), fargband(), namn, this);
    dlg.datum = datum;
    dlg.bana = bana;
    // visaModal, when set, stands in for exec() and must return a dialog result code.
    const int svar = visaModal ? visaModal(dlg) : dlg.exec();
    // The frame is rebuilt only for an accepted dialog with changes, because tillRamen also resets
    // the count limits.
    if (svar == QDialog::Accepted && dlg.andrad)
        tillRamen(ds::skapasystram(dlg.horses(), grans));
}

// Replaces the grid rows and derives the group counts, frame and pattern system from them, in that
// order, since each step uses the one before. loppant, typ and rankdata must already belong to the
// same system.
void TfrmDataSystem::tillRamen(std::vector<ds::GridRow> rader)
{
    ramrader = std::move(rader);
    const ds::GroupCounts g = ds::groupCounts(ramrader, loppant);
    gard = g.gard;
    arra = g.arra;
    arrb = g.arrb;
    arrc = g.arrc;
    arrd = g.arrd;
    ram = ds::buildFrame(ramrader, rankdata, typ, m_dm.progrank);
    maxrader = 0;
    // The patterns are built with default GroupLimits, and maxrader then takes the row count that
    // comes back.
    monster = ds::patternSystem(ram, ds::GroupLimits{}, maxrader);
    maxrader = monster.maxrader;
    // New groups start without count limits; the sides too while no system is reduced.
    for (int n = 1; n <= 12; ++n) {
        // Once a system is reduced, boxes 9 to 12 keep the user's choice and only the group limits
        // in 1 to 8 are reset.
        if (n > 8 && reducerat)
            break;
        // Signals are held back so that the change is handled once, by limitsChanged() after the
        // loop, and not box by box.
        const QSignalBlocker b(ComboBox[std::size_t(n)]);
        // Odd boxes are lower limits and go to 0, even boxes are upper limits and go to loppant:
        // with seven legs, box 1 gets 0 and box 2 gets 7.
        ComboBox[std::size_t(n)]->setCurrentIndex(n % 2 ? 0 : loppant);
    }
    limitsChanged();
    visaRamen();
    visaMonster();
    StatusBar1->setText(1, QStringLiteral("Ram %1 rader, %2 gruppmönster")
                               .arg(QString::fromStdString(ds::formatGrouped(maxrader)))
                               .arg(monster.coupons.size()));
}

// Legs count from 1 here and from 0 in the arrays. The horse is put into ram only; gruppchange()
// then carries the change on.
void TfrmDataSystem::laggTillHast(int avd, int spar)
{
    if (avd < 1 || avd > loppant)
        return;
    const std::size_t l = std::size_t(avd - 1);
    int &n = ram.gard[l];
    // A horse already in the frame, or a full leg, leaves the frame as it is.
    for (int k = 0; k < n; ++k)
        if (ram.horse[l][std::size_t(k)].post == spar)
            return;
    if (n >= ds::kMaxHorses)
        return;
    // The old count is the first free slot: with three horses the new one goes to index 3 and the
    // count becomes 4. n is a reference, so ram.gard is updated in place.
    ram.horse[l][std::size_t(n++)].post = spar;
    gruppchange();
}

void TfrmDataSystem::taBortHast(int avd, int spar)
{
    if (avd < 1 || avd > loppant)
        return;
    const std::size_t l = std::size_t(avd - 1);
    int &n = ram.gard[l];
    for (int k = 0; k < n; ++k)
        if (ram.horse[l][std::size_t(k)].post == spar) {
            // Closes the gap so that the first n slots stay filled. Removing 5 from 2, 5, 9 moves
            // 9 to index 1, clears index 2 and leaves a count of 2.
            for (int j = k; j + 1 < n; ++j)
                ram.horse[l][std::size_t(j)] = ram.horse[l][std::size_t(j + 1)];
            ram.horse[l][std::size_t(--n)] = {};
            gruppchange();
            return;
        }
}

void TfrmDataSystem::Timer3Timer()
{
    Timer3->stop();
    gruppchange();
    // The second step runs only with a lower rank-sum bound set, and after gruppchange() has dealt
    // with the change.
    if (ranksummin > 0)
        ToolBtnBlixtClick();
}

void TfrmDataSystem::DBGrid1CellClick(int row, int column)
{
    if (!reducerat) {
        informera(QStringLiteral("Förekomster visas efter reducering"));
        return;
    }
    // Columns 1 to loppant are the legs, so the column number serves directly as the leg number;
    // clicks outside them are ignored.
    if (column < 1 || column > loppant)
        return;
    ramavd = column;
    const QTableWidgetItem *it = DBGrid1->item(row, column);
    bool ok = false;
    // A missing item or text that is not a number leaves ok false, and then ramnr is not touched
    // while ramavd has already moved to the clicked leg.
    const int nr = it ? it->text().trimmed().toInt(&ok) : 0;
    // An empty cell shows the horse chosen before again.
    if (ok && nr > 0)
        ramnr = nr;
    StatusBar1->setText(0, ds::forekomstText(kuponger, ramavd, ramnr));
}
