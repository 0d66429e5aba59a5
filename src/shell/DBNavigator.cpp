/*
 * Runs a row of tool buttons that act on one ClientDataSet. Clicks go through btnClick, which asks
 * beforeAction, calls the dataset and shows what it throws; the dataset's signals lead to
 * updateButtons, which works out what can be pressed. Visibility is held apart from this in
 * m_visible, so hiding a button leaves its enabled state alone. One Button value indexes the table
 * of names and pictures, the widgets and the visibility flags.
 */
#include "DBNavigator.h"
#include "ClientDataSet.h"
#include "DbError.h"
#include "ErrorBox.h"

#include <QHBoxLayout>
#include <QMessageBox>
#include <QStyle>
#include <QToolButton>
#include <exception>

namespace {
struct Knapp
{
    const char *namn;
    const char *hint;
    QStyle::StandardPixmap ikon;
    const char *text; // instead of a picture where the style has none that fits
};

// Entries stand in the order of DBNavigator::Button, since the constructor uses the index both for
// this table and as the Button value; moving one without the other would put the wrong action
// behind a picture.
const Knapp knappar[DBNavigator::ButtonCount] = {
    {"nbFirst", "Första posten", QStyle::SP_MediaSkipBackward, nullptr},
    {"nbPrior", "Föregående post", QStyle::SP_MediaSeekBackward, nullptr},
    {"nbNext", "Nästa post", QStyle::SP_MediaSeekForward, nullptr},
    {"nbLast", "Sista posten", QStyle::SP_MediaSkipForward, nullptr},
    {"nbInsert", "Ny post", QStyle::SP_CustomBase, "+"},
    {"nbDelete", "Ta bort post", QStyle::SP_CustomBase, "\u2212"},
    {"nbEdit", "Ändra", QStyle::SP_ArrowUp, nullptr},
    {"nbPost", "Spara", QStyle::SP_DialogApplyButton, nullptr},
    {"nbCancel", "Ångra", QStyle::SP_DialogCancelButton, nullptr},
    {"nbRefresh", "Uppdatera", QStyle::SP_BrowserReload, nullptr},
};
} // namespace

DBNavigator::DBNavigator(QWidget *parent)
    : QWidget(parent)
{
    auto *lay = new QHBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    for (int i = 0; i < ButtonCount; ++i) {
        auto *b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(knappar[i].namn));
        b->setToolTip(QString::fromUtf8(knappar[i].hint));
        if (knappar[i].text)
            b->setText(QString::fromUtf8(knappar[i].text));
        else
            b->setIcon(style()->standardIcon(knappar[i].ikon));
        b->setAutoRaise(false);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        lay->addWidget(b);
        m_buttons[i] = b;
        m_visible[i] = true;
        // i is captured by value, so each button keeps its own number after the loop has gone on.
        connect(b, &QToolButton::clicked, this, [this, i] { btnClick(Button(i)); });
    }
    updateButtons();
}

void DBNavigator::setDataSet(ClientDataSet *ds)
{
    // This also drops the old dataset's destroyed handler, which would otherwise clear m_ds when
    // that dataset dies, though it points to the new one by then.
    if (m_ds)
        disconnect(m_ds, nullptr, this, nullptr);
    m_ds = ds;
    if (m_ds) {
        // The dataset tells of a move before it has set its BOF and EOF
        // flags, so the buttons are looked at again once it is done.
        const auto upd = [this] {
            updateButtons();
            // Several signals from one operation share one queued call: the first sets the flag,
            // and the call clears it when the event loop gets to it.
            if (!m_updateQueued) {
                m_updateQueued = true;
                QMetaObject::invokeMethod(this, [this] {
                    m_updateQueued = false;
                    updateButtons();
                }, Qt::QueuedConnection);
            }
        };
        connect(m_ds, &ClientDataSet::currentRowChanged, this, upd);
        connect(m_ds, &ClientDataSet::stateChanged, this, upd);
        connect(m_ds, &ClientDataSet::resetDone, this, upd);
        connect(m_ds, &ClientDataSet::rowInserted, this, upd);
        connect(m_ds, &ClientDataSet::rowRemoved, this, upd);
        connect(m_ds, &QObject::destroyed, this, [this] {
            // destroyed comes from the QObject destructor, when the ClientDataSet part is already
            // gone, so the pointer is cleared before updateButtons could read through it.
            m_ds = nullptr;
            updateButtons();
        });
    }
    updateButtons();
}

void DBNavigator::setVisibleButtons(std::initializer_list<Button> buttons)
{
    m_visible.fill(false);
    for (Button b : buttons)
        m_visible[b] = true;
    layoutButtons();
}

void DBNavigator::setButtonVisible(Button b, bool visible)
{
    m_visible[b] = visible;
    layoutButtons();
}

bool DBNavigator::isButtonVisible(Button b) const
{
    return m_visible[b];
}

void DBNavigator::layoutButtons()
{
    for (int i = 0; i < ButtonCount; ++i)
        m_buttons[i]->setVisible(m_visible[i]);
}

void DBNavigator::updateButtons()
{
    const bool open = m_ds && m_ds->isOpen();
    const bool editing = open && (m_ds->state() == ClientDataSet::Edit || m_ds->state() == ClientDataSet::Insert);
    // A closed dataset counts as empty, which keeps the row at -1 below and its rows unread.
    const bool empty = !open || m_ds->isEmpty();
    // By the current row's place rather than the dataset's end flags: those
    // stay clear after a move onto the last row and are set only by a move
    // that found nothing, so a lone row would offer "Nästa" to press for nothing.
    const int rad = empty ? -1 : m_ds->currentRow();
    // With three records, row 0 gives only down, row 1 both and row 2 only up; a lone record gives
    // neither.
    const bool up = rad > 0;
    const bool down = rad >= 0 && rad < m_ds->recordCount() - 1;
    m_buttons[First]->setEnabled(up);
    m_buttons[Prior]->setEnabled(up);
    m_buttons[Next]->setEnabled(down);
    m_buttons[Last]->setEnabled(down);
    m_buttons[Insert]->setEnabled(open);
    m_buttons[Delete]->setEnabled(open && !empty);
    m_buttons[Edit]->setEnabled(open && !editing && !empty);
    m_buttons[Post]->setEnabled(editing);
    m_buttons[Cancel]->setEnabled(editing);
    m_buttons[Refresh]->setEnabled(open && !editing);
}

void DBNavigator::btnClick(Button b)
{
    if (!m_ds || !m_ds->isOpen())
        return;
    // Exceptions end here because Qt does not support one passing out of a slot into its signal
    // delivery.
    try {
        // Delete asks its hook in its own case below, so that the hook is not run for a deletion
        // the user then declines.
        if (b != Delete && beforeAction && !beforeAction(b)) {
            updateButtons();
            return;
        }
        switch (b) {
        case First:
            m_ds->first();
            break;
        case Prior:
            m_ds->prior();
            break;
        case Next:
            m_ds->next();
            break;
        case Last:
            m_ds->last();
            break;
        case Insert:
            m_ds->insert();
            break;
        case Delete:
            if ((!m_confirmDelete
                 || QMessageBox::question(this, QStringLiteral("Bekräfta"), QStringLiteral("Ta bort post?"),
                                          QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel)
                        == QMessageBox::Ok)
                && (!beforeAction || beforeAction(b)))
                m_ds->deleteRecord();
            break;
        case Edit:
            m_ds->edit();
            break;
        case Post:
            m_ds->post();
            break;
        case Cancel:
            m_ds->cancel();
            break;
        case Refresh:
            m_ds->refresh();
            break;
        }
    } catch (const DbError &e) {
        ErrorBox::show(this, e.text());
    } catch (const std::exception &e) {
        ErrorBox::show(this, QString::fromUtf8(e.what()));
    }
    // Reached after a caught failure too, so the buttons follow the state the dataset was left in.
    updateButtons();
    Q_EMIT clicked(b);
}

#include "moc_DBNavigator.cpp"
