/*
 * Shows the slump table in an editable grid, writes edited numbers straight back to the database
 * and rebuilds the table from a chosen date. The constructor lays out the window and fills the
 * grid through visa(), which runs again after a rebuild or a refused edit. cellAndrad() stores one
 * cell at a time and depends on m_fyller to ignore the signals that visa() sets off itself.
 * slutabeller() leaves the counting to the free function of the same name and gives it a
 * SlumptalSteg, which turns progress calls into bar positions and status texts.
 */
#include "TfrmSlumptal.h"

#include <QTimer>
#include "Verktygsknapp.h"

#include "Clock.h"
#include "Db.h"
#include "DbError.h"
#include "ErrorBox.h"
#include "Formpositioner.h"
#include "PanelStatusBar.h"
#include "Progress.h"
#include "Slumptabell.h"
#include "SvenskaTal.h"
#include "Tdm.h"
#include "Webbplats.h"

#include <QApplication>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>

namespace {
// The bar and the status panels follow the payout rows as they are counted.
class SlumptalSteg : public Progress
{
public:
    SlumptalSteg(QProgressBar *bar, PanelStatusBar *status) : m_bar(bar), m_status(status) {}
    void start(const QString &, int total) override
    {
        // A range of 0 to 0 would make QProgressBar show a busy indicator, so an empty job gets
        // the range 0 to 1.
        m_bar->setRange(0, std::max(total, 1));
        m_bar->setValue(0);
    }
    bool advance(int steps) override
    {
        m_bar->setValue(m_bar->value() + steps);
        // repaint() paints immediately, without waiting for the event loop; doing it only at
        // values such as 25 and 50 keeps the painting from slowing the count.
        if (m_bar->value() % 25 == 0) {
            m_status->repaint();
            m_bar->repaint();
        }
        return true;
    }
    void setText(const QString &text) override
    {
        // A tab splits the text over two panels: "A\tB" puts A in panel 0 and B in panel 1.
        // Without a tab, panel 1 is cleared.
        m_status->setText(0, text.section(QLatin1Char('\t'), 0, 0));
        m_status->setText(1, text.section(QLatin1Char('\t'), 1));
    }
    void finish() override { m_bar->setValue(0); }

private:
    QProgressBar *m_bar;
    PanelStatusBar *m_status;
};
} // namespace

TfrmSlumptal::TfrmSlumptal(QMdiArea *mdi, Tdm &dm, QWidget *parent) : TfrmMall2(mdi, parent), m_dm(dm)
{
    setObjectName(QStringLiteral("frmSlumptal"));
    setWindowTitle(QStringLiteral("Slumptal"));
    setAttribute(Qt::WA_DeleteOnClose);
    ToolBtnBlixt->setToolTip(QStringLiteral("Beräkna"));
    // Nothing to empty or search for: the window shows one table.
    visaVerktygsknapp(ToolBtnEmpty, false);
    visaVerktygsknapp(ToolBtnSearch, false);
    Panel3->setVisible(false);

    DateTimePicker1 = new QDateEdit(this);
    DateTimePicker1->setObjectName(QStringLiteral("DateTimePicker1"));
    DateTimePicker1->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    DateTimePicker1->setCalendarPopup(true);
    DateTimePicker1->setDate(Clock::instance().now().date().addDays(-365));
    auto *rad = new QHBoxLayout;
    rad->addWidget(new QLabel(QStringLiteral("Beräkning from"), this));
    rad->addWidget(DateTimePicker1);
    rad->addStretch();

    DBGrid1 = new QTableWidget(0, 5, this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setHorizontalHeaderLabels({QStringLiteral("typ"), QStringLiteral("Nr"), QStringLiteral("V75"),
                                        QStringLiteral("V5"), QStringLiteral("V86")});
    DBGrid1->verticalHeader()->setDefaultSectionSize(20);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));

    panel2Layout()->addLayout(rad);
    panel2Layout()->addWidget(DBGrid1, 1);
    panel2Layout()->addWidget(ProgressBar1);

    connect(ToolBtnBlixt, &QToolButton::clicked, this, &TfrmSlumptal::slutabeller);
    connect(ToolBtnHelp, &QToolButton::clicked, this,
            [] { Webbplats::oppna(Webbplats::hjalpsida(QStringLiteral("beraknaslumptabell.htm"))); });
    // Connected before the first visa(), so the items set there already send cellChanged; m_fyller
    // is what keeps them from being written back.
    connect(DBGrid1, &QTableWidget::cellChanged, this, &TfrmSlumptal::cellAndrad);
    laddaformpos(this, 10, 10, 550, 500, windowTitle());
    visa();
}

// The table is read before the grid is touched, so a failed read leaves the earlier rows standing.
void TfrmSlumptal::visa()
{
    m_fyller = true;
    try {
        const Slumptabell t = lasSlumptabell(m_dm.db());
        DBGrid1->setRowCount(int(t.rader.size()));
        int r = 0;
        for (const SlumpRad &s : t.rader) {
            const QStringList texter{QString(QChar::fromLatin1(s.typ)), QString::number(s.nr), QString::number(s.v75),
                                     QString::number(s.v5), QString::number(s.v86)};
            for (int c = 0; c < 5; ++c) {
                auto *it = new QTableWidgetItem(texter[c]);
                // typ and nr are the key cellAndrad() updates by, so these two columns are locked.
                if (c < 2)
                    it->setFlags(it->flags() & ~Qt::ItemIsEditable);
                DBGrid1->setItem(r, c, it);
            }
            ++r;
        }
    } catch (const DbError &e) {
        ErrorBox::show(this, e.text());
    }
    // Reached after an error too; left true, the flag would make cellAndrad() ignore later edits.
    m_fyller = false;
}

void TfrmSlumptal::cellAndrad(int row, int col)
{
    if (m_fyller || col < 2)
        return;
    // Indexed by col - 2: an edit in grid column 3 updates v5. A column name cannot be a bound
    // parameter, so it is put into the SQL text from this fixed list.
    static const char *const kolumner[] = {"v75", "v5", "v86"};
    const std::optional<double> tal = typatTal(DBGrid1->item(row, col)->text());
    const double v = tal.value_or(0);
    if (!tal) {
        const QString text = DBGrid1->item(row, col)->text();
        ErrorBox::show(this, QStringLiteral("Ogiltigt tal: ") + text);
        // The table as stored once the cell's editor is closed: it is not
        // rebuilt under the editor, which gets the keyboard back after the box.
        QTimer::singleShot(0, this, [this] { visa(); });
        return;
    }
    try {
        const Db &db = m_dm.db();
        const QVariantList nyckel{DBGrid1->item(row, 0)->text(), DBGrid1->item(row, 1)->text().toInt()};
        // An UPDATE of a key that has no row would change nothing and raise no error, so a row of
        // zeros is inserted first.
        if (db.scalar(QStringLiteral("SELECT COUNT(*) FROM slump WHERE typ = ? AND nr = ?"), nyckel).toInt() == 0)
            db.exec(QStringLiteral("INSERT INTO slump (typ, nr, v75, v5, v86) VALUES (?, ?, 0, 0, 0)"), nyckel);
        db.exec(QStringLiteral("UPDATE slump SET %1 = ? WHERE typ = ? AND nr = ?").arg(QLatin1String(kolumner[col - 2])),
                {v, nyckel[0], nyckel[1]});
    } catch (const DbError &e) {
        ErrorBox::show(this, e.text());
        // The cell still shows a value that was not stored, so the grid is reloaded, again only
        // after the editor has closed.
        QTimer::singleShot(0, this, [this] { visa(); });
    }
}

void TfrmSlumptal::slutabeller()
{
    SlumptalSteg steg(ProgressBar1, StatusBar1);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        ::slutabeller(m_dm.db(), DateTimePicker1->date().toString(QStringLiteral("yyyy-MM-dd")), &steg);
    } catch (const DbError &e) {
        // Restored before the box, which would otherwise stand under the wait cursor.
        QApplication::restoreOverrideCursor();
        ErrorBox::show(this, e.text());
        return;
    }
    steg.finish();
    QApplication::restoreOverrideCursor();
    visa();
}
