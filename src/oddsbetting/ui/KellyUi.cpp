/*
 * Gives the Kelly windows a common way to show numbers, fill and colour grids, make tool buttons
 * and ask about an overdrawn bank. A window makes its grid once with grid, which fixes the
 * columns, and then calls fyll for each new set of rows and farga for the rows to mark. Nothing
 * here keeps state between calls apart from two constant tables, the track names and the button
 * pictures. The bank question comes in two steps, so its text can be built without opening a box.
 */
#include "KellyUi.h"
#include "FokusTillbaka.h"
#include "SvenskaTal.h"
#include "Verktygsknapp.h"

#include <QBrush>
#include <cmath>
#include <QHash>
#include <QHeaderView>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>

namespace KellyUi {

QString tal(double v, int decimals, bool grupperat)
{
    return SvenskaTal::tal(v, decimals, grupperat);
}

QString tal(const std::optional<double> &v, int decimals, bool grupperat)
{
    // No value gives an empty text and not "0", so the user can tell a missing number from a zero.
    return v ? tal(*v, decimals, grupperat) : QString();
}

const QStringList &banor()
{
    // Built on the first call and kept for the rest of the run, so the reference returned stays
    // valid.
    static const QStringList b{
        QStringLiteral("Alla"),       QStringLiteral("Solvalla"),  QStringLiteral("Åby"),       QStringLiteral("Jägersro"),
        QStringLiteral("Axevalla"),   QStringLiteral("Arvika"),    QStringLiteral("Bergsåker"), QStringLiteral("Blommeröd"),
        QStringLiteral("Boden"),      QStringLiteral("Bollnäs"),   QStringLiteral("Dannero"),   QStringLiteral("Eskilstuna"),
        QStringLiteral("Färjestad"),  QStringLiteral("Gävle"),     QStringLiteral("Hagmyren"),  QStringLiteral("Halmstad"),
        QStringLiteral("Hoting"),     QStringLiteral("Kalmar"),    QStringLiteral("Karlshamn"), QStringLiteral("Lindesberg"),
        QStringLiteral("Lycksele"),   QStringLiteral("Mantorp"),   QStringLiteral("Oviken"),    QStringLiteral("Romme"),
        QStringLiteral("Rättvik"),    QStringLiteral("Skellefteå"), QStringLiteral("Solänget"), QStringLiteral("Tingsryd"),
        QStringLiteral("Umeå"),       QStringLiteral("Vaggeryd"),  QStringLiteral("Visby"),     QStringLiteral("Åmål"),
        QStringLiteral("Årjäng"),     QStringLiteral("Örebro"),    QStringLiteral("Östersund"), QStringLiteral("Bjerke"),
        QStringLiteral("Momarken"),   QStringLiteral("Forus"),     QStringLiteral("Norge")};
    return b;
}

QTableWidget *grid(QWidget *parent, const QString &objektnamn, const QStringList &rubriker)
{
    // The number of titles decides the number of columns, which fyll and farga then go by. The
    // grid belongs to `parent`, which deletes it.
    auto *g = new QTableWidget(0, int(rubriker.size()), parent);
    g->setObjectName(objektnamn);
    g->setHorizontalHeaderLabels(rubriker);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->verticalHeader()->setDefaultSectionSize(20);
    g->verticalHeader()->hide();
    return g;
}

// setRowCount drops surplus rows and setItem deletes the item it replaces, so the grid can be
// filled again without being emptied first. Row colours set by farga go with the old items and
// must be set anew.
void fyll(QTableWidget *g, const QList<QStringList> &rader)
{
    g->setRowCount(int(rader.size()));
    for (int r = 0; r < rader.size(); ++r)
        for (int k = 0; k < g->columnCount(); ++k) {
            // A row with too few texts is filled out with blanks, and texts beyond the last column
            // are ignored.
            auto *it = new QTableWidgetItem(k < rader.at(r).size() ? rader.at(r).at(k) : QString());
            g->setItem(r, k, it);
        }
    g->resizeColumnsToContents();
    // The first row is chosen only when no row is current. A refill thus leaves the user on the
    // same row number as long as that row still exists.
    if (!rader.isEmpty() && g->currentRow() < 0)
        g->setCurrentCell(0, 0);
}

void farga(QTableWidget *g, int rad, const QColor &farg)
{
    // item gives null for a cell without an item and for a row outside the grid, so such a call
    // paints nothing.
    for (int k = 0; k < g->columnCount(); ++k)
        if (QTableWidgetItem *it = g->item(rad, k))
            it->setBackground(QBrush(farg));
}

// `hint` is both the tool tip and the key to the picture, so a changed wording must be changed in
// the table too.
QToolButton *knapp(QToolBar *bar, QWidget *parent, const QString &namn, const QString &hint)
{
    Q_UNUSED(parent);
    // Pictures with the hint as tool tip, as in the other windows: written
    // out, the hints ran the tool bar past the window's edge into ">>".
    static const QHash<QString, QStyle::StandardPixmap> bilder{
        {QStringLiteral("Beräkning efter manuell ändring"), QStyle::SP_BrowserReload},
        {QStringLiteral("Sammanvägt odds"), QStyle::SP_FileDialogDetailedView},
        {QStringLiteral("Spara i databas"), QStyle::SP_DialogSaveButton},
        {QStringLiteral("Sparade spel"), QStyle::SP_DirOpenIcon},
        {QStringLiteral("Bank"), QStyle::SP_DriveHDIcon},
        {QStringLiteral("Utvärdering av Kellyspel"), QStyle::SP_FileDialogInfoView},
        {QStringLiteral("Utskrift"), QStyle::SP_FileIcon},
        {QStringLiteral("Lämna in alla"), QStyle::SP_DialogApplyButton},
        {QStringLiteral("Ta bort sparade Kelly spel för angivet datum"), QStyle::SP_TrashIcon},
        {QStringLiteral("Starttid"), QStyle::SP_BrowserStop},
        {QStringLiteral("Optimering av Kelly"), QStyle::SP_ComputerIcon},
        {QStringLiteral("Optimering"), QStyle::SP_ComputerIcon},
        {QStringLiteral("Hämta resultat från ATG"), QStyle::SP_ArrowDown},
        {QStringLiteral("Inloggning ATG"), QStyle::SP_DirHomeIcon},
        {QStringLiteral("Uppdatera resultat"), QStyle::SP_BrowserReload},
        {QStringLiteral("Ta bort spel"), QStyle::SP_TrashIcon},
        // The template window's own pictures for its own commands.
        {QStringLiteral("Töm"), QStyle::SP_DialogResetButton},
        {QStringLiteral("Beräkna"), QStyle::SP_MediaPlay},
        {QStringLiteral("Hjälp"), QStyle::SP_MessageBoxQuestion},
        {QStringLiteral("Spara"), QStyle::SP_DialogSaveButton},
        {QStringLiteral("Spara markerad enkelrad"), QStyle::SP_DialogSaveButton},
        {QStringLiteral("Spela markerad häst"), QStyle::SP_DialogApplyButton},
        {QStringLiteral("Inlämning till ATG"), QStyle::SP_DriveNetIcon},
        {QStringLiteral("ATG inloggning"), QStyle::SP_DirHomeIcon},
    };
    // A hint that isn't in the table gets the plain file picture. The Latin-1 bytes of the name
    // live only until this call has returned.
    return verktygsknapp(bar, namn.toLatin1().constData(), hint, bilder.value(hint, QStyle::SP_FileIcon));
}

namespace {
// An amount in a sentence: whole kronor grouped, öre only where there are some.
QString kronor(double v)
{
    // The test is made on whole öre, so tiny rounding errors in the double don't bring out
    // decimals: 1234.5 gives 123450, remainder 50, and two decimals, while 99.999 rounds to 10000
    // and is shown as 100.
    const bool hela = std::llround(v * 100) % 100 == 0;
    return SvenskaTal::tal(v, hela ? 0 : 2, true);
}
} // namespace

QString underNollText(const QString &vad, double belopp, double bank)
{
    // All four texts are put in by one arg call, so a percent sign in one of them isn't taken for
    // a place marker. A stake of 1500 against a bank of 1000 says that the bank becomes minus 500.
    return QStringLiteral("%1 %2 kr är större än banken %3 kr, som då blir %4 kr. Spara ändå?")
        .arg(vad, kronor(belopp), kronor(bank), kronor(bank - belopp));
}

bool fragaUnderNoll(QWidget *parent, const QString &text)
{
    // Declared before the box and therefore destroyed after it, when the box is gone.
    const FokusTillbaka tillbaka(parent);
    QMessageBox box(QMessageBox::Warning, parent ? parent->windowTitle() : QString(), text,
                    QMessageBox::Yes | QMessageBox::No, parent);
    box.button(QMessageBox::Yes)->setText(QStringLiteral("&Ja"));
    box.button(QMessageBox::No)->setText(QStringLiteral("&Nej"));
    box.setDefaultButton(QMessageBox::No);
    // Escape counts as No, the only button with a rejecting role, so only an express Ja returns
    // true.
    return box.exec() == QMessageBox::Yes;
}

} // namespace KellyUi
