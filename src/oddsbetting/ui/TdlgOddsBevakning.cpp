/*
 * Keeps the user's list of odds watches: race days to watch, with limits for odds and percentage.
 * The constructor clears out old watches and calls ladda, which reads the rows into m_rader and
 * rebuilds the grid from them. Edits in a cell or a drop-down are written to the database one
 * field at a time as they are made, so OK and Avsluta both just close the dialog. Grid row and
 * index in m_rader must agree, because each edit and removal finds its id that way; adding and
 * removing therefore end in a new ladda.
 */
#include "TdlgOddsBevakning.h"

#include "ClientDataSet.h"
#include "Clock.h"
#include "DbError.h"
#include "ErrorBox.h"
#include "OddsFonster.h"
#include "Tdlgtvldagar.h"
#include "Tdm.h"
#include "UnitLib.h"
#include "Webbplats.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// The order is that of the grid's columns; the header titles and the texts in ladda must follow
// it. Kolumner stands last and so gives their number.
enum { KolId, KolDatum, KolBana, KolTyp, KolLopp, KolOdds, KolProc, KolTabort, Kolumner };
}

TdlgOddsBevakning::TdlgOddsBevakning(Tdm &dm, QWidget *parent) : QDialog(parent), m_dm(dm)
{
    setObjectName(QStringLiteral("dlgOddsBevakning"));
    setWindowTitle(QStringLiteral("Oddsbevakning"));
    auto *tb = new QToolBar(this);
    ToolBtnSearch = OddsFonster::knapp(tb, "ToolBtnSearch", QStringLiteral("Sök Tävling"), QStyle::SP_FileDialogContentsView);
    NavDelete = OddsFonster::knapp(tb, "NavDelete", QStringLiteral("Ta bort"), QStyle::SP_TrashIcon);
    ToolBtnHelp = OddsFonster::knapp(tb, "ToolBtnHelp", QStringLiteral("Hjälp"), QStyle::SP_MessageBoxQuestion);
    DBGrid1 = new QTableWidget(0, Kolumner, this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setHorizontalHeaderLabels({QStringLiteral("Id"), QStringLiteral("Datum"), QStringLiteral("Bana"), QStringLiteral("Typ"),
                                        QStringLiteral("Lopp"), QStringLiteral("Oddsgräns"), QStringLiteral("%"),
                                        QStringLiteral("Tabort")});
    DBGrid1->verticalHeader()->setVisible(false);
    DBGrid1->horizontalHeader()->setDefaultSectionSize(64);
    DBGrid1->setColumnWidth(KolDatum, 84);
    OKBtn = new QPushButton(QStringLiteral("&OK"), this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    CancelBtn = new QPushButton(QStringLiteral("&Avsluta"), this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    auto *k = new QHBoxLayout;
    k->addStretch();
    k->addWidget(OKBtn);
    k->addWidget(CancelBtn);
    auto *lay = new QVBoxLayout(this);
    lay->addWidget(tb);
    lay->addWidget(DBGrid1, 1);
    lay->addLayout(k);
    resize(560, 300);

    connect(ToolBtnSearch, &QToolButton::clicked, this, &TdlgOddsBevakning::ToolBtnSearchClick);
    connect(NavDelete, &QToolButton::clicked, this, &TdlgOddsBevakning::NavDeleteClick);
    connect(ToolBtnHelp, &QToolButton::clicked, this, [] { Webbplats::oppna(Webbplats::hjalpsida(QStringLiteral("oddsbevakning.htm"))); });
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(DBGrid1, &QTableWidget::cellChanged, this, &TdlgOddsBevakning::cellAndrad);

    // Kept in a member that ToolBtnSearchClick calls, so the way a race day is chosen can be
    // replaced. It returns the id of the day, or 0 when none was chosen.
    valjTavlingsdag = [this] {
        // Owns a dialog only when there is no shared one in dlgtvldagar; that dialog is deleted
        // when the function returns.
        std::unique_ptr<Tdlgtvldagar> egen;
        Tdlgtvldagar *dlg = dlgtvldagar;
        if (!dlg) {
            egen = std::make_unique<Tdlgtvldagar>(this);
            dlg = egen.get();
        }
        if (dlg->dataSet() != m_dm.dstvldag)
            dlg->setDataSet(m_dm.dstvldag);
        if (dlg->exec() != QDialog::Accepted || !m_dm.dstvldag || !m_dm.dstvldag->isOpen() || m_dm.dstvldag->isEmpty())
            return 0;
        // The id comes from the record the data set stands on once the dialog has closed, hence
        // the checks above that it is open and has records.
        return m_dm.dstvldag->asInteger(QStringLiteral("id"));
    };

    // A failed clean-up is shown to the user, but the list is still loaded afterwards.
    try {
        OddsbevakningLager::rensaGamla(m_dm, Clock::instance().today());
    } catch (const DbError &e) {
        ErrorBox::show(this, e.text());
    }
    ladda();
}

// Both database calls come before the grid is touched, so an error leaves the old rows on screen
// together with the old m_rader.
void TdlgOddsBevakning::ladda()
{
    try {
        const int fran = m_dm.gettvldagfromdatum(sqldatum(Clock::instance().today()));
        m_rader = OddsbevakningLager::lasBevakningar(m_dm, fran);
    } catch (const DbError &e) {
        ErrorBox::show(this, e.text());
        return;
    }
    // setItem sends cellChanged, and without this flag cellAndrad would take the filling for edits
    // and write the limits back to the database.
    m_fyller = true;
    DBGrid1->setRowCount(int(m_rader.size()));
    for (int r = 0; r < m_rader.size(); ++r) {
        const Oddsbevak &w = m_rader[r];
        // The texts for Lopp and Tabort are empty because drop-downs are laid over those cells
        // below. An odds limit of 0 is shown as blank, a percentage limit of 0 as 0.
        const QStringList v{QString::number(w.id), w.datum, w.bana, w.typ, QString(), w.o_grans ? QString::number(w.o_grans) : QString(),
                            QString::number(w.p_grans), QString()};
        for (int c = 0; c < Kolumner; ++c) {
            auto *i = new QTableWidgetItem(v[c]);
            // The columns before Lopp, from Id to Typ, describe the race day and can't be edited.
            if (c < KolLopp)
                i->setFlags(i->flags() & ~Qt::ItemIsEditable);
            DBGrid1->setItem(r, c, i);
        }
        // Puts a drop-down in the cell and saves each choice at once. The row number is captured,
        // not the id; that holds because ladda replaces the boxes together with m_rader.
        auto lista = [this, r](int kol, const QStringList &val, const QString &nu, OddsbevakningLager::Falt falt) {
            auto *cb = new QComboBox(DBGrid1);
            cb->addItems(val);
            // A watch with nothing stored shows the first choice, "Alla" or "Nej", without writing
            // it to the database.
            cb->setCurrentText(nu.isEmpty() ? val.first() : nu);
            DBGrid1->setCellWidget(r, kol, cb);
            // textActivated is sent only when the user makes a choice, so setting the text from
            // code saves nothing.
            connect(cb, &QComboBox::textActivated, this, [this, r, falt](const QString &t) {
                try {
                    OddsbevakningLager::sattFalt(m_dm, m_rader[r].id, falt, t);
                } catch (const DbError &e) {
                    ErrorBox::show(this, e.text());
                }
            });
        };
        lista(KolLopp, {QStringLiteral("Alla"), QStringLiteral("=Typ")}, w.spelform, OddsbevakningLager::Falt::Spelform);
        lista(KolTabort, {QStringLiteral("Nej"), QStringLiteral("Ja")}, w.tabort, OddsbevakningLager::Falt::Tabort);
    }
    m_fyller = false;
}

void TdlgOddsBevakning::cellAndrad(int rad, int kolumn)
{
    // Changes made by the code itself, rows outside the list and columns other than the two limits
    // are passed over.
    if (m_fyller || rad < 0 || rad >= m_rader.size() || (kolumn != KolOdds && kolumn != KolProc))
        return;
    const QString t = DBGrid1->item(rad, kolumn)->text().trimmed();
    const std::optional<int> tal = typatHeltal(t);
    const int v = tal.value_or(0);
    // A blank cell is accepted and means no limit. Text that isn't a whole number is refused, and
    // so is a negative one: "abc" and "-5" both end here, while "0" goes through.
    if (!t.isEmpty() && (!tal || v < 0)) {
        // The cell shows the stored limit again before the box; the grid is
        // not rebuilt under the cell's editor, which gets the keyboard back.
        const Oddsbevak &w = m_rader.at(rad);
        const int lagrad = kolumn == KolOdds ? w.o_grans : w.p_grans;
        // The flag is raised again so that putting the text back doesn't call this method a second
        // time.
        m_fyller = true;
        DBGrid1->item(rad, kolumn)->setText(kolumn == KolOdds && !lagrad ? QString() : QString::number(lagrad));
        m_fyller = false;
        ErrorBox::show(this, QStringLiteral("Enbart heltal kan anges"));
        return;
    }
    try {
        OddsbevakningLager::sattFalt(m_dm, m_rader[rad].id,
                                     kolumn == KolOdds ? OddsbevakningLager::Falt::OGrans : OddsbevakningLager::Falt::PGrans,
                                     t.isEmpty() ? QVariant(QMetaType(QMetaType::Int)) : QVariant(v));
    } catch (const DbError &e) {
        ErrorBox::show(this, e.text());
    }
}

void TdlgOddsBevakning::ToolBtnSearchClick()
{
    // An unset function counts as no choice, and nothing happens.
    const int dagid = valjTavlingsdag ? valjTavlingsdag() : 0;
    if (dagid <= 0)
        return;
    try {
        // laggTill is given today's date and answers Gammal for a day it refuses as past; the user
        // is told and the grid is left as it was.
        if (OddsbevakningLager::laggTill(m_dm, dagid, Clock::instance().today()) == OddsbevakningLager::Tillagg::Gammal) {
            ErrorBox::show(this, QStringLiteral("Bevakning kan enbart gälla from dagens datum"));
            return;
        }
    } catch (const DbError &e) {
        ErrorBox::show(this, e.text());
        return;
    }
    // Read again from the database, so the new watch gets its row and its id.
    ladda();
}

void TdlgOddsBevakning::NavDeleteClick()
{
    // currentRow is -1 when no cell is current, for instance in an empty grid.
    const int r = DBGrid1->currentRow();
    if (r < 0 || r >= m_rader.size())
        return;
    try {
        OddsbevakningLager::taBort(m_dm, m_rader[r].id);
    } catch (const DbError &e) {
        ErrorBox::show(this, e.text());
    }
    // Done after a failed removal too, so the grid shows what the database holds and not what was
    // asked for.
    ladda();
}
