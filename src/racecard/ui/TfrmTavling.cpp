/*
 * Shows the start list of a race day, with the fields of the day and race above two grids of the
 * same starters, and lets the user edit, save, print and look up what belongs to them. The data
 * and the unsaved edits lie in m_editor. Its signals make the window fill its fields again, and
 * typed text goes back through its setters. Activating the window or choosing a day by search
 * makes the editor load, and the day's buttons follow. Errors from the editor and the database end
 * as message boxes.
 */
#include "TfrmTavling.h"
#include "BetLegs.h"
#include "GridTabbing.h"
#include "Verktygsknapp.h"
#include "WindowOpeners.h"
#include "Clock.h"
#include "ClientDataSet.h"
#include "DBGrid.h"
#include "DBNavigator.h"
#include "DataSetModel.h"
#include "DbError.h"
#include "ErrorBox.h"
#include "Formpositioner.h"
#include "GridColumnFile.h"
#include "BarProgress.h"
#include "PanelStatusBar.h"
#include "RaceUpdate.h"
#include "RefusedRows.h"
#include "StartListEditor.h"
#include "Tdlgprogdelete.h"
#include "Tdlgtvldagar.h"
#include "Tdm.h"
#include "Webbplats.h"
#include "Inbmoten.h"
#include "Inbmotesutskrift.h"
#include "RankingSideData.h"
#include "TQRBill.h"
#include "TdlgPrispengar.h"
#include "Tdlgv75v5.h"
#include "Tfrmpoengsnitt.h"
#include "TFrmTeeChart.h"
#include "Tqrinbmoten.h"
#include "UnitLib.h"
#include "WindowOpeners.h"
#include "Clock.h"

#include <QChart>
#include <QTreeWidget>

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QProgressBar>
#include <QScrollBar>
#include <QSplitter>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>
#include <exception>
#include <memory>

namespace {

// Paints each starter row in its winner or ranking-band colour.
class RowColourDelegate : public QStyledItemDelegate
{
public:
    // Only a reference is kept, so the editor must be alive whenever a grid paints.
    RowColourDelegate(const StartListEditor &editor, QObject *parent)
        : QStyledItemDelegate(parent)
        , m_editor(editor)
    {
    }

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        // White is the starting colour and stays for a row whose values rowColour leaves as they
        // are.
        quint8 r = 255, g = 255, b = 255;
        m_editor.rowColour(index.row(), r, g, b);
        option->backgroundBrush = QColor(r, g, b);
    }

private:
    const StartListEditor &m_editor;
};

// The box is returned without a parent and gets one when it is placed in a layout. NoInsert keeps
// a typed value from being added to the list when Enter is pressed.
QComboBox *listCombo(const char *name, const QStringList &items)
{
    auto *c = new QComboBox;
    c->setObjectName(QString::fromLatin1(name));
    c->setEditable(true);
    c->setInsertPolicy(QComboBox::NoInsert);
    c->addItems(items);
    return c;
}

// The default of 32767 is the limit Qt itself gives a line edit, so leaving it out means no limit
// of our own.
QLineEdit *lineEdit(const char *name, int maxLength = 32767)
{
    auto *e = new QLineEdit;
    e->setObjectName(QString::fromLatin1(name));
    e->setMaxLength(maxLength);
    return e;
}

// The list's item when the value is one of them, so that the item and the text never disagree.
void setComboText(QComboBox *c, const QString &text)
{
    const int i = text.isEmpty() ? -1 : c->findText(text, Qt::MatchFixedString | Qt::MatchCaseSensitive);
    if (i >= 0 && c->currentIndex() != i)
        c->setCurrentIndex(i);
    // A value that is not in the list is shown as free text, which the editable box allows.
    if (c->currentText() != text)
        c->setEditText(text);
}

// setText moves the cursor to the end and clears the undo history, so a field that already shows
// the text is left alone.
void setEditText(QLineEdit *e, const QString &text)
{
    if (e->text() != text)
        e->setText(text);
}

} // namespace

TfrmTavling::TfrmTavling(QMdiArea *mdi, Tdm &dm, const QString &homepath, QWidget *parent)
    : TfrmMall2(mdi, parent)
    , m_dm(dm)
    , m_homepath(homepath)
    , m_editor(new StartListEditor(dm, this))
{
    setObjectName(QStringLiteral("frmTavling"));
    setWindowTitle(QStringLiteral("StartLista"));

    ToolBtnBlixt->setToolTip(QStringLiteral("Uppdatera variabler"));
    ToolBtnHelp->setToolTip(QStringLiteral("Inbördes möten"));
    ToolBtnSave = verktygsknapp(ToolBar1, "ToolBtnSave", QStringLiteral("Spara"), QStyle::SP_DialogSaveButton);
    ToolBtndelete = verktygsknapp(ToolBar1, "ToolBtndelete", QStringLiteral("Ta bort häst"), QStyle::SP_TrashIcon);
    ToolBtnPrint = verktygsknapp(ToolBar1, "ToolBtnPrint", QStringLiteral("Utskrift"), QStyle::SP_FileDialogDetailedView);
    ToolBtnNotering = verktygsknapp(ToolBar1, "ToolBtnNotering", QStringLiteral("Anteckningar"), QStyle::SP_FileIcon);
    ToolBtnAtg = verktygsknapp(ToolBar1, "ToolBtnAtg", QStringLiteral("ATG Visa loppet"), QStyle::SP_DriveNetIcon);
    ToolBtnKusk = verktygsknapp(ToolBar1, "ToolBtnKusk", QStringLiteral("Visa kusk hos ATG"), QStyle::SP_DirHomeIcon);
    ToolBtnbill = verktygsknapp(ToolBar1, "ToolBtnbill", QStringLiteral("Utskrift Ranking"), QStyle::SP_FileDialogListView);
    ToolBtnMoney = verktygsknapp(ToolBar1, "ToolBtnMoney", QStringLiteral("Prispengar"), QStyle::SP_DialogYesButton);
    ToolButton2 = verktygsknapp(ToolBar1, "ToolButton2", QStringLiteral("PoängSnitt"), QStyle::SP_FileDialogInfoView);
    ToolButton1 = verktygsknapp(ToolBar1, "ToolButton1", QStringLiteral("Hjälp"), QStyle::SP_DialogHelpButton);
    // Clicking Save takes the focus, so a grid cell still being typed in is posted first.
    ToolBtnSave->setFocusPolicy(Qt::StrongFocus);
    // So does the update, which asks about what is not saved.
    ToolBtnBlixt->setFocusPolicy(Qt::StrongFocus);
    // The buttons of the shown day and race follow the day (setDayButtons).
    // "PoängSnitt" stays on: without a race it opens nothing.
    for (QToolButton *b : {ToolBtnBlixt, ToolBtnHelp, ToolBtnPrint, ToolBtnNotering, ToolBtnAtg, ToolBtnKusk, ToolBtnbill,
                           ToolBtnMoney})
        b->setEnabled(false);
    // Save is not one of the day's buttons: it follows the editor's changedStateChanged.
    // closeEvent reads this button's state to learn whether something is unsaved, so it must not
    // be switched on for other reasons.
    ToolBtnSave->setEnabled(false);
    ToolBtndelete->setEnabled(false);

    ProgressBar1 = new QProgressBar(Panel3);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setVisible(false);
    if (auto *p3 = qobject_cast<QHBoxLayout *>(Panel3->layout()))
        p3->addWidget(ProgressBar1, 1);

    buildFields();
    buildGrids();
    // The last panel runs on to the end of the bar, wide enough for a race's scratched posts.
    if (QLabel *p = StatusBar1->panel(3))
        p->setFixedWidth(320);

    // The navigator steps through the races of the day, not the starters; moving it brings new
    // starters by way of the editor's signals.
    DBNavigator1->setDataSet(m_editor->dsTvl());

    connect(ToolBtnEmpty, &QToolButton::clicked, this, &TfrmTavling::ToolBtnEmptyClick);
    connect(ToolBtnSearch, &QToolButton::clicked, this, &TfrmTavling::ToolBtnSearchClick);
    connect(ToolBtnSave, &QToolButton::clicked, this, &TfrmTavling::ToolBtnSaveClick);
    connect(ToolBtnBlixt, &QToolButton::clicked, this, &TfrmTavling::ToolBtnBlixtClick);
    connect(ToolBtndelete, &QToolButton::clicked, this, &TfrmTavling::ToolBtndeleteClick);
    connect(ToolButton1, &QToolButton::clicked, this, &TfrmTavling::ToolButton1Click);
    connect(ToolBtnHelp, &QToolButton::clicked, this, &TfrmTavling::ToolBtnHelpClick);
    connect(ToolBtnPrint, &QToolButton::clicked, this, &TfrmTavling::ToolBtnPrintClick);
    connect(ToolBtnNotering, &QToolButton::clicked, this, &TfrmTavling::ToolBtnNoteringClick);
    connect(ToolBtnAtg, &QToolButton::clicked, this, &TfrmTavling::ToolBtnAtgClick);
    connect(ToolBtnKusk, &QToolButton::clicked, this, &TfrmTavling::ToolBtnKuskClick);
    connect(ToolBtnbill, &QToolButton::clicked, this, &TfrmTavling::ToolBtnbillClick);
    connect(ToolBtnMoney, &QToolButton::clicked, this, &TfrmTavling::ToolBtnMoneyClick);
    connect(ToolButton2, &QToolButton::clicked, this, &TfrmTavling::ToolButton2Click);
    enterSomDubbelklick(DBGrid2);
    connect(DBGrid2, &QTableView::doubleClicked, this, &TfrmTavling::DBGrid2DblClick);
    // The handlers reach previews, modal dialogs and the web browser through these members. They
    // can be replaced after construction, so that a handler runs to its end without waiting for a
    // user.
    visaInbmoten = [this](Tqrinbmoten &qr) { qr.Preview(this); };
    visaRankval = [](Tdlgv75v5 &d) { return d.exec() == QDialog::Accepted; };
    visaRanklista = [this](TQRBill &qr) { qr.Preview(this); };
    visaPrispengar = [](TdlgPrispengar &d) { d.exec(); };
    oppnaSida = [](const QUrl &u) { Webbplats::oppna(u); };

    // A new day brings a new race with it, so both groups of fields are filled.
    connect(m_editor, &StartListEditor::dayChanged, this, [this] {
        showDay();
        showRace();
    });
    // Another race can have other titles for its user variables and longer names, so titles come
    // first and the widths are measured afterwards. In the opposite order the columns would be
    // fitted to the old titles.
    connect(m_editor, &StartListEditor::raceMoved, this, [this] {
        showRace();
        showVariableTitles();
        fitStarterGrid();
    });
    connect(m_editor, &StartListEditor::raceReread, this, &TfrmTavling::showRace);
    connect(m_editor, &StartListEditor::startersReloaded, this, [this] {
        showVariableTitles();
        fitStarterGrid();
    });
    // A race added with the navigator shows the day, track and number it starts with.
    connect(m_editor->dsTvl(), &ClientDataSet::newRecord, this, &TfrmTavling::showRace);
    connect(m_editor, &StartListEditor::scratchedChanged, this, &TfrmTavling::showScratched);
    // The signal carries the new state as a bool, which goes straight into setEnabled.
    connect(m_editor, &StartListEditor::changedStateChanged, ToolBtnSave, &QToolButton::setEnabled);
    connect(m_editor, &StartListEditor::failed, this, &TfrmTavling::report);
    // After the navigator's post or cancel the controls show the row as it now is.
    connect(m_editor->dsTvl(), &ClientDataSet::stateChanged, this, [this](ClientDataSet::State s) {
        if (s == ClientDataSet::Browse)
            showRace();
    });

    // Inside an MDI area, activation is learnt from the area; a window without one gets it in
    // event().
    if (mdi)
        connect(mdi, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow *sub) {
            // Qt sends a null pointer when no subwindow is active any longer, and the signal comes
            // for every window in the area, so both must be ruled out.
            if (sub && sub->widget() == this)
                FormActivate();
        });

    // The class codes are in the list before the position is restored: a window
    // restored maximised is activated at once and shows its race then.
    try {
        // If the codes cannot be read the window still opens with an empty list, and a code can be
        // typed in the editable box.
        ComboDivision->addItems(m_editor->divisionCodes());
    } catch (const DbError &e) {
        report(e.text());
    }
    // Until the user's own layout says otherwise every column is as wide as its title.
    DBGrid2->resizeColumnsToContents();
    // Comes after the sizing above so that stored widths win over title widths. It also sets
    // m_ownLayout, which decides whether fitStarterGrid may widen columns of the right grid.
    loadColumnLayout();
    laddaformpos(this, 30, 30, 975, 500, windowTitle());
}

TfrmTavling::~TfrmTavling() = default;

// Creates the fields, lays them out in a grid and connects them to the editor. The labels and
// fields have no parent until the layout is added to the panel, which then takes them over.
void TfrmTavling::buildFields()
{
    EditDatum = lineEdit("EditDatum");
    EditBana = lineEdit("EditBana");
    // The day's date and track belong to its races as well; they are not changed here.
    EditDatum->setReadOnly(true);
    EditBana->setReadOnly(true);
    ComboTyp = listCombo("ComboTyp", {QString(), "V75", "V86", "V64", "V65", "V5", "V4"});
    // lineEdit() is null for a box that is not editable; listCombo has made each of these
    // editable, so the calls here hold.
    ComboTyp->lineEdit()->setMaxLength(4);
    EditLopp = lineEdit("EditLopp");
    ComboStartsatt = listCombo("ComboStartsatt", {"A", "V"});
    ComboDistans = listCombo("ComboDistans", {"K", "M", "L", "S"});
    ComboDivision = listCombo("ComboDivision", {});
    ComboBanforh = listCombo("ComboBanforh", {QString(), "N", "V", "T"});
    ComboStartsatt->lineEdit()->setMaxLength(1);
    ComboDistans->lineEdit()->setMaxLength(1);
    ComboDivision->lineEdit()->setMaxLength(1);
    ComboBanforh->lineEdit()->setMaxLength(5);
    EditV5 = lineEdit("EditV5");
    EditV75 = lineEdit("EditV75");
    EditV86 = lineEdit("EditV86");
    EditForstapris = lineEdit("EditForstapris");
    EditStarttid = lineEdit("EditStarttid", 5);
    // Only whole numbers from 0 to 32767 can be typed: a letter or 40000 is refused and gives no
    // textEdited. An emptied field does pass, so the editor can receive an empty text for these.
    for (QLineEdit *e : {EditLopp, EditV5, EditV75, EditV86})
        e->setValidator(new QIntValidator(0, 32767, e));
    EditDD1 = lineEdit("EditDD1");
    EditDD2 = lineEdit("EditDD2");
    EditLD1 = lineEdit("EditLD1");
    EditLD2 = lineEdit("EditLD2");
    LabelV5 = new QLabel(QStringLiteral("V5"));
    LabelV5->setObjectName(QStringLiteral("LabelV5"));

    auto *grid = new QGridLayout;
    grid->setContentsMargins(4, 2, 4, 2);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(0);
    // Two rows of fields, so that the window fits a screen of 800 pixels.
    int col = 0;
    int rad = 0;
    // Each call takes one column and two rows, the label above its field, and the seventh column
    // wraps to the next pair of rows. The thirteen fields thus fill row 0 with seven and row 2
    // with six, which leaves col at 6 and rad at 2.
    auto field = [&](QLabel *label, QWidget *w, int width) {
        label->setBuddy(w);
        w->setFixedWidth(width);
        grid->addWidget(label, rad, col);
        grid->addWidget(w, rad + 1, col);
        if (++col == 7) {
            col = 0;
            rad += 2;
        }
    };
    auto caption = [](const char *text) { return new QLabel(QString::fromUtf8(text)); };
    field(caption("Datum"), EditDatum, 80);
    field(caption("Bana"), EditBana, 100);
    field(caption("Typ"), ComboTyp, 60);
    field(caption("Lopp"), EditLopp, 36);
    field(caption("Startsätt"), ComboStartsatt, 50);
    field(caption("Distans"), ComboDistans, 50);
    field(caption("Division"), ComboDivision, 50);
    field(caption("Banförh"), ComboBanforh, 56);
    field(LabelV5, EditV5, 36);
    field(caption("V75"), EditV75, 36);
    field(caption("V86"), EditV86, 36);
    field(caption("1:a pris"), EditForstapris, 70);
    field(caption("Starttid"), EditStarttid, 50);

    auto *dubbel = new QGroupBox(QStringLiteral("Lopp nr för"));
    dubbel->setObjectName(QStringLiteral("GroupBoxDubbel"));
    auto *dl = new QGridLayout(dubbel);
    dl->setContentsMargins(4, 0, 4, 2);
    dl->setVerticalSpacing(0);
    int dc = 0;
    for (auto [text, edit] : {std::pair{"DD-1", EditDD1}, {"DD-2", EditDD2}, {"LD-1", EditLD1}, {"LD-2", EditLD2}}) {
        auto *l = caption(text);
        l->setBuddy(edit);
        edit->setFixedWidth(36);
        dl->addWidget(l, 0, dc);
        dl->addWidget(edit, 1, dc);
        ++dc;
    }
    // The box takes what the fields left of the row: with col at 6 it spans 7 - 6 = 1 column and
    // two rows. Adding or removing a field above moves and resizes it.
    grid->addWidget(dubbel, rad, col, 2, 7 - col);
    // Column 7 holds nothing and takes all spare width, which keeps the fields together at the
    // left.
    grid->setColumnStretch(7, 1);
    panel2Layout()->addLayout(grid);

    // Only what the user types counts as an edit; the window's own filling does not.
    auto onEdit = [this](QLineEdit *e, const char *fieldName) {
        connect(e, &QLineEdit::textEdited, this,
                [this, fieldName](const QString &t) { raceEdited(QString::fromLatin1(fieldName), t); });
    };
    // A box needs two connections, since typing is reported by its line edit and a choice from the
    // list by textActivated. Neither is sent when setComboText changes the box from code.
    auto onCombo = [this](QComboBox *c, const char *fieldName) {
        // The name is copied into both lambdas, because they run long after this function has
        // returned.
        const QString f = QString::fromLatin1(fieldName);
        connect(c->lineEdit(), &QLineEdit::textEdited, this, [this, f](const QString &t) { raceEdited(f, t); });
        connect(c, &QComboBox::textActivated, this, [this, f](const QString &t) { raceEdited(f, t); });
    };
    onEdit(EditLopp, "lopp");
    onEdit(EditV5, "v5");
    onEdit(EditV75, "v75");
    onEdit(EditV86, "v86");
    onEdit(EditForstapris, "forstapris");
    onEdit(EditStarttid, "starttid");
    onCombo(ComboStartsatt, "startsatt");
    onCombo(ComboDistans, "distans");
    onCombo(ComboDivision, "division");
    onCombo(ComboBanforh, "banforh");

    // Typ goes to a setter of its own and not through raceEdited, as do the double legs below;
    // showDay reads them back.
    auto typ = [this](const QString &t) { m_editor->setTypText(t); };
    connect(ComboTyp->lineEdit(), &QLineEdit::textEdited, this, typ);
    connect(ComboTyp, &QComboBox::textActivated, this, typ);
    // The array lives only during this call; each lambda therefore captures the value of which,
    // not a reference to it.
    const std::pair<QLineEdit *, StartListEditor::DoubleEdit> doubles[] = {
        {EditDD1, StartListEditor::DD1}, {EditDD2, StartListEditor::DD2},
        {EditLD1, StartListEditor::LD1}, {EditLD2, StartListEditor::LD2}};
    for (const auto &[edit, which] : doubles)
        connect(edit, &QLineEdit::textEdited, this, [this, which](const QString &t) { m_editor->setDoubleText(which, t); });
}

// Sets up two models over one dataset: the left grid holds the name, post and handicap and the
// right grid the figures. Both show the same starters row for row, so the colour delegates can ask
// the editor by row number in either grid.
void TfrmTavling::buildGrids()
{
    ClientDataSet *ds = m_editor->dsprogobj();
    m_leftModel = new DataSetModel(ds, this);
    m_leftModel->setColumns({QStringLiteral("horse"), QStringLiteral("spar"), QStringLiteral("va43")});
    m_leftModel->setDisplayLabel(QStringLiteral("horse"), QStringLiteral("Häst"));
    m_leftModel->setDisplayLabel(QStringLiteral("spar"), QStringLiteral("Spår"));
    m_leftModel->setDisplayLabel(QStringLiteral("va43"), QStringLiteral("m"));

    // The order here is the logical column order of the right grid. loadColumnLayout and
    // saveColumnLayout turn a field name into a column by its index in this list, so it must be
    // the very list given to setColumns. Nine named fields come first, so va1 has index 9 and va91
    // index 99, and the last four bring the total to 104 columns.
    m_rightFields = {"atgkod", "rank", "pvalue", "plac", "tid", "tidsrank", "ranktid", "stid", "diff"};
    for (int n = 1; n <= 91; ++n)
        m_rightFields << QStringLiteral("va%1").arg(n);
    m_rightFields << QStringLiteral("verklspar") << QStringLiteral("kusk") << QStringLiteral("tvlid") << QStringLiteral("horseid");
    m_rightModel = new DataSetModel(ds, this);
    m_rightModel->setColumns(m_rightFields);
    const QList<std::pair<const char *, const char *>> titles = {
        {"atgkod", "Atgkod"}, {"rank", "Rank"}, {"pvalue", "Ranktal"}, {"plac", "Plac"}, {"tid", "Tid"},
        {"tidsrank", "Tidranktal"}, {"ranktid", "Tidsrank"}, {"stid", "Stid"}, {"diff", "Diff"}};
    for (const auto &[f, t] : titles)
        m_rightModel->setDisplayLabel(QString::fromLatin1(f), QString::fromUtf8(t));
    // These are the general titles. A stored layout may replace them, and showVariableTitles sets
    // those of va59 and va60 again for the race.
    for (int n = 1; n <= 91; ++n)
        m_rightModel->setDisplayLabel(QStringLiteral("va%1").arg(n), StartListEditor::variableTitle(n));

    DBGrid1 = new DBGrid;
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setDataSetModel(m_leftModel);
    DBGrid2 = new DBGrid;
    DBGrid2->setObjectName(QStringLiteral("DBGrid2"));
    DBGrid2->setDataSetModel(m_rightModel);
    DBGrid1->setItemDelegate(new RowColourDelegate(*m_editor, DBGrid1));
    DBGrid2->setItemDelegate(new RowColourDelegate(*m_editor, DBGrid2));
    DBGrid1->horizontalHeader()->setSectionsMovable(true);
    DBGrid2->horizontalHeader()->setSectionsMovable(true);
    // The row numbers run past 9: the row header takes the width its numbers need.
    for (DBGrid *g : {DBGrid1, DBGrid2}) {
        g->verticalHeader()->setMinimumWidth(0);
        g->verticalHeader()->setMaximumWidth(QWIDGETSIZE_MAX);
    }
    // A failed write from a cell arrives as a signal and is shown like other errors.
    for (DataSetModel *m : {m_leftModel, m_rightModel})
        connect(m, &DataSetModel::writeFailed, this, &TfrmTavling::report);
    // The horse card of the start, looked at for this race.
    enterSomDubbelklick(DBGrid1);
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, [this] {
        ClientDataSet *p = m_editor->dsprogobj();
        ClientDataSet *t = m_editor->dsTvl();
        // The clicked index is not used: the card opens for the dataset's current row, which does
        // not exist in a closed or empty dataset.
        if (!p->isOpen() || p->isEmpty())
            return;
        WindowOpeners::Hastkort v;
        v.horseid = p->asInteger(QStringLiteral("horseid"));
        // datum is today's date, while aktdatum is the date of the shown race day; the two differ
        // whenever an older or coming day is open.
        v.datum = Clock::instance().today().toString(Qt::ISODate);
        v.bana = m_editor->bana();
        v.aktdatum = m_editor->datum();
        // Without a race the start method and distance stay empty and the card opens all the same.
        if (t->isOpen() && !t->isEmpty()) {
            v.aktstarts = t->asString(QStringLiteral("startsatt"));
            v.aktdist = t->asString(QStringLiteral("distans"));
        }
        v.aktspar = p->asString(QStringLiteral("verklspar"));
        v.akttill = p->asString(QStringLiteral("va43"));
        WindowOpeners::hastkort(v);
    });

    auto *split = new QSplitter(Qt::Horizontal);
    split->setObjectName(QStringLiteral("Splitter1"));
    split->addWidget(DBGrid1);
    split->addWidget(DBGrid2);
    // When the window is resized the left grid keeps its width and the right one takes the
    // difference.
    split->setStretchFactor(0, 0);
    split->setStretchFactor(1, 1);
    split->setSizes({230, 700});
    m_splitter = split;
    panel2Layout()->addWidget(split, 1);
}

// The left grid's columns take the width of their longest text, and the grid
// as much of the window as they need, so a long name and the handicap show whole.
void TfrmTavling::fitStarterGrid()
{
    DBGrid1->resizeColumnsToContents();
    // The scroll bar is counted even when it is not shown, so that its appearance does not cover
    // part of the last column. The frame counts twice, once for each side.
    int need = 2 * DBGrid1->frameWidth() + DBGrid1->verticalHeader()->sizeHint().width()
        + DBGrid1->verticalScrollBar()->sizeHint().width();
    for (int c = 0; c < DBGrid1->horizontalHeader()->count(); ++c)
        if (!DBGrid1->isColumnHidden(c))
            need += DBGrid1->columnWidth(c);
    QList<int> sizes = m_splitter->sizes();
    // The left grid is only ever made wider here. With sizes 230 and 700 and a need of 300, the
    // total of 930 is split into 300 and 630; a need beyond the total gives the right side 0
    // instead of a negative size.
    if (sizes.size() == 2 && sizes.at(0) < need) {
        const int total = sizes.at(0) + sizes.at(1);
        sizes = {need, std::max(0, total - need)};
        m_splitter->setSizes(sizes);
    }
    // Without a layout of the user's own, a figure or driver code wider than its
    // title widens its column; nothing is ever narrowed under the user.
    if (!m_ownLayout) {
        QHeaderView *h = DBGrid2->horizontalHeader();
        for (int c = 0; c < h->count(); ++c) {
            if (DBGrid2->isColumnHidden(c))
                continue;
            // resizeColumnToContents can also shrink a column, so the earlier width is kept and
            // put back: a column of 80 whose content needs 60 ends at 80 again.
            const int before = h->sectionSize(c);
            DBGrid2->resizeColumnToContents(c);
            if (h->sectionSize(c) < before)
                h->resizeSection(c, before);
        }
    }
}

// The layout is kept in the home path given to the constructor, and the same name serves both
// reading and writing.
QString TfrmTavling::gridColumnFile() const
{
    return QDir(m_homepath).filePath(QStringLiteral("startl.txt"));
}

// ---------------- showing the editor's state ----------------

void TfrmTavling::showDay()
{
    // Date and track are blanked while the day's dataset is closed; the other fields show what the
    // editor answers in either case.
    const bool open = m_editor->dsTvldag()->isOpen();
    setEditText(EditDatum, open ? m_editor->datum() : QString());
    setEditText(EditBana, open ? m_editor->bannamn() : QString());
    setComboText(ComboTyp, m_editor->typText());
    setEditText(EditDD1, m_editor->doubleText(StartListEditor::DD1));
    setEditText(EditDD2, m_editor->doubleText(StartListEditor::DD2));
    setEditText(EditLD1, m_editor->doubleText(StartListEditor::LD1));
    setEditText(EditLD2, m_editor->doubleText(StartListEditor::LD2));
    LabelV5->setText(m_editor->v5Caption());
}

// Runs on several signals, sometimes twice for one change. That is harmless, since the helpers
// write only what differs and nothing here is sent back to the editor as an edit.
void TfrmTavling::showRace()
{
    setEditText(EditLopp, m_editor->raceText(QStringLiteral("lopp")));
    setComboText(ComboStartsatt, m_editor->raceText(QStringLiteral("startsatt")));
    setComboText(ComboDistans, m_editor->raceText(QStringLiteral("distans")));
    setComboText(ComboDivision, m_editor->raceText(QStringLiteral("division")));
    setComboText(ComboBanforh, m_editor->raceText(QStringLiteral("banforh")));
    setEditText(EditV5, m_editor->raceText(QStringLiteral("v5")));
    setEditText(EditV75, m_editor->raceText(QStringLiteral("v75")));
    setEditText(EditV86, m_editor->raceText(QStringLiteral("v86")));
    setEditText(EditForstapris, m_editor->raceText(QStringLiteral("forstapris")));
    setEditText(EditStarttid, m_editor->raceText(QStringLiteral("starttid")));
}

// Panel 3 is shared: during an update ToolBtnBlixtClick writes its progress text here, and the
// next scratchedChanged replaces it.
void TfrmTavling::showScratched()
{
    StatusBar1->setText(3, m_editor->struknaText());
}

void TfrmTavling::showVariableTitles()
{
    const QStringList &t = m_editor->userVariableTitles();
    // The first title belongs to va59 and the second to va60. With any other number of titles the
    // headers keep what they had.
    if (t.size() == 2) {
        m_rightModel->setDisplayLabel(QStringLiteral("va59"), t.at(0));
        m_rightModel->setDisplayLabel(QStringLiteral("va60"), t.at(1));
    }
}

// The buttons that act on the shown day. "Töm" is among them for "Töm" itself;
// without a day it is on again, as are "Sök ", "PoängSnitt" and "Hjälp".
void TfrmTavling::setDayButtons(bool on)
{
    ToolBtnEmpty->setEnabled(on);
    ToolBtndelete->setEnabled(on);
    for (QToolButton *b : {ToolBtnBlixt, ToolBtnHelp, ToolBtnPrint, ToolBtnNotering, ToolBtnAtg, ToolBtnKusk, ToolBtnbill,
                           ToolBtnMoney})
        b->setEnabled(on);
}

void TfrmTavling::report(const QString &text)
{
    ErrorBox::show(this, text);
}

void TfrmTavling::raceEdited(const QString &field, const QString &text)
{
    // This runs in a slot called from Qt's event loop, and an exception must not pass through it;
    // it ends here as a message.
    try {
        m_editor->setRaceField(field, text);
    } catch (const std::exception &e) {
        report(QString::fromUtf8(e.what()));
    }
}

// ---------------- handlers ----------------

bool TfrmTavling::event(QEvent *e)
{
    // As a window of its own (no MDI frame) it is activated like any window.
    if (e->type() == QEvent::WindowActivate && isWindow())
        FormActivate();
    // The base class gets the event in every case, so its own handling of activation is kept.
    return TfrmMall2::event(e);
}

// Lets the editor load or refresh what it shows each time the window comes to the front, and then
// gives the left grid the focus, also after an error.
void TfrmTavling::FormActivate()
{
    // Loading or an error box can lead to another activation before this one has finished; the
    // flag makes the inner call return at once.
    if (m_activating)
        return;
    m_activating = true;
    try {
        m_editor->activate();
        // Buttons are only switched on here. Switching them off is left to the empty and search
        // buttons.
        if (m_editor->dayShown())
            setDayButtons(true);
    } catch (const DbError &e) {
        report(e.text());
    } catch (const std::exception &e) {
        report(QString::fromUtf8(e.what()));
    }
    DBGrid1->setFocus();
    m_activating = false;
}

void TfrmTavling::ToolBtnEmptyClick()
{
    // The buttons go off before the editor is emptied, this one included, so they cannot start
    // work on a day that is being cleared.
    setDayButtons(false);
    m_editor->emptyDoubles();
}

void TfrmTavling::ToolBtnSearchClick()
{
    // The day is closed before the dialog opens, so cancelling the dialog does not bring it back.
    m_editor->closeDay();
    std::unique_ptr<Tdlgtvldagar> own;
    Tdlgtvldagar *dlg = dlgtvldagar;
    // A dialog set from outside in dlgtvldagar is used as it is and not freed here. Otherwise own
    // holds a new one, which is freed on each way out of this method.
    if (!dlg) {
        own = std::make_unique<Tdlgtvldagar>(this);
        dlg = own.get();
    }
    if (dlg->dataSet() != m_dm.dstvldag)
        dlg->setDataSet(m_dm.dstvldag);
    // Accepting is not enough: the choice is the current row of dstvldag, so that dataset must
    // also be open and hold a row.
    if (dlg->exec() != QDialog::Accepted || !m_dm.dstvldag->isOpen() || m_dm.dstvldag->isEmpty()) {
        // No day shown: the day's buttons are off, "Töm" and "Sök " act.
        setDayButtons(false);
        ToolBtnEmpty->setEnabled(true);
        return;
    }
    const int dagid = m_dm.dstvldag->asInteger(QStringLiteral("id"));
    QApplication::setOverrideCursor(Qt::WaitCursor);
    bool found = false;
    try {
        found = m_editor->openChosenDay(dagid);
    } catch (const DbError &e) {
        // Override cursors are stacked, so each way out must restore exactly once. It is done
        // before the report, so that the message box does not open under a wait cursor.
        QApplication::restoreOverrideCursor();
        report(e.text());
        return;
    } catch (const std::exception &e) {
        QApplication::restoreOverrideCursor();
        report(QString::fromUtf8(e.what()));
        return;
    }
    QApplication::restoreOverrideCursor();
    StatusBar1->clearMessage();
    setDayButtons(found);
}


// Gives the current row of the starters, or -1 when no day is shown or the dataset is closed or
// empty. Handlers that read fields of the current start ask this first.
int TfrmTavling::aktuellStart() const
{
    const ClientDataSet *ds = m_editor->dsprogobj();
    return m_editor->dayShown() && ds->isOpen() && !ds->isEmpty() ? ds->currentRow() : -1;
}

// Gives the chart that DBGrid2DblClick opened last.
TFrmTeeChart *TfrmTavling::kolumndiagram() const
{
    return m_kolumndiagram;
}

// Runs inbmoten for the shown race and reads its starters again afterwards. Without a day or a
// race it does nothing.
void TfrmTavling::ToolBtnHelpClick()
{
    const int tvlid = m_editor->currentRace();
    if (!m_editor->dayShown() || tvlid <= 0)
        return;
    // A QProgressBar with the range 0 to 0 shows an endless busy bar, so an empty starter list
    // still gets a maximum of 1.
    ProgressBar1->setRange(0, std::max(1, m_editor->dsprogobj()->recordCount()));
    ProgressBar1->setValue(0);
    ProgressBar1->setVisible(true);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        // If this throws, the reload below is skipped and the grids keep the rows they have.
        inbmoten(m_dm, tvlid, m_editor->datum(), false);
        m_editor->reloadStarters();
    } catch (const DbError &e) {
        QApplication::restoreOverrideCursor();
        ProgressBar1->setVisible(false);
        report(e.text());
        return;
    } catch (const std::exception &e) {
        QApplication::restoreOverrideCursor();
        ProgressBar1->setVisible(false);
        report(QString::fromUtf8(e.what()));
        return;
    }
    QApplication::restoreOverrideCursor();
    ProgressBar1->setVisible(false);
}

void TfrmTavling::ToolBtnPrintClick()
{
    const int tvlid = m_editor->currentRace();
    if (!m_editor->dayShown() || tvlid <= 0)
        return;
    try {
        // Done before the wait cursor is set, so a failure here can return without restoring it.
        // Nothing is computed or previewed then.
        Inbmotesutskrift::tomMoten(m_dm);
    } catch (const DbError &e) {
        report(e.text());
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    Tqrinbmoten qr(m_dm);
    try {
        inbmoten(m_dm, tvlid, m_editor->datum(), true);
        m_editor->reloadStarters();
        // The report is opened last, once inbmoten has run and the starters are read again, so a
        // failure in any of the three steps means no preview.
        qr.oppna();
    } catch (const DbError &e) {
        QApplication::restoreOverrideCursor();
        report(e.text());
        return;
    } catch (const std::exception &e) {
        QApplication::restoreOverrideCursor();
        report(QString::fromUtf8(e.what()));
        return;
    }
    QApplication::restoreOverrideCursor();
    // toInt gives 0 for an empty or non-numeric field, so a race without a V5 or V75 leg passes 0
    // for it.
    const QString r = Inbmotesutskrift::rubrik(m_editor->typ(), m_editor->raceText(QStringLiteral("lopp")).toInt(),
                                               m_editor->raceText(QStringLiteral("v5")).toInt(),
                                               m_editor->raceText(QStringLiteral("v75")).toInt());
    // When rubrik finds no heading, the race number alone is used, as in "Lopp 5".
    qr.QRLabel1 = r.isEmpty() ? QStringLiteral("Lopp ") + m_editor->raceText(QStringLiteral("lopp")) : r;
    qr.QRLabel2 = EditDatum->text();
    qr.QRLabel3 = EditBana->text();
    visaInbmoten(qr);
}

void TfrmTavling::ToolBtnNoteringClick()
{
    // The horse is taken from the current row, so a start must exist; the row also supplies the
    // name for the window.
    if (aktuellStart() < 0)
        return;
    const ClientDataSet *ds = m_editor->dsprogobj();
    WindowOpeners::Notering n;
    n.horseid = ds->asInteger(QStringLiteral("horseid"));
    n.tvlid = m_editor->currentRace();
    n.namn = ds->asString(QStringLiteral("horse"));
    WindowOpeners::notering(n);
}

void TfrmTavling::ToolBtnAtgClick()
{
    // The date becomes a part of the path below, and an empty one would leave that segment out.
    if (EditDatum->text().trimmed().isEmpty()) {
        report(QStringLiteral("Datum måste anges"));
        EditDatum->setFocus();
        return;
    }
    const QUrl bas(Webbplats::installning(QStringLiteral("AtgSpelAdress"), QStringLiteral("https://www.atg.se")));
    // The base address comes from a setting, so it is checked before anything is built on it, and
    // the refused text is shown to the user.
    if (!RankingSideData::webbadress(bas)) {
        report(QStringLiteral("Adressen till spelsidan är inte en webbadress: ") + bas.toString());
        return;
    }
    const QString datum = EditDatum->text().trimmed();
    QUrl u = bas;
    // Each part of the path is its own segment: a date or track name cannot reach outside it.
    QString vag = u.path();
    // Exactly one slash must stand between the base path and "spel/". A base without a path gets
    // "/", one ending in "/x" becomes "/x/", and one that already ends in a slash is left alone.
    if (!vag.endsWith(QLatin1Char('/')))
        vag += QLatin1Char('/');
    vag += QStringLiteral("spel/") + QString::fromUtf8(QUrl::toPercentEncoding(datum)) + QLatin1Char('/')
           + QString::fromUtf8(QUrl::toPercentEncoding(gemener(EditBana->text().trimmed())));
    // The text is already percent-encoded, and StrictMode reads it so. The default mode of setPath
    // would take each % as a plain character and encode it a second time.
    u.setPath(vag, QUrl::StrictMode);
    WindowOpeners::Oddssida o;
    o.url = u.toString();
    o.filename = QStringLiteral("Odds_") + kortdatum(datum) + QLatin1Char('_') + EditBana->text().trimmed() + QLatin1Char('_')
                 + EditLopp->text().trimmed() + QStringLiteral(".html");
    o.typ = ComboTyp->currentText();
    o.datum = datum;
    o.bana = m_editor->bana();
    o.lopp = EditLopp->text().trimmed();
    WindowOpeners::oddssida(o);
}

void TfrmTavling::ToolBtnKuskClick()
{
    if (aktuellStart() < 0)
        return;
    QString licens;
    try {
        // The row holds the driver's own number; the licence needed for the link is looked up from
        // it in the database.
        licens = m_dm.getkusklicens(m_editor->dsprogobj()->asInteger(QStringLiteral("kusk"))).trimmed();
    } catch (const DbError &e) {
        report(e.text());
        return;
    }
    // Both an empty licence and "0" count as missing, since neither can identify a driver in a
    // link.
    if (licens.isEmpty() || licens == QLatin1String("0")) {
        report(QStringLiteral("ATG-kod saknas"));
        return;
    }
    const QUrl bas(Webbplats::installning(QStringLiteral("AtgAdress"), QStringLiteral("https://www.travsport.se/")));
    const QUrl u = RankingSideData::kusklank(bas, licens);
    // An empty link is how kusklank says that the base address cannot be used.
    if (u.isEmpty()) {
        report(QStringLiteral("Adressen till kusksidan är inte en webbadress: ") + bas.toString());
        return;
    }
    oppnaSida(u);
}

void TfrmTavling::ToolBtnbillClick()
{
    if (!m_editor->dayShown())
        return;
    Tdlgv75v5 d(this);
    // The choices come first, so cancelling leaves the database untouched. The dialog object lives
    // on to the end of the method, and its answers are read from it further down.
    if (!visaRankval(d))
        return;
    TQRBill qr;
    try {
        // The trainer update concerns the current race only and is skipped without one, while the
        // list below is asked for by day, track and type. It comes first, so that the list is read
        // after the update.
        if (m_editor->currentRace() > 0)
            Inbmotesutskrift::uppdateraTranare(m_dm, m_editor->currentRace());
        qr.satt(Inbmotesutskrift::ranklista(m_dm, m_editor->datum(), m_editor->bana(), m_editor->typ(), d.baraAvd(),
                                            d.sortering()));
    } catch (const DbError &e) {
        report(e.text());
        return;
    }
    qr.QRLabel1 = EditDatum->text() + QStringLiteral("  ") + EditBana->text() + QStringLiteral("  ") + ComboTyp->currentText();
    qr.QRLabel2 = QStringLiteral("Sortering ") + Inbmotesutskrift::sorteringstext(d.sortering());
    visaRanklista(qr);
}

void TfrmTavling::ToolBtnMoneyClick()
{
    // Without a day or race the dialog still opens, with an empty list; only a failed read keeps
    // it from opening.
    TdlgPrispengar d(this);
    if (m_editor->dayShown() && m_editor->currentRace() > 0) {
        try {
            // The tree given as parent owns each item, so nothing has to be freed here.
            for (const RankingSideData::Pris &p : RankingSideData::prislista(m_dm, m_editor->currentRace(), ComboTyp->currentText()))
                new QTreeWidgetItem(d.ListView1, {QString::number(p.placering), QString::number(p.pris)});
        } catch (const DbError &e) {
            report(e.text());
            return;
        }
    }
    visaPrispengar(d);
}

void TfrmTavling::ToolButton2Click()
{
    if (!m_editor->dayShown() || m_editor->currentRace() <= 0)
        return;
    QMdiArea *mdi = nullptr;
    // In an MDI area the parent is the subwindow around this one. Otherwise mdi stays null, and
    // the new window gets no area to join.
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
        mdi = sub->mdiArea();
    auto *w = new Tfrmpoengsnitt(mdi, m_dm);
    w->EditDatum->setText(EditDatum->text());
    w->EditBana->setText(EditBana->text());
    w->EditTyp->setText(ComboTyp->currentText());
    w->EditLopp->setText(EditLopp->text());
    const QString typ = ComboTyp->currentText();
    const QString ben = betLegColumn(typ);
    // The leg field follows the bet type: V75 and V86 have their own, and any other answer from
    // betLegColumn, also an empty one, takes the V5 field.
    w->EditAvd->setText(ben == u"v75" ? EditV75->text() : ben == u"v86" ? EditV86->text() : EditV5->text());
    w->tvlid = m_editor->currentRace();
    // "Beräkna" runs this window's update on the race it shows, while it is open.
    QPointer<TfrmTavling> jag(this);
    // The update opens message boxes, during which this window can be closed and freed, so jag is
    // tested again afterwards. The result tells the caller whether the window still exists.
    w->berakna = [jag] {
        if (jag)
            jag->ToolBtnBlixtClick();
        return !jag.isNull();
    };
    try {
        // initiera is called when the fields and tvlid are in place. If it fails, the message is
        // shown over the new window, which then opens anyway.
        w->initiera();
    } catch (const DbError &e) {
        ErrorBox::show(w, e.text());
    }
    if (auto *sub = qobject_cast<QMdiSubWindow *>(w->parentWidget()))
        sub->show();
    w->show();
}

void TfrmTavling::DBGrid2DblClick(const QModelIndex &index)
{
    if (aktuellStart() < 0 || !index.isValid())
        return;
    // Columns of the view and fields of the dataset are numbered differently, so the column is
    // translated first; a negative answer means there is no field behind it.
    const int f = m_rightModel->fieldOfColumn(index.column());
    if (f < 0)
        return;
    ClientDataSet *ds = m_editor->dsprogobj();
    const QString falt = ds->field(f).name;
    // The driver code has no figure to chart, so its column opens the driver card with the
    // statistics held in va15 to va20 of the current start.
    if (falt == QLatin1String("atgkod")) {
        WindowOpeners::Kuskkort k;
        k.kusknr = ds->asInteger(QStringLiteral("kusk"));
        k.proc = ds->asInteger(QStringLiteral("va17"));
        k.segrar = ds->asInteger(QStringLiteral("va18"));
        k.v75proc = ds->asInteger(QStringLiteral("va19"));
        k.v75segrar = ds->asInteger(QStringLiteral("va20"));
        k.banproc = ds->asInteger(QStringLiteral("va15"));
        k.bansegrar = ds->asInteger(QStringLiteral("va16"));
        k.bana = EditBana->text();
        WindowOpeners::kuskkort(k);
        return;
    }
    // A chart of the column: one bar per start, in start-number order.
    const QString titel = m_rightModel->headerData(index.column(), Qt::Horizontal).toString();
    // Rows are read by index, so the current start need not be moved. A value that is not a number
    // becomes 0 and gives a bar without height.
    QList<std::pair<int, double>> varden;
    for (int r = 0; r < ds->recordCount(); ++r)
        varden << std::pair{ds->value(r, QStringLiteral("spar")).toInt(), ds->value(r, falt).toDouble()};
    // Sorting is done on the number, before it is turned into text: as text, "10" would come ahead
    // of "2".
    std::sort(varden.begin(), varden.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    std::vector<std::pair<QString, double>> staplar;
    for (const auto &[spar, x] : varden)
        staplar.emplace_back(QString::number(spar), x);
    QMdiArea *mdi = nullptr;
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
        mdi = sub->mdiArea();
    m_kolumndiagram = TFrmTeeChart::oppna(mdi,
                                          EditDatum->text() + QLatin1Char(' ') + EditBana->text() + QStringLiteral(" lopp ")
                                              + EditLopp->text() + QLatin1Char(' ') + titel,
                                          staplar);
}

void TfrmTavling::ToolButton1Click()
{
    Webbplats::oppna(Webbplats::hjalpsida(QStringLiteral("startlista.htm")));
}

void TfrmTavling::ToolBtnSaveClick()
{
    // The first attempt refuses to write over what others have changed. Only a Yes goes round the
    // loop, with Overwrite; success and every other failure reach the return at the end, so there
    // are at most two attempts.
    auto others = StartListEditor::OthersChanges::Refuse;
    for (;;) {
        try {
            m_editor->save(others);
        } catch (const StartersChangedMeanwhile &e) {
            // Asked once: the answer Yes writes the user's values over them.
            if (others == StartListEditor::OthersChanges::Refuse
                && QMessageBox::question(this, QStringLiteral("Bekräfta"), e.question(), QMessageBox::Yes | QMessageBox::No,
                                         QMessageBox::No)
                       == QMessageBox::Yes) {
                others = StartListEditor::OthersChanges::Overwrite;
                continue;
            }
            // Reached after a No, or when the second attempt also meets changes. The user's values
            // are then given up: all edits if the race or day was changed, otherwise only those of
            // the starters.
            try {
                if (e.raceOrDay())
                    m_editor->dropEdits();
                else
                    m_editor->dropStarterEdits();
            } catch (const DbError &x) {
                report(x.text());
            }
        } catch (const DbError &e) {
            report(e.text());
        } catch (const std::exception &e) {
            report(QString::fromUtf8(e.what()));
        }
        return;
    }
}

void TfrmTavling::ToolBtnBlixtClick()
{
    // A second start while a run is going on is ignored. The method is also called by the berakna
    // function given out in ToolButton2Click, not only by the button.
    if (m_running)
        return;
    if (!m_editor->dayShown() || m_editor->currentRace() <= 0) {
        report(QStringLiteral("Ingen tävling har valts"));
        EditDatum->setFocus();
        return;
    }
    // The run ends by loading the race's starters again: what is not saved
    // would go with it. It is saved first, or the run is not started.
    if (m_editor->isChanged()) {
        if (QMessageBox::question(this, QStringLiteral("Bekräfta"), QStringLiteral("Ändringar har ej sparats. Vill du spara först?"),
                                  QMessageBox::Yes | QMessageBox::Cancel, QMessageBox::Yes)
            != QMessageBox::Yes)
            return;
        // Saving reports its own errors and returns nothing, so isChanged is asked again: if edits
        // remain, the save did not go through and the run is not started.
        ToolBtnSaveClick();
        if (m_editor->isChanged())
            return;
    }
    m_running = true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The grids are not repainted while their rows are being changed, which spares time and
    // flicker; both are switched on again below on success and on failure.
    DBGrid1->setUpdatesEnabled(false);
    DBGrid2->setUpdatesEnabled(false);
    ProgressBar1->setValue(0);
    ProgressBar1->setVisible(true);
    QString fel;
    {
        // The inner block ends the life of the bar and then of the guard before the grids are
        // switched on and the error is shown. Moving them out would keep the guard in force while
        // the message box waits for an answer.
        RunInputGuard guard;
        BarProgress bar(ProgressBar1, guard);
        try {
            // The race was stored; rows of it the database refused hold what they held before.
            fel = avvisadeText(uppdateravariabler(*m_editor, bar, [this](const QString &text) { StatusBar1->setText(3, text); }));
        } catch (const DbError &e) {
            // The text is only kept for now; the box must wait until the cursor, the grids and
            // m_running are back in order.
            fel = e.text();
        } catch (const std::exception &e) {
            fel = QString::fromUtf8(e.what());
        }
    }
    DBGrid1->setUpdatesEnabled(true);
    DBGrid2->setUpdatesEnabled(true);
    ProgressBar1->setVisible(false);
    // The button is set from the editor's own state, so that it agrees with it whatever happened
    // during the run.
    ToolBtnSave->setEnabled(m_editor->isChanged());
    QApplication::restoreOverrideCursor();
    m_running = false;
    if (!fel.isEmpty())
        report(fel);
}

void TfrmTavling::ToolBtndeleteClick()
{
    // Asks with the horse's name before the current start is removed; a closed or empty list has
    // no start to ask about.
    ClientDataSet *ds = m_editor->dsprogobj();
    if (!ds->isOpen() || ds->isEmpty())
        return;
    Tdlgprogdelete dlg(this);
    dlg.Edit1->setText(ds->asString(QStringLiteral("horse")));
    if (dlg.exec() != QDialog::Accepted)
        return;
    try {
        m_editor->removeStart();
    } catch (const DbError &e) {
        report(e.text());
    }
}

void TfrmTavling::closeEvent(QCloseEvent *e)
{
    // The layout is written first, so it is kept even when the answer below leaves the window
    // open.
    saveColumnLayout();
    TfrmMall2::closeEvent(e);
    if (ToolBtnSave->isEnabled()
        && QMessageBox::question(this, QStringLiteral("Bekräfta"),
                                 QStringLiteral("Ändringar har ej sparats. Vill du spara först?"),
                                 QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes)
               == QMessageBox::Yes) {
        // Yes does not save here: it stops the close, and the user then saves with the button. No
        // lets the window close without the edits.
        e->ignore();
        return;
    }
    e->accept();
}

// ---------------- column layout of the right-hand grid ----------------

void TfrmTavling::loadColumnLayout()
{
    // An empty result, as when no layout has been stored, leaves the columns as they are and
    // m_ownLayout false, so fitStarterGrid goes on widening them.
    const QList<GridColumn> columns = GridColumnFile::read(gridColumnFile());
    m_ownLayout = !columns.isEmpty();
    QHeaderView *h = DBGrid2->horizontalHeader();
    int place = 0;
    for (const GridColumn &c : columns) {
        const int logical = m_rightFields.indexOf(c.field);
        if (logical < 0)
            continue;
        // Columns are placed from left to right, so a move does not disturb those already placed.
        // If the file lists rank and then atgkod, rank moves from 1 to 0 and atgkod, pushed to 1,
        // stays there. place grows only for known fields, and fields that the file does not name
        // end up to the right.
        h->moveSection(h->visualIndex(logical), place++);
        // A width of 0 or less keeps the present width, since it would make the column vanish
        // although it counts as visible.
        if (c.width > 0)
            h->resizeSection(logical, c.width);
        h->setSectionHidden(logical, !c.visible);
        m_rightModel->setDisplayLabel(c.field, c.title);
    }
}

void TfrmTavling::saveColumnLayout()
{
    QHeaderView *h = DBGrid2->horizontalHeader();
    QList<GridColumn> columns;
    // Goes through the columns as they stand on screen, so the order of the lines in the file is
    // itself the stored order, which loadColumnLayout repeats.
    for (int v = 0; v < h->count(); ++v) {
        const int logical = h->logicalIndex(v);
        if (logical < 0 || logical >= m_rightFields.size())
            continue;
        GridColumn c;
        c.field = m_rightFields.at(logical);
        c.visible = !h->isSectionHidden(logical);
        // Qt gives the size of a hidden section as 0, so the default width is written for it and
        // the column has a usable width when it is shown again.
        c.width = c.visible ? h->sectionSize(logical) : h->defaultSectionSize();
        c.title = m_rightModel->headerData(logical, Qt::Horizontal).toString();
        columns << c;
    }
    // An empty answer means that the file was written; any other text is the error to show.
    const QString fel = GridColumnFile::write(gridColumnFile(), columns);
    if (!fel.isEmpty())
        ErrorBox::show(this, fel);
}
