#pragma once

#include <QWidget>

#include <array>
#include <functional>

class ClientDataSet;
class QToolButton;

// A record navigator over a ClientDataSet, as the program's forms carry:
// first, prior, next, last, insert, delete, edit, post, cancel and refresh.
// Each button can be hidden; a button is enabled only when its action can do
// something to the dataset in its present state and position (nothing to
// move to at either end, post and cancel only while editing, nothing at all
// while it is closed), so that a click never meets a refusal.
// A failing action (a write the server refuses) is shown in the error box.
class DBNavigator : public QWidget
{
    Q_OBJECT

public:
    enum Button { First, Prior, Next, Last, Insert, Delete, Edit, Post, Cancel, Refresh };
    static constexpr int ButtonCount = 10;

    explicit DBNavigator(QWidget *parent = nullptr);

    void setDataSet(ClientDataSet *ds);
    ClientDataSet *dataSet() const { return m_ds; }

    // Shows exactly the listed buttons, in their fixed order.
    void setVisibleButtons(std::initializer_list<Button> buttons);
    void setButtonVisible(Button b, bool visible);
    bool isButtonVisible(Button b) const;
    QToolButton *button(Button b) const { return m_buttons[b]; }

    // Delete asks "Ta bort post?" first unless this is off.
    void setConfirmDelete(bool on) { m_confirmDelete = on; }
    bool confirmDelete() const { return m_confirmDelete; }

    // Runs a button's action as a click would.
    void btnClick(Button b);

    // Asked before a button's action runs (after the delete question); false
    // leaves the dataset as it is. The window's chance to refuse or prepare.
    std::function<bool(DBNavigator::Button)> beforeAction;

Q_SIGNALS:
    // After a button's action has run (also when it failed).
    void clicked(DBNavigator::Button b);

private:
    void updateButtons();
    void layoutButtons();

    ClientDataSet *m_ds = nullptr;
    std::array<QToolButton *, ButtonCount> m_buttons{};
    std::array<bool, ButtonCount> m_visible{};
    bool m_confirmDelete = true;
    bool m_updateQueued = false;
};
