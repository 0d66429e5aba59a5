#include "PanelStatusBar.h"

#include <QLabel>

PanelStatusBar::PanelStatusBar(std::initializer_list<int> widths, QWidget *parent)
    : QStatusBar(parent)
{
    setSizeGripEnabled(false);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    int i = 0;
    for (int w : widths) {
        auto *l = new QLabel(this);
        l->setObjectName(QStringLiteral("StatusPanel%1").arg(i++));
        l->setFixedWidth(w);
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
    m_panels[panel]->repaint();
}

#include "moc_PanelStatusBar.cpp"
