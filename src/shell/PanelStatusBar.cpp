#include "PanelStatusBar.h"

#include <QLabel>
#include <QLayout>

#include <algorithm>

namespace {
// A panel has its width from the window's design, and grows when its text
// needs more, so that a long message is read whole. On a screen too narrow
// for the designed widths the panels give way (down to a few letters each)
// rather than push the window's right edge, with its buttons, off the screen.
class Panel : public QLabel
{
public:
    Panel(int width, QWidget *parent)
        : QLabel(parent)
        , m_width(width)
    {
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        resize(width, QLabel::sizeHint().height());
    }
    QSize sizeHint() const override { return atLeastDesigned(QLabel::sizeHint()); }
    QSize minimumSizeHint() const override
    {
        QSize s = QLabel::minimumSizeHint();
        s.setWidth(std::min(m_width, MinstaBredd));
        return s;
    }

private:
    static constexpr int MinstaBredd = 50;
    QSize atLeastDesigned(QSize s) const
    {
        s.setWidth(qMax(m_width, s.width()));
        return s;
    }
    int m_width;
};
} // namespace

PanelStatusBar::PanelStatusBar(std::initializer_list<int> widths, QWidget *parent)
    : QStatusBar(parent)
{
    setSizeGripEnabled(false);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    int i = 0;
    for (int w : widths) {
        auto *l = new Panel(w, this);
        l->setObjectName(QStringLiteral("StatusPanel%1").arg(i++));
        l->setFrameShape(QFrame::Panel);
        l->setFrameShadow(QFrame::Sunken);
        addWidget(l);
        m_panels << l;
    }
}

QString PanelStatusBar::text(int panel) const
{
    return panel >= 0 && panel < m_panels.size() ? m_panels[panel]->text() : QString();
}

void PanelStatusBar::setText(int panel, const QString &text)
{
    if (panel < 0 || panel >= m_panels.size())
        return;
    m_panels[panel]->setText(text);
    // Long runs write and go on without returning to the event loop: the
    // panel takes its new width now, not when the loop would lay it out.
    if (QLayout *l = layout())
        l->activate();
    m_panels[panel]->repaint();
    Q_EMIT textSet(panel, text);
}

#include "moc_PanelStatusBar.cpp"
