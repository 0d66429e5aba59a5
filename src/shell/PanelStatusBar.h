#pragma once

#include <QList>
#include <QStatusBar>

class QLabel;

// A status bar of fixed-width text panels, as the program's windows have:
// panel i is a sunken label named "StatusPanel<i>", as wide as the window
// gives it and wider when its text needs it. Writers repaint at once,
// because long runs set a panel and go on working without returning to the
// event loop.
class PanelStatusBar : public QStatusBar
{
    Q_OBJECT

public:
    PanelStatusBar(std::initializer_list<int> widths, QWidget *parent = nullptr);

    int count() const { return int(m_panels.size()); }
    QString text(int panel) const;
    void setText(int panel, const QString &text);
    QLabel *panel(int i) const { return i >= 0 && i < m_panels.size() ? m_panels[i] : nullptr; }

Q_SIGNALS:
    // Each text as it is written, also those a run writes over before the
    // user could read them.
    void textSet(int panel, const QString &text);

private:
    QList<QLabel *> m_panels;
};
