/*
 * Shows six folder paths in edit fields and writes them back to the database together. The
 * constructor builds the widgets, joins the MDI area if there is one and ends with FormCreate,
 * which places the window and fills the fields. A folder button changes only its own field,
 * through valj, and nothing is stored until ToolBtnSparaClick hands all six texts to
 * Sokvagar::save.
 */
#include "TfrmPath.h"
#include "ErrorBox.h"
#include "Formpositioner.h"
#include "MdiBarn.h"
#include "PanelStatusBar.h"
#include "Sokvagar.h"
#include "Webbplats.h"

#include <QCloseEvent>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

TfrmPath::TfrmPath(QMdiArea *mdi, const Db &db, QWidget *parent)
    : QWidget(parent)
    , m_db(db)
{
    setObjectName(QStringLiteral("frmPath"));
    setWindowTitle(QStringLiteral("Sökvägar"));
    // Only the default: valj reads this member at each click, so a picker assigned after
    // construction takes effect at once.
    valjMapp = [](QWidget *p, const QString &start) {
        return QFileDialog::getExistingDirectory(p, QStringLiteral("Välj katalog"), start);
    };

    // The tool bar, fields and status bar are made without a parent. Adding them to the layouts
    // below makes this window their owner.
    auto *tb = new QToolBar;
    tb->setObjectName(QStringLiteral("ToolBar1"));
    tb->setIconSize(QSize(24, 24));
    ToolBtnSpara = new QToolButton;
    ToolBtnSpara->setObjectName(QStringLiteral("ToolBtnSpara"));
    ToolBtnSpara->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    ToolBtnSpara->setToolTip(QStringLiteral("Spara"));
    ToolBtnHelp = new QToolButton;
    ToolBtnHelp->setObjectName(QStringLiteral("ToolBtnHelp"));
    ToolBtnHelp->setIcon(style()->standardIcon(QStyle::SP_MessageBoxQuestion));
    ToolBtnHelp->setToolTip(QStringLiteral("Hjälp"));
    tb->addWidget(ToolBtnSpara);
    tb->addWidget(ToolBtnHelp);

    auto *grid = new QGridLayout;
    Edit1 = rad(grid, 0, QStringLiteral("Datafiler"), QStringLiteral("Edit1"));
    Edit2 = rad(grid, 1, QStringLiteral("Spel"), QStringLiteral("Edit2"));
    Edit3 = rad(grid, 2, QStringLiteral("Script"), QStringLiteral("Edit3"));
    Edit4 = rad(grid, 3, QStringLiteral("Html"), QStringLiteral("Edit4"));
    Edit5 = rad(grid, 4, QStringLiteral("Xml"), QStringLiteral("Edit5"));
    Edit6 = rad(grid, 5, QStringLiteral("Backup"), QStringLiteral("Edit6"));

    StatusBar1 = new PanelStatusBar({540});
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));

    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(tb);
    auto *mitt = new QVBoxLayout;
    mitt->setContentsMargins(8, 4, 8, 4);
    mitt->addLayout(grid);
    mitt->addStretch();
    lay->addLayout(mitt, 1);
    lay->addWidget(StatusBar1);

    connect(ToolBtnSpara, &QToolButton::clicked, this, &TfrmPath::ToolBtnSparaClick);
    connect(ToolBtnHelp, &QToolButton::clicked, this, &TfrmPath::ToolBtnHelpClick);

    // Must come before FormCreate, which places the window: by then it has to sit in its MDI
    // frame.
    if (mdi)
        laggTillMdi(mdi, this);
    FormCreate();
}

// Builds one row of label, field and button and returns the field. Rows count from 0 but names
// from 1, so row 0 holds Edit1 and Button1.
QLineEdit *TfrmPath::rad(QGridLayout *grid, int row, const QString &label, const QString &name)
{
    auto *edit = new QLineEdit;
    edit->setObjectName(name);
    auto *l = new QLabel(label);
    l->setBuddy(edit);
    auto *knapp = new QPushButton(QStringLiteral(". . ."));
    knapp->setObjectName(QStringLiteral("Button%1").arg(row + 1));
    knapp->setFixedWidth(40);
    // The lambda keeps its row's own field, so a single valj serves all six buttons.
    connect(knapp, &QPushButton::clicked, this, [this, edit] { valj(edit); });
    grid->addWidget(l, row, 0);
    grid->addWidget(edit, row, 1);
    grid->addWidget(knapp, row, 2);
    return edit;
}

void TfrmPath::FormCreate()
{
    laddaformpos(this, 20, 50, 570, 280, windowTitle());
    // A failed load leaves the fields empty and is told in the error box; the exception must not
    // leave the constructor, or the window would not open.
    try {
        const Sokvagar s = Sokvagar::load(m_db);
        Edit1->setText(s.data);
        Edit2->setText(s.spel);
        Edit3->setText(s.script);
        Edit4->setText(s.html);
        Edit5->setText(s.xml);
        Edit6->setText(s.backup);
    } catch (const DbError &e) {
        ErrorBox::show(this, e.text());
    }
}

// An empty answer, from a cancelled dialog or an unset picker, leaves the field as it was.
void TfrmPath::valj(QLineEdit *edit)
{
    const QString mapp = valjMapp ? valjMapp(this, edit->text()) : QString();
    if (!mapp.isEmpty())
        edit->setText(Sokvagar::withTrailingSeparator(mapp));
}

void TfrmPath::ToolBtnSparaClick()
{
    Sokvagar s;
    s.data = Edit1->text();
    s.spel = Edit2->text();
    s.script = Edit3->text();
    s.html = Edit4->text();
    s.xml = Edit5->text();
    s.backup = Edit6->text();
    // On a DbError the typed texts stay in the fields, and neither the status text nor sparad
    // follows.
    try {
        s = Sokvagar::save(m_db, s);
    } catch (const DbError &e) {
        ErrorBox::show(this, e.text());
        return;
    }
    // The fields are set again from what save returned, so they show its result and not the typed
    // text.
    Edit1->setText(s.data);
    Edit2->setText(s.spel);
    Edit3->setText(s.script);
    Edit4->setText(s.html);
    Edit5->setText(s.xml);
    Edit6->setText(s.backup);
    StatusBar1->setText(0, QStringLiteral(" Sökvägar sparade i databasen"));
    // Called last, when the save has gone through, since the listener may read the folders back
    // from the database. It may be unset.
    if (sparad)
        sparad();
}

void TfrmPath::ToolBtnHelpClick()
{
    Webbplats::oppna(Webbplats::hjalpsida(QStringLiteral("soekvaegar.htm")));
}

void TfrmPath::closeEvent(QCloseEvent *e)
{
    // Only the window's position is stored on closing; edits not yet saved are dropped without a
    // question.
    sparaformpos(this);
    e->accept();
}

#include "moc_TfrmPath.cpp"
