/*
 * Shows a race day one race at a time, ranks the shown race and opens the windows that belong to
 * it. RankingView holds the data and does the loading, ranking and saving; the window copies its
 * state into the fields with showDay, showRace, showEquation and showOdds. A day comes in through
 * the day dialog or through FormActivate, and moving to another race in the navigator leads to
 * raceChanged. Handlers first load or change the view and then call the show methods, since those
 * read only what the view holds at that moment. Edits in the header stay in the fields until the
 * save button passes them to the view.
 */
#include "TfrmRanking.h"
#include "GridTabbing.h"
#include "Verktygsknapp.h"
#include "ClientDataSet.h"
#include "Clock.h"
#include "DBGrid.h"
#include "DBNavigator.h"
#include "DataSetModel.h"
#include "DbError.h"
#include "ErrorBox.h"
#include "Formpositioner.h"
#include "PanelStatusBar.h"
#include "EquationGroups.h"
#include "RaceRanking.h"
#include "RefusedRows.h"
#include "RankingChart.h"
#include "RankingSideData.h"
#include "RankingView.h"
#include "Tdlgtvldagar.h"
#include "Tdm.h"
#include "TfrmRegression.h"
#include "Tfrmteechartrank.h"
#include "Grafikgrupper.h"
#include "TdlgPrispengar.h"
#include "Tdlggrafgrupp.h"
#include "Tfrmteechartstaplar.h"
#include "Trankings.h"
#include "WindowOpeners.h"
#include "Webbplats.h"
#include "WindowOpeners.h"

#include <QAbstractSeries>
#include <QAreaSeries>
#include <QApplication>
#include <QChart>
#include <QCloseEvent>
#include <QComboBox>
#include <QDate>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRadioButton>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <exception>

namespace {

// Paints every cell of a row in its winner or ranking-band colour.
class RowColourDelegate : public QStyledItemDelegate
{
public:
    // Keeps a reference to the view and not a copy, so the colours follow each new ranking without
    // the delegate being told.
    RowColourDelegate(const RankingView &view, QObject *parent)
        : QStyledItemDelegate(parent)
        , m_view(view)
    {
    }

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        // radfarg sets the colour through its reference arguments; white is what remains if it
        // leaves them alone.
        quint8 r = 255, g = 255, b = 255;
        m_view.radfarg(index.row(), r, g, b);
        option->backgroundBrush = QColor(r, g, b);
    }

private:
    const RankingView &m_view;
};

// The box is editable so that a stored code outside the list can still be shown, and NoInsert
// keeps text typed by the user from being added to the list.
QComboBox *listCombo(const char *name, const QStringList &items)
{
    auto *c = new QComboBox;
    c->setObjectName(QString::fromLatin1(name));
    c->setEditable(true);
    c->setInsertPolicy(QComboBox::NoInsert);
    c->addItems(items);
    // Empty until a race is shown: a choice here would read as the race's.
    c->setCurrentIndex(-1);
    return c;
}

// 32767 is Qt's own default limit for a line edit, so leaving the length out adds no limit.
QLineEdit *lineEdit(const char *name, int maxLength = 32767)
{
    auto *e = new QLineEdit;
    e->setObjectName(QString::fromLatin1(name));
    e->setMaxLength(maxLength);
    return e;
}

void setComboText(QComboBox *c, const QString &text)
{
    // MatchFixedString alone ignores case, so the case flag is needed to tell "a" from "A". Empty
    // text is not looked up, so it never selects an item, not even the empty first one of
    // ComboBanforh.
    const int i = text.isEmpty() ? -1 : c->findText(text, Qt::MatchFixedString | Qt::MatchCaseSensitive);
    if (i >= 0 && c->currentIndex() != i)
        c->setCurrentIndex(i);
    // Handles what the list could not: a code that is not in it, or empty text. The text then
    // stands in the edit field without any item being chosen.
    if (c->currentText() != text)
        c->setEditText(text);
}

// The addresses of the pool operator's and the broadcaster's pages are
// settings of the per-user settings file, as the maker's web site is.
QUrl adressinstallning(const char *nyckel, const char *standard)
{
    return QUrl(Webbplats::installning(QString::fromLatin1(nyckel), QString::fromLatin1(standard)));
}

} // namespace

// Builds the whole window and leaves it without a race day. The view is made in the initialiser
// list because the navigator, the grid and the row-change connection below all take their data
// sets from it.
TfrmRanking::TfrmRanking(QMdiArea *mdi, Tdm &dm, QWidget *parent)
    : TfrmMall2(mdi, parent)
    , m_dm(dm)
    , m_mdi(mdi)
    , m_view(std::make_unique<RankingView>(dm))
{
    setObjectName(QStringLiteral("frmRanking"));
    setWindowTitle(QStringLiteral("Ranking"));

    ToolBtnBlixt->setToolTip(QStringLiteral("Ranka loppet"));
    // The save button is the base window's help button with a new tip and icon. Everywhere in this
    // class ToolBtnHelp therefore means save, and ToolBtnHelp2, made below, opens the help page.
    ToolBtnHelp->setToolTip(QStringLiteral("Spara"));
    ToolBtnHelp->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    ToolBtnEkvation = verktygsknapp(ToolBar1, "ToolBtnEkvation", QStringLiteral("Regression"), QStyle::SP_FileDialogDetailedView);
    ToolBtnStapel1 = verktygsknapp(ToolBar1, "ToolBtnStapel1", QStringLiteral("Ranking diagram"), QStyle::SP_ComputerIcon);
    ToolBtnStapel2 = verktygsknapp(ToolBar1, "ToolBtnStapel2", QStringLiteral("Grafikgrupper"), QStyle::SP_DesktopIcon);
    ToolBtnPrint = verktygsknapp(ToolBar1, "ToolBtnPrint", QStringLiteral("Banprogram"), QStyle::SP_FileDialogListView);
    ToolBtnNotering = verktygsknapp(ToolBar1, "ToolBtnNotering", QStringLiteral("Visa anteckningar"), QStyle::SP_FileIcon);
    ToolBtnKommentar = verktygsknapp(ToolBar1, "ToolBtnKommentar", QStringLiteral("Skapa kommentarer"), QStyle::SP_FileDialogNewFolder);
    ToolBtnVisakomm = verktygsknapp(ToolBar1, "ToolBtnVisakomm", QStringLiteral("Visa kommentarer"), QStyle::SP_FileDialogInfoView);
    ToolBtnAtg = verktygsknapp(ToolBar1, "ToolBtnAtg", QStringLiteral("ATG Odds&Streck"), QStyle::SP_DriveNetIcon);
    ToolBtnKusk = verktygsknapp(ToolBar1, "ToolBtnKusk", QStringLiteral("Visa kusk via ATG"), QStyle::SP_DirHomeIcon);
    ToolButton1 = verktygsknapp(ToolBar1, "ToolButton1", QStringLiteral("Strukna hästar"), QStyle::SP_DialogCancelButton);
    ToolBtnkoll = verktygsknapp(ToolBar1, "ToolBtnkoll", QStringLiteral("Kontroll ranking mot streck"), QStyle::SP_DialogApplyButton);
    toolbtnkuskbyte = verktygsknapp(ToolBar1, "toolbtnkuskbyte", QStringLiteral("Kuskbyten"), QStyle::SP_BrowserReload);
    ToolBtnMoney = verktygsknapp(ToolBar1, "ToolBtnMoney", QStringLiteral("Prispengar"), QStyle::SP_DialogYesButton);
    ToolBtnHelp2 = verktygsknapp(ToolBar1, "ToolBtnHelp2", QStringLiteral("Hjälp"), QStyle::SP_DialogHelpButton);

    // The buttons that act on the shown race day or race; "Kuskbyten" follows the day's driver changes.
    m_raceButtons = {ToolBtnEmpty,    ToolBtnBlixt,     ToolBtnEkvation, ToolBtnStapel1, ToolBtnStapel2,
                     ToolBtnPrint,    ToolBtnNotering,  ToolBtnKommentar, ToolBtnVisakomm, ToolBtnAtg,
                     ToolBtnKusk,     ToolBtnkoll,      ToolBtnMoney};
    // The driver-change list, when the program has one, for a day with changes.
    toolbtnkuskbyte->setEnabled(false);
    connect(toolbtnkuskbyte, &QToolButton::clicked, this, [this] {
        // Read when the button is clicked, so the call gets the day shown then and not the one
        // shown when the connection was made.
        if (m_view->dayShown())
            WindowOpeners::kuskbyte({m_view->datum(), m_view->bannamn(), m_view->bana()});
    });
    setRaceButtons(false);
    // Saving is off until headerEdited or a ranking gives it something to save.
    ToolBtnHelp->setEnabled(false);

    // Seven panels: selection, equation, fit dates, observations, winners %, places %, payout.
    PanelStatusBar *mall = StatusBar1;
    // The base window's bar is replaced at its place in the layout. StatusBar1 points to the new
    // bar before the old one is deleted, so the member never refers to a deleted object.
    StatusBar1 = new PanelStatusBar({120, 120, 160, 100, 110, 150, 160}, Panel2);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    Panel2->layout()->replaceWidget(mall, StatusBar1);
    delete mall;

    DBNavigator1->setVisibleButtons({DBNavigator::First, DBNavigator::Prior, DBNavigator::Next, DBNavigator::Last});
    // The navigator moves through the races of the day, not through the horses in the grid; those
    // belong to dsprogobj.
    DBNavigator1->setDataSet(m_view->dsTvl());

    // The order matters twice. Both add to the same layout, so the fields end up above the grid,
    // and the code further down writes to LabelEkv and ComboDivision, which buildFields creates.
    buildFields();
    buildGrid();

    // A replaceable function, like visaGrafgrupp and visaPrispengar below: whoever owns the window
    // can put in another one and so avoid a real browser or a waiting dialog.
    oppnaSida = [](const QUrl &url) { Webbplats::oppna(url); };

    connect(ToolBtnEmpty, &QToolButton::clicked, this, &TfrmRanking::ToolBtnEmptyClick);
    connect(ToolBtnSearch, &QToolButton::clicked, this, &TfrmRanking::ToolBtnSearchClick);
    connect(ToolBtnBlixt, &QToolButton::clicked, this, &TfrmRanking::ToolBtnBlixtClick);
    connect(ToolBtnHelp, &QToolButton::clicked, this, &TfrmRanking::ToolBtnHelpClick);
    connect(ToolBtnEkvation, &QToolButton::clicked, this, &TfrmRanking::ToolBtnEkvationClick);
    connect(ToolBtnStapel1, &QToolButton::clicked, this, &TfrmRanking::ToolBtnStapel1Click);
    connect(ToolBtnAtg, &QToolButton::clicked, this, &TfrmRanking::ToolBtnAtgClick);
    connect(ToolBtnKusk, &QToolButton::clicked, this, &TfrmRanking::ToolBtnKuskClick);
    connect(ToolBtnHelp2, &QToolButton::clicked, this, &TfrmRanking::ToolBtnHelp2Click);
    connect(ToolBtnStapel2, &QToolButton::clicked, this, &TfrmRanking::ToolBtnStapel2Click);
    visaGrafgrupp = [](Tdlggrafgrupp &d) { return d.exec() == QDialog::Accepted; };
    connect(ToolBtnPrint, &QToolButton::clicked, this, &TfrmRanking::ToolBtnPrintClick);
    connect(ToolBtnNotering, &QToolButton::clicked, this, &TfrmRanking::ToolBtnNoteringClick);
    connect(ToolBtnKommentar, &QToolButton::clicked, this, &TfrmRanking::ToolBtnKommentarClick);
    connect(ToolBtnVisakomm, &QToolButton::clicked, this, &TfrmRanking::ToolBtnVisakommClick);
    connect(ToolButton1, &QToolButton::clicked, this, &TfrmRanking::ToolButton1Click);
    connect(ToolBtnkoll, &QToolButton::clicked, this, &TfrmRanking::ToolBtnkollClick);
    connect(ToolBtnMoney, &QToolButton::clicked, this, &TfrmRanking::ToolBtnMoneyClick);
    visaPrispengar = [](TdlgPrispengar &d) { d.exec(); };
    enterSomDubbelklick(DBGrid1);
    connect(DBGrid1, &QTableView::doubleClicked, this, &TfrmRanking::DBGrid1DblClick);
    // A row change counts only when the user has really moved to another race. While the view is
    // opening a day the set moves by itself, and a row whose race is already the program's current
    // one, curtvlid, needs no second load.
    connect(m_view->dsTvl(), &ClientDataSet::currentRowChanged, this, [this] {
        if (!m_view->opening() && m_view->dayShown() && m_view->currentRace() != m_dm.curtvlid)
            raceChanged();
    });

    // Inside the MDI area activation is reported by the area and not by the window itself, so it
    // is picked up here. event() takes care of the case where the window stands on its own.
    if (mdi)
        connect(mdi, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow *sub) {
            if (sub && sub->widget() == this)
                FormActivate();
        });

    // A database error here is only reported. The window is already built at this point and can
    // still be used.
    try {
        LabelEkv->setText(QStringLiteral("Ekv. grupp  ") + m_dm.getekvgrpnamn(m_dm.ekvgrp));
        StatusBar1->setText(0, QStringLiteral(" Urval: ") + m_view->parmModell());
        if (m_dm.dsklass && !m_dm.dsklass->isOpen())
            m_dm.dsklass->open();
        if (m_dm.dsklass)
            for (int r = 0; r < m_dm.dsklass->recordCount(); ++r)
                ComboDivision->addItem(m_dm.dsklass->value(r, QStringLiteral("kod")).toString());
        // The first class added would otherwise stand there before any race.
        ComboDivision->setCurrentIndex(-1);
    } catch (const DbError &e) {
        report(e.text());
    }
    laddaformpos(this, 25, 30, 1000, 500, windowTitle());
}

// std::unique_ptr needs the full RankingView type when it deletes the view, so the destructor is
// defined here, where that type is included, even though it does nothing more.
TfrmRanking::~TfrmRanking() = default;

Tfrmteechartrank *TfrmRanking::rankingdiagram() const
{
    return m_diagram.data();
}

// Creates the header: a row of captioned race fields and below it the group boxes. The fields are
// only created and connected here; showDay and showRace fill them.
void TfrmRanking::buildFields()
{
    EditDatum = lineEdit("EditDatum");
    EditBana = lineEdit("EditBana");
    EditLopp = lineEdit("EditLopp");
    EditDatum->setReadOnly(true);
    EditBana->setReadOnly(true);
    EditLopp->setReadOnly(true);
    ComboTyp = listCombo("ComboTyp", {"V5", "V65", "V64", "V75", "V86", "V4", "GS75"});
    // Four characters is the length of the longest type in the list, GS75.
    ComboTyp->lineEdit()->setMaxLength(4);
    ComboStartsatt = listCombo("ComboStartsatt", {"A", "V"});
    ComboDistans = listCombo("ComboDistans", {"K", "M", "L", "S"});
    ComboDivision = listCombo("ComboDivision", {});
    ComboBanforh = listCombo("ComboBanforh", {QString(), "N", "V", "T"});
    // These three hold one-letter codes, so more than one character cannot be typed.
    for (QComboBox *c : {ComboStartsatt, ComboDistans, ComboDivision})
        c->lineEdit()->setMaxLength(1);
    LabelV5 = new QLabel(QStringLiteral("V5"));
    LabelV5->setObjectName(QStringLiteral("LabelV5"));
    EditV5 = lineEdit("EditV5");
    EditV75 = lineEdit("EditV75");
    EditV86 = lineEdit("EditV86");
    EditStarttid = lineEdit("EditStarttid", 5);
    EditForstapris = lineEdit("EditForstapris");
    EditForstapris->setReadOnly(true);

    auto *grid = new QGridLayout;
    grid->setContentsMargins(4, 2, 4, 2);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(0);
    int col = 0;
    // Each call takes the next column, with the caption in row 0 and the field in row 1, so the
    // order of the calls below is the order on screen. col is captured by reference and ends up as
    // the number of fields.
    auto field = [&](QLabel *label, QWidget *w, int width) {
        label->setBuddy(w);
        w->setFixedWidth(width);
        grid->addWidget(label, 0, col);
        grid->addWidget(w, 1, col);
        ++col;
    };
    auto caption = [](const char *text) { return new QLabel(QString::fromUtf8(text)); };
    field(caption("Datum"), EditDatum, 80);
    field(caption("Bana"), EditBana, 100);
    field(caption("Typ"), ComboTyp, 60);
    field(caption("Lopp"), EditLopp, 36);
    field(caption("Startsätt"), ComboStartsatt, 50);
    field(caption("Distans"), ComboDistans, 50);
    field(caption("Division"), ComboDivision, 50);
    field(caption("Banförh"), ComboBanforh, 50);
    field(LabelV5, EditV5, 36);
    field(caption("V75"), EditV75, 36);
    field(caption("V86"), EditV86, 36);
    field(caption("Starttid"), EditStarttid, 50);
    field(caption("1:a pris"), EditForstapris, 80);

    // Wraps one widget in a titled box. The Maximum width policy keeps the box from growing beyond
    // what its content asks for.
    auto group = [](const char *name, const char *title, QWidget *w) {
        auto *g = new QGroupBox(QString::fromUtf8(title));
        g->setObjectName(QString::fromLatin1(name));
        g->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
        auto *l = new QHBoxLayout(g);
        l->setContentsMargins(4, 0, 4, 2);
        l->addWidget(w);
        return g;
    };
    EditOms = lineEdit("EditOms");
    EditOms->setFixedWidth(90);
    GroupBoxOms = group("GroupBoxOms", "Omsättning", EditOms);
    LabelOdds = new QLabel;
    LabelOdds->setObjectName(QStringLiteral("LabelOdds"));
    LabelOdds->setMinimumWidth(50);
    GroupBoxOdds = group("GroupBoxOdds", "Odds", LabelOdds);
    EditSh = lineEdit("EditSh");
    EditSh->setReadOnly(true);
    EditSh->setFixedWidth(60);
    GroupBoxSh = group("GroupBoxSh", "Vinstsannolikhet", EditSh);
    // Hidden until showDay finds a value above 0 for the day.
    GroupBoxSh->setVisible(false);
    LabelEkv = new QLabel;
    LabelEkv->setObjectName(QStringLiteral("LabelEkv"));
    GroupBoxEkv = group("GroupBoxEkv", "Ekv", LabelEkv);

    DBRadioGroup1 = new QGroupBox(QStringLiteral("Beroende variabel"));
    DBRadioGroup1->setObjectName(QStringLiteral("DBRadioGroup1"));
    // The two buttons share a parent, which is what makes them exclude each other. The number
    // behind the choice is 1 for placing and 2 for time, and a value other than 1 shows as time.
    RBPlacering = new QRadioButton(QStringLiteral("Placering"), DBRadioGroup1);
    RBPlacering->setObjectName(QStringLiteral("RBPlacering"));
    RBTid = new QRadioButton(QStringLiteral("Tid"), DBRadioGroup1);
    RBTid->setObjectName(QStringLiteral("RBTid"));
    auto *rl = new QHBoxLayout(DBRadioGroup1);
    rl->setContentsMargins(4, 0, 4, 2);
    rl->addWidget(RBPlacering);
    rl->addWidget(RBTid);
    (m_dm.beroende == 1 ? RBPlacering : RBTid)->setChecked(true);

    auto *rad2 = new QHBoxLayout;
    rad2->setContentsMargins(4, 0, 4, 2);
    for (QWidget *w : {static_cast<QWidget *>(GroupBoxOms), static_cast<QWidget *>(GroupBoxOdds),
                       static_cast<QWidget *>(GroupBoxSh), static_cast<QWidget *>(GroupBoxEkv),
                       static_cast<QWidget *>(DBRadioGroup1)})
        rad2->addWidget(w);
    rad2->addStretch();
    // After the thirteen fields col is 13, an empty column. Giving it all the stretch keeps the
    // fields packed to the left when the window is widened.
    grid->setColumnStretch(col, 1);
    panel2Layout()->addLayout(grid);
    panel2Layout()->addLayout(rad2);

    // Only what the user types counts as an edit; the window's own filling does not.
    for (QLineEdit *e : {EditV5, EditV75, EditV86, EditStarttid, EditOms})
        connect(e, &QLineEdit::textEdited, this, &TfrmRanking::headerEdited);
    // Two signals are needed for each box: typing sends textEdited from the inner line edit, while
    // picking from the list sends only textActivated.
    for (QComboBox *c : {ComboTyp, ComboStartsatt, ComboDistans, ComboDivision, ComboBanforh}) {
        connect(c->lineEdit(), &QLineEdit::textEdited, this, &TfrmRanking::headerEdited);
        connect(c, &QComboBox::textActivated, this, &TfrmRanking::headerEdited);
    }
    // clicked is sent only for the user's own choice. toggled would also fire when showEquation
    // sets the button from code, and the handler would then run again from inside the display
    // update.
    connect(RBPlacering, &QRadioButton::clicked, this, [this] { DBRadioGroup1Change(1); });
    connect(RBTid, &QRadioButton::clicked, this, [this] { DBRadioGroup1Change(2); });
}

// Creates the horse grid over the view's dsprogobj. It is read-only; a double click is how the
// user acts on a cell.
void TfrmRanking::buildGrid()
{
    m_model = new DataSetModel(m_view->dsprogobj(), this);
    m_model->setReadOnly(true);
    // The order here is the column order in the grid. The first name is the field in the set and
    // is also what DBGrid1DblClick hands to the view, so it must match the set's field name
    // exactly; the second is only the heading.
    const QList<std::pair<const char *, const char *>> kolumner = {
        {"horse", "Häst"},        {"spar", "Spår"},          {"atgkod", "Kusk"},         {"Rank", "Rank"},
        {"pvalue", "Ranktal"},    {"ranktid", "Ranktid"},    {"tidsrank", "T-ranktal"},  {"PlvOdds", "PlvOdds"},
        {"Odds", "Odds"},         {"Platsodds", "Platsodds"}, {"Streck", "Streck"},      {"streckp", "Streck%"},
        {"streckant", "Streckant"}, {"maskintid", "M-tid"},  {"MtidRank", "MtidRank"},   {"disttid", "DistansTid"},
        {"autokort", "Autokort"}, {"spartid", "Spårtid"},    {"srank", "SpårtidRank"},   {"vinstchans", "Vinstchans"},
        {"SHOdds", "SHRank"},     {"SHTid", "SHRankTid"},    {"rekord", "Rekord"},       {"Plac", "Plac"},
        {"Tid", "Tid"},           {"notering", "Not."}};
    for (const auto &[f, t] : kolumner) {
        m_fields << QString::fromLatin1(f);
        m_model->setDisplayLabel(QString::fromLatin1(f), QString::fromUtf8(t));
    }
    m_model->setColumns(m_fields);
    m_model->setDecimals(QStringLiteral("pvalue"), 2);
    m_model->setDecimals(QStringLiteral("tidsrank"), 2);

    DBGrid1 = new DBGrid;
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setDataSetModel(m_model);
    // The colour comes from the view row by row, so the model itself needs no colour role.
    DBGrid1->setItemDelegate(new RowColourDelegate(*m_view, DBGrid1));
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->horizontalHeader()->setSectionsMovable(true);
    DBGrid1->horizontalHeader()->setDefaultSectionSize(64);
    // Column 0 is the horse's name and needs more room than the default 64 pixels.
    DBGrid1->setColumnWidth(0, 150);
    panel2Layout()->addWidget(DBGrid1, 1);
}

// ---------------- showing the view's state ----------------

void TfrmRanking::showDay()
{
    // While this is set headerEdited ignores changes, so filling the fields can never switch on
    // the save button.
    m_filling = true;
    const bool open = m_view->dayShown();
    const ClientDataSet *dag = m_view->dsTvldag();
    EditDatum->setText(open ? m_view->datum() : QString());
    EditBana->setText(open ? m_view->bannamn() : QString());
    setComboText(ComboTyp, open ? m_view->typ() : QString());
    // The field after this label is shared by four types, so the label takes the day's own type
    // when it is V65, V64, V5 or V4. A V75 or V86 day has a field of its own, and the label then
    // falls back to "V5", as it does when no day is shown.
    const QString typ = m_view->typ();
    LabelV5->setText(open && (typ == QLatin1String("V65") || typ == QLatin1String("V64") || typ == QLatin1String("V5")
                              || typ == QLatin1String("V4"))
                         ? typ
                         : QStringLiteral("V5"));
    EditOms->setText(open && !dag->isEmpty() ? dag->asString(QStringLiteral("oms")) : QString());
    // No day, an empty day set and a stored 0 all end up as 0, which hides the box. A value of
    // 12.5 is shown the Swedish way as 12,50.
    const double sh = open && !dag->isEmpty() ? dag->asFloat(QStringLiteral("sh")) : 0;
    GroupBoxSh->setVisible(sh > 0);
    EditSh->setText(sh > 0 ? QLocale(QLocale::Swedish, QLocale::Sweden).toString(sh, 'f', 2) : QString());
    m_filling = false;
}

void TfrmRanking::showRace()
{
    m_filling = true;
    const ClientDataSet *tvl = m_view->dsTvl();
    const bool race = m_view->dayShown() && !tvl->isEmpty();
    // Gives empty text for every field when there is no race. The same code therefore both fills
    // the header and clears it after closeDay.
    const auto text = [&](const char *f) { return race ? tvl->asString(QString::fromLatin1(f)).trimmed() : QString(); };
    EditLopp->setText(text("lopp"));
    setComboText(ComboStartsatt, text("startsatt"));
    setComboText(ComboDistans, text("distans"));
    setComboText(ComboDivision, text("division"));
    setComboText(ComboBanforh, text("banforh"));
    EditV5->setText(text("v5"));
    EditV75->setText(text("v75"));
    EditV86->setText(text("v86"));
    EditStarttid->setText(m_view->starttid());
    const QString pris = text("forstapris");
    bool ok = false;
    const qlonglong p = pris.toLongLong(&ok);
    // A whole number is grouped the Swedish way, so 50000 becomes 50 000, and the no-break space
    // between the groups is turned into an ordinary one. Text that is not a whole number is shown
    // as it is stored.
    EditForstapris->setText(ok ? QLocale(QLocale::Swedish, QLocale::Sweden).toString(p).replace(QChar(0xA0), QLatin1Char(' '))
                               : pris);
    // The placing and time columns show when the last row loaded has a placing.
    const bool plac = m_view->visaPlacering();
    for (const char *f : {"Plac", "Tid"}) {
        // The columns are found by field name, so they may change places in buildGrid without this
        // code being touched.
        const int c = m_model->columnOfField(QString::fromLatin1(f));
        DBGrid1->setColumnHidden(c, !plac);
        if (plac)
            DBGrid1->setColumnWidth(c, 40);
    }
    m_filling = false;
}

// Asks the view for the facts of the equation that applies now and puts them in panels 1 to 5.
// Panel 0, the selection, and panel 6, the payout, are filled elsewhere. If the read fails the old
// texts stay, since nothing is written before nymodell has returned.
void TfrmRanking::showEquation()
{
    try {
        const RankingView::Ekvationsfakta f = m_view->nymodell();
        // The choice shows the program's dependent variable, whichever window set it last.
        (m_dm.beroende == 1 ? RBPlacering : RBTid)->setChecked(true);
        StatusBar1->setText(1, QStringLiteral(" Ekvation: ") + f.ekv);
        StatusBar1->setText(2, QStringLiteral(" Beräknad: ") + f.datum);
        StatusBar1->setText(3, QStringLiteral(" Antal obs.: ") + f.ant);
        StatusBar1->setText(4, QStringLiteral(" % vinnare: ") + f.vinnare);
        StatusBar1->setText(5, QStringLiteral(" % på plats: ") + f.plats);
    } catch (const DbError &e) {
        report(e.text());
    }
}

// Shows the time of the odds for the day, or nothing when no day is shown. It is a database read
// of its own with its own error handling, so a failure here does not stop the caller's other
// updates.
void TfrmRanking::showOdds()
{
    try {
        LabelOdds->setText(m_view->dayShown() ? m_view->oddstid() : QString());
    } catch (const DbError &e) {
        report(e.text());
    }
}

void TfrmRanking::setRaceButtons(bool on)
{
    // Besides the buttons in the list, the driver-change button is set further down, since it
    // needs more than a shown day.
    for (QToolButton *b : std::as_const(m_raceButtons))
        b->setEnabled(on);
    bool byten = false;
    // The database is asked only when the answer can matter: the buttons are being switched on,
    // the program has a window for driver changes, and a day is shown. As the date and track are
    // read from the view, call this with true only after the day has been loaded.
    if (on && WindowOpeners::harKuskbyte() && m_view->dayShown()) {
        try {
            byten = m_dm.finnskuskbyte(m_view->datum(), m_view->bana());
        } catch (const DbError &) {
            // Without an answer the button stays off; the day is shown all the same.
        }
    }
    toolbtnkuskbyte->setEnabled(byten);
}

void TfrmRanking::report(const QString &text)
{
    ErrorBox::show(this, text);
}

void TfrmRanking::headerEdited()
{
    // m_filling tells the window's own filling from the user's typing. Without a shown day there
    // is nothing to save, so typing then leaves the button off.
    if (!m_filling && m_view->dayShown())
        ToolBtnHelp->setEnabled(true);
}

// A race change: its rows, its odds time, its equation, its start time.
void TfrmRanking::raceChanged()
{
    // A failed load is reported and the fields are refreshed all the same, so the header follows
    // the view whatever the outcome.
    try {
        m_view->loadRace();
    } catch (const DbError &e) {
        report(e.text());
    }
    showRace();
    showOdds();
    showEquation();
    // showRace has just put the stored values of the new race in the fields, so no unsaved edits
    // remain there.
    ToolBtnHelp->setEnabled(false);
}

// ---------------- handlers ----------------

bool TfrmRanking::event(QEvent *e)
{
    // As a window of its own (no MDI frame) it is activated like any window.
    if (e->type() == QEvent::WindowActivate && isWindow())
        FormActivate();
    return TfrmMall2::event(e);
}

// Runs each time the window comes to the front. It picks up what may have been changed elsewhere
// in the program, such as colours, selection or dependent variable, and shows a day again if the
// view had to load it.
void TfrmRanking::FormActivate()
{
    // The work below can itself lead to a new activation, for instance when an error box opens and
    // closes again. The flag makes such a nested call return at once instead of starting over.
    if (m_activating)
        return;
    m_activating = true;
    try {
        m_dm.colorinit();
        StatusBar1->setText(0, QStringLiteral(" Urval: ") + m_view->parmModell());
        // The result tells whether the day was loaded anew. The header is refilled only then, so
        // edits not yet saved survive a visit to another window. The equation is shown again in
        // either case.
        const bool laddad = m_view->activate();
        if (m_view->dayShown()) {
            if (laddad) {
                showDay();
                showRace();
                ToolBtnHelp->setEnabled(false);
            }
            showEquation();
            setRaceButtons(true);
            // The dates are compared as text. That works because year, month and day stand in
            // falling order with leading zeros, so 09 sorts before 10. The payout is asked for
            // only when the day lies before today.
            if (m_view->datum() < QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")))
                StatusBar1->setText(6, m_dm.getutdelningallaratt(m_view->datum(), m_view->bana()));
        }
        showOdds();
    } catch (const DbError &e) {
        report(e.text());
    } catch (const std::exception &e) {
        report(QString::fromUtf8(e.what()));
    }
    // Done after the catch blocks, so the grid gets its first row and the focus even when
    // something above failed.
    m_view->dsprogobj()->first();
    DBGrid1->setFocus();
    m_activating = false;
}

// Closes the shown day, lets the user choose another and opens it. The day shown before does not
// come back if the dialog is cancelled.
void TfrmRanking::ToolBtnSearchClick()
{
    m_view->closeDay();
    LabelOdds->clear();
    showDay();
    showRace();
    // A dialog set in dlgtvldagar is used as it is and stays with its owner. Otherwise one is made
    // for this call, and the smart pointer deletes it on every way out.
    std::unique_ptr<Tdlgtvldagar> own;
    Tdlgtvldagar *dlg = dlgtvldagar;
    if (!dlg) {
        own = std::make_unique<Tdlgtvldagar>(this);
        dlg = own.get();
    }
    if (dlg->dataSet() != m_dm.dstvldag)
        dlg->setDataSet(m_dm.dstvldag);
    // Accepting an empty or closed list is treated like a cancel, since there is no current row to
    // take the day from.
    if (dlg->exec() == QDialog::Accepted && m_dm.dstvldag->isOpen() && !m_dm.dstvldag->isEmpty()) {
        // The day is the row the dialog left as current in the shared set, so its id is read
        // before anything else can move that set.
        const int dagid = m_dm.dstvldag->asInteger(QStringLiteral("id"));
        QApplication::setOverrideCursor(Qt::WaitCursor);
        try {
            // A false result leaves the window as it was cleared above, with the buttons
            // unchanged.
            if (m_view->openChosenDay(dagid)) {
                setRaceButtons(true);
                showDay();
                showRace();
                showEquation();
            }
        } catch (const DbError &e) {
            // The wait cursor is taken away before the error box opens, so the user does not meet
            // the box with a busy pointer. Qt stacks these cursors, so each one set needs its own
            // restore, here and on the normal path.
            QApplication::restoreOverrideCursor();
            report(e.text());
            return;
        }
        QApplication::restoreOverrideCursor();
        ToolBtnHelp->setEnabled(false);
    } else {
        // With no day chosen the race buttons go off, and the clear button is then switched on
        // again by itself because it is one of them.
        setRaceButtons(false);
        ToolBtnEmpty->setEnabled(true);
    }
    showOdds();
    StatusBar1->clearMessage();
    if (m_view->dayShown() && m_view->datum() < QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")))
        StatusBar1->setText(6, m_dm.getutdelningallaratt(m_view->datum(), m_view->bana()));
}

// Empties the window. The view is closed before showDay and showRace run, because they clear the
// fields only when the view no longer has a day.
void TfrmRanking::ToolBtnEmptyClick()
{
    setRaceButtons(false);
    ToolBtnHelp->setEnabled(false);
    m_view->closeDay();
    showDay();
    showRace();
    LabelOdds->clear();
    // Starts at 1 because panel 0 shows the selection, which still applies without a day.
    for (int p = 1; p < StatusBar1->count(); ++p)
        StatusBar1->setText(p, QString());
}

// Ranks the current race and tells the user how it went. The chart button calls this too, so it
// must be able to return quietly when there is no race.
void TfrmRanking::ToolBtnBlixtClick()
{
    if (!m_view->dayShown() || m_view->currentRace() <= 0)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Starts as the outcome without an equation; only a completed ranka call replaces it.
    int resultat = IngenEkvation;
    QStringList avvisade;
    try {
        // The texts ranka reports along the way go to panel 5, which otherwise holds the share of
        // places and gets that text back the next time showEquation runs. Rows that could not be
        // written are collected in avvisade and told of below.
        resultat = m_view->ranka([this](const QString &t) { StatusBar1->setText(5, t); }, &avvisade);
    } catch (const DbError &e) {
        QApplication::restoreOverrideCursor();
        report(QStringLiteral("Errormessage: ") + e.text());
        return;
    }
    QApplication::restoreOverrideCursor();
    // The ranking fell back on the total equation, so the equation panels are filled again to show
    // the one really used. An ordinary ranking keeps the equation already shown.
    if (resultat == RankadTotalekvation) {
        report(QStringLiteral("Byte till totalekvation ZZZZ"));
        showEquation();
    } else if (resultat == IngenEkvation) {
        // On a new database the reason is a group or settings not made yet: that is what the user is told.
        const QString saknas = EquationGroups::rankningHindras(m_dm);
        report(saknas.isEmpty() ? QStringLiteral("Ekvationen finns inte") : saknas);
    }
    // The race was ranked; these rows of it hold what they held before.
    if (!avvisade.isEmpty())
        report(avvisadeText(avvisade));
    showOdds();
    // A ranking posts every row again: what it changed is the window's to save.
    ToolBtnHelp->setEnabled(true);
    DBGrid1->setFocus();
}

// Collects the header fields as text and lets the view store them. If the view throws, the method
// leaves early and the button stays on, so the user can correct the text and try again.
void TfrmRanking::ToolBtnHelpClick()
{
    RankingView::Huvud h;
    h.typ = ComboTyp->currentText();
    h.oms = EditOms->text();
    h.banforh = ComboBanforh->currentText();
    h.v5 = EditV5->text();
    h.v75 = EditV75->text();
    h.distans = ComboDistans->currentText();
    h.startsatt = ComboStartsatt->currentText();
    try {
        m_view->sparaHuvud(h);
    } catch (const DbError &e) {
        report(e.text());
        return;
    } catch (const std::exception &e) {
        report(QString::fromUtf8(e.what()));
        return;
    }
    ToolBtnHelp->setEnabled(false);
}

void TfrmRanking::ToolBtnEkvationClick()
{
    const QString modell = m_view->modell();
    // A selection shorter than four characters cannot name an equation, so the click does nothing.
    if (modell.size() < 4)
        return;
    int id = 0;
    try {
        id = getEkvnr(m_dm, modell);
    } catch (const DbError &e) {
        report(e.text());
        return;
    }
    // The equation reaches the regression window through m_dm, since its constructor takes no
    // number. Both must therefore be set before the window is created below.
    m_dm.ekvnr = id;
    m_dm.optnr = id;
    // A negative number means that no equation exists for the selection.
    if (id < 0) {
        report(QStringLiteral("Ekvationen finns ej"));
        return;
    }
    auto *w = new TfrmRegression(m_mdi, m_dm);
    // If the new window has an MDI frame as its parent, the frame must be shown and activated
    // along with it. Without a frame it is a window of its own and is told to delete itself when
    // closed.
    if (auto *sub = qobject_cast<QMdiSubWindow *>(w->parentWidget())) {
        sub->show();
        w->show();
        m_mdi->setActiveSubWindow(sub);
    } else {
        w->setAttribute(Qt::WA_DeleteOnClose);
        w->show();
    }
}

// Switches the dependent variable, 1 for placing and 2 for time. The fields are refreshed even
// after an error, and showEquation then sets the radio buttons from the value the program really
// holds.
void TfrmRanking::DBRadioGroup1Change(int beroende)
{
    if (!m_view->dayShown())
        return;
    try {
        m_view->setBeroende(beroende);
    } catch (const DbError &e) {
        report(e.text());
    }
    showRace();
    showEquation();
}

void TfrmRanking::DBGrid1DblClick(const QModelIndex &index)
{
    if (!index.isValid())
        return;
    // The user can drag columns, but a model index keeps its original column number, so the field
    // found is the one that was clicked. A negative answer means that no field belongs to the
    // column.
    const int f = m_model->fieldOfColumn(index.column());
    if (f < 0)
        return;
    QString ix;
    // The view decides from the field name what the click means and, when it means sorting, puts
    // the sort order in ix.
    switch (RankingView::dubbelklick(m_view->dsprogobj()->field(f).name, ix)) {
    case RankingView::Dubbelklick::Ordna:
        m_view->ordna(ix);
        break;
    case RankingView::Dubbelklick::Notering:
        visanotering();
        break;
    case RankingView::Dubbelklick::Kusk:
        visakusk();
        break;
    case RankingView::Dubbelklick::Hast: {
        ClientDataSet *p = m_view->dsprogobj();
        ClientDataSet *t = m_view->dsTvl();
        if (!p || p->isEmpty())
            break;
        WindowOpeners::Hastkort v;
        v.horseid = p->fieldByName(QStringLiteral("horseid")).toInt();
        // Two dates are passed: datum is today according to the program's clock, and aktdatum is
        // the day of the shown race.
        v.datum = Clock::instance().today().toString(Qt::ISODate);
        v.bana = m_view->bana();
        v.aktdatum = m_view->datum();
        // The start method and distance belong to the race, not to the horse's row, and are left
        // empty when there is no current race.
        if (t && t->isOpen() && !t->isEmpty()) {
            v.aktstarts = t->asString(QStringLiteral("startsatt"));
            v.aktdist = t->asString(QStringLiteral("distans"));
        }
        v.akttill = p->asString(QStringLiteral("tillagg"));
        v.aktspar = p->asString(QStringLiteral("verklspar"));
        WindowOpeners::hastkort(v);
        break;
    }
    }
}

void TfrmRanking::ToolBtnStapel1Click()
{
    // The chart shows the race as ranked now.
    ToolBtnBlixtClick();
    // Runs even if the ranking was refused or failed; nygrafik makes its own checks and reports
    // its own errors.
    nygrafik();
}

// Opens a new chart window for the current race. Returns true only when the chart was shown; each
// false has already been explained to the user.
bool TfrmRanking::nygrafik()
{
    if (!m_view->dayShown()) {
        report(QStringLiteral("Välj en tävling först"));
        return false;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    RankingDiagram g;
    try {
        // The leading colons are needed: without them the name would mean this method, which hides
        // the free function that collects the chart data.
        g = ::nygrafik(m_dm, *m_view->dsTvl(), m_view->datum(), m_view->bannamn());
    } catch (const DbError &e) {
        QApplication::restoreOverrideCursor();
        report(QStringLiteral("Errormessage: ") + e.text());
        return false;
    }
    QApplication::restoreOverrideCursor();
    if (g.ingenEkvation) {
        report(QStringLiteral("Ekvationen finns inte för urvalet ") + g.ekv + QStringLiteral(": inget diagram att visa."));
        return false;
    }
    auto *w = new Tfrmteechartrank(m_mdi);
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->setWindowTitle(g.caption);
    // The chart has a fixed number of series. Those without data are still visited, so that they
    // are emptied and hidden rather than left in the legend.
    for (int i = 0; i < Tfrmteechartrank::Serier; ++i) {
        const bool pa = i < g.serier.size();
        QList<QPointF> punkter;
        // The x value is the point's position in the series, so the first point stands at 0, the
        // second at 1 and so on.
        if (pa)
            for (int k = 0; k < g.serier.at(i).punkter.size(); ++k)
                punkter << QPointF(k, g.serier.at(i).punkter.at(k));
        // sattSerie counts from 1 while the Series list counts from 0, so i = 0 is series 1 in the
        // call and element 0 on the next line.
        w->sattSerie(i + 1, pa ? g.serier.at(i).titel : QString(), punkter);
        w->Series.at(i)->setVisible(pa);
    }
    w->ListBox1->clear();
    w->ListBox1->addItems(g.lista);
    // The equation text is copied from status panel 1, so the label shows what showEquation last
    // wrote there.
    w->Label2->setText(StatusBar1->text(1));
    w->chart()->setTitle(g.titel);
    m_diagram = w;
    if (auto *sub = qobject_cast<QMdiSubWindow *>(w->parentWidget())) {
        sub->show();
        w->show();
        m_mdi->setActiveSubWindow(sub);
    } else {
        w->show();
    }
    return true;
}

void TfrmRanking::ToolBtnAtgClick()
{
    // The setting lets the user point to another address, and the page given here is used when
    // none is set. textTvLank answers with an empty address when the setting cannot be used, and
    // the user is then shown the text that was rejected.
    const QUrl bas = adressinstallning("TextTvAdress", "https://www.svt.se/text-tv/");
    const QUrl u = RankingSideData::textTvLank(bas);
    if (u.isEmpty()) {
        report(QStringLiteral("Adressen till text-tv är inte en webbadress: ") + bas.toString());
        return;
    }
    oppnaSida(u);
}

// Opens the web page of the driver in the current grid row. The link is built from the licence
// number, so the driver's own number in the row is first looked up in the database.
void TfrmRanking::ToolBtnKuskClick()
{
    const ClientDataSet *ds = m_view->dsprogobj();
    if (!ds->isOpen() || ds->isEmpty())
        return;
    QString licens;
    try {
        licens = m_dm.getkusklicens(ds->asInteger(QStringLiteral("kusk")));
    } catch (const DbError &e) {
        report(e.text());
        return;
    }
    // An empty licence column reads as 0: no driver has the licence 0.
    if (licens.trimmed().isEmpty() || licens.trimmed() == QLatin1String("0")) {
        report(QStringLiteral("Kusklicens saknas"));
        return;
    }
    const QUrl bas = adressinstallning("AtgAdress", "https://www.travsport.se/");
    const QUrl u = RankingSideData::kusklank(bas, licens);
    if (u.isEmpty()) {
        report(QStringLiteral("Adressen till kusksidan är inte en webbadress: ") + bas.toString());
        return;
    }
    oppnaSida(u);
}

void TfrmRanking::ToolBtnHelp2Click()
{
    oppnaSida(Webbplats::hjalpsida(QStringLiteral("ranking2.htm")));
}


// The race's number within the day, for titles and for other windows. It is not the race id, which
// currentRace gives. 0 means that there is no race.
int TfrmRanking::aktuelltLopp() const
{
    const ClientDataSet *t = m_view->dsTvl();
    return t->isOpen() && !t->isEmpty() ? t->asInteger(QStringLiteral("lopp")) : 0;
}

Tfrmteechartstaplar *TfrmRanking::stapeldiagram() const
{
    return m_staplar;
}

// Lets the user pick a group of variables and draws it as bars for the current race. The group is
// read from the dialog after it has been accepted, and the chart opens as a window of its own,
// outside the MDI area.
void TfrmRanking::ToolBtnStapel2Click()
{
    if (!m_view->dayShown() || m_view->currentRace() <= 0)
        return;
    Tdlggrafgrupp d(m_dm, this);
    Grafikgrupper::Stapeldiagram g;
    QString namn;
    try {
        d.oppna();
        if (!visaGrafgrupp(d))
            return;
        // Only the id is taken from the dialog here; the name is looked up for the chart title and
        // stays empty if no group has that id.
        for (const Grafikgrupper::Grupp &x : Grafikgrupper::grupper(m_dm))
            if (x.id == d.id)
                namn = x.grupp;
        QApplication::setOverrideCursor(Qt::WaitCursor);
        g = Grafikgrupper::stapeldiagram(m_dm, d.id, m_view->currentRace(), m_dm.beroende);
        QApplication::restoreOverrideCursor();
    } catch (const DbError &e) {
        // The exception may come before the wait cursor was set, as when the dialog's groups
        // cannot be read. Qt ignores a restore when no cursor is set, so the same line serves both
        // cases.
        QApplication::restoreOverrideCursor();
        report(e.text());
        return;
    }
    if (g.forMangaVariabler) {
        report(QStringLiteral("Högst 15 variabler kan väljas"));
        return;
    }
    // A group that gives no series leaves nothing to draw, so no window is opened.
    if (g.serier.isEmpty())
        return;
    auto *w = new Tfrmteechartstaplar;
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->sattEtiketter(g.etiketter);
    // As in nygrafik, every series of the chart is set: those beyond the data get an empty title,
    // no values and false as the last argument. The numbering again starts at 1.
    for (int i = 0; i < Tfrmteechartstaplar::Serier; ++i)
        w->sattSerie(i + 1, i < g.serier.size() ? g.serier.at(i).titel : QString(),
                     i < g.serier.size() ? g.serier.at(i).varden : QList<double>(), i < g.serier.size());
    w->chart()->setTitle(m_view->datum() + QLatin1Char(' ') + m_view->bannamn() + QLatin1Char(' ')
                         + QString::number(aktuelltLopp()) + QStringLiteral("  ") + namn);
    m_staplar = w;
    w->show();
}

void TfrmRanking::ToolBtnPrintClick()
{
    if (!m_view->dayShown())
        return;
    WindowOpeners::Banprogram b;
    b.datum = m_view->datum();
    b.bana = m_view->bana();
    b.typ = m_view->typ();
    // 0 when the day has no current race.
    b.lopp = aktuelltLopp();
    WindowOpeners::banprogram(b);
}

void TfrmRanking::ToolBtnNoteringClick()
{
    visanotering();
}

// Shared by the toolbar button and the double click on the grid. It makes its own checks, since a
// double click is not stopped by a disabled button.
void TfrmRanking::visanotering()
{
    const ClientDataSet *ds = m_view->dsprogobj();
    if (!m_view->dayShown() || !ds->isOpen() || ds->isEmpty())
        return;
    WindowOpeners::Notering n;
    n.horseid = ds->asInteger(QStringLiteral("horseid"));
    n.tvlid = m_view->currentRace();
    n.namn = ds->asString(QStringLiteral("horse"));
    WindowOpeners::notering(n);
}

void TfrmRanking::visakusk()
{
    const ClientDataSet *ds = m_view->dsprogobj();
    if (!m_view->dayShown() || !ds->isOpen() || ds->isEmpty())
        return;
    RankingSideData::Kuskfakta f;
    try {
        // The facts are looked up by race and start position, not by the driver's number; the
        // number then comes back in the answer.
        f = RankingSideData::kuskfakta(m_dm, m_view->currentRace(), ds->asInteger(QStringLiteral("spar")));
    } catch (const DbError &e) {
        report(e.text());
        return;
    }
    // The figures arrive in numbered fields and get their meaning only through these assignments,
    // so a change in kuskfakta must be followed here.
    WindowOpeners::Kuskkort k;
    k.kusknr = f.kusk;
    k.proc = f.v17;
    k.segrar = f.v18;
    k.v75proc = f.v19;
    k.v75segrar = f.v20;
    k.banproc = f.v15;
    k.bansegrar = f.v16;
    k.bana = m_view->bannamn();
    WindowOpeners::kuskkort(k);
}

// Lets the user confirm the heading and then has the comments for the day created. The heading
// window is given everything it needs in k and reports its outcome through skapade.
void TfrmRanking::ToolBtnKommentarClick()
{
    if (!m_view->dayShown() || m_view->currentRace() <= 0)
        return;
    int first = 0, last = 0;
    try {
        m_dm.getfirstlasttvlid(m_view->datum(), m_view->bana(), first, last);
    } catch (const DbError &e) {
        report(e.text());
        return;
    }
    WindowOpeners::Kommentarrubrik k;
    k.datum = m_view->datum();
    k.bana = m_view->bana();
    k.lopp = QString::number(aktuelltLopp());
    k.typ = m_view->typ();
    k.tvlid = m_view->currentRace();
    // The number of race ids from first to last, both included: 101 to 108 gives 8. The local
    // limits are used only for this count, while the heading and the creation below take theirs
    // from the view.
    k.antal = last - first + 1;
    k.first = m_view->first();
    k.last = m_view->last();
    k.maxlopp = m_view->dsTvl()->recordCount();
    bool skapade = false;
    // Two answers are checked: the return value, and then skapade, which must also be true before
    // anything is created.
    if (!WindowOpeners::kommentarrubrik(k, skapade))
        return;
    if (!skapade)
        return;
    try {
        RankingSideData::skapakommentarer(m_dm, m_view->datum(), m_view->first(), m_view->last());
    } catch (const DbError &e) {
        report(e.text());
    }
}

void TfrmRanking::ToolBtnVisakommClick()
{
    if (!m_view->dayShown())
        return;
    WindowOpeners::Visakomm v;
    v.datum = m_view->datum();
    v.bana = m_view->bana();
    v.typ = m_view->typ();
    try {
        // Fills the first and last race id straight into v, so the window is opened only when both
        // could be read.
        m_dm.getfirstlasttvlid(v.datum, v.bana, v.first, v.last);
    } catch (const DbError &e) {
        report(e.text());
        return;
    }
    WindowOpeners::visakomm(v);
}

// This button is not among the race buttons, so it can be clicked without a shown day and then
// passes on whatever the view gives for date, track and type.
void TfrmRanking::ToolButton1Click()
{
    WindowOpeners::Strukna s;
    s.datum = m_view->datum();
    s.bana = m_view->bana();
    s.typ = m_view->typ();
    s.baraavd = false;
    WindowOpeners::strukna(s);
}

void TfrmRanking::ToolBtnkollClick()
{
    // Only the date is passed on, so the check covers a day and not just the current race.
    WindowOpeners::rankingkoll(m_view->datum());
}

void TfrmRanking::ToolBtnMoneyClick()
{
    TdlgPrispengar d(this);
    // Without a race the dialog still opens, with an empty list. If the prize list cannot be read
    // it does not open at all.
    if (m_view->dayShown() && m_view->currentRace() > 0) {
        try {
            // The type comes from the field and not from the view, so a type that has been typed
            // but not yet saved already counts. Each new item is owned by the list it is created
            // in, and so goes away with the dialog.
            for (const RankingSideData::Pris &p : RankingSideData::prislista(m_dm, m_view->currentRace(), ComboTyp->currentText()))
                new QTreeWidgetItem(d.ListView1, {QString::number(p.placering), QString::number(p.pris)});
        } catch (const DbError &e) {
            report(e.text());
            return;
        }
    }
    visaPrispengar(d);
}

void TfrmRanking::closeEvent(QCloseEvent *e)
{
    TfrmMall2::closeEvent(e);
}
