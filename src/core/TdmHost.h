#pragma once

#include <QString>

// What the data module needs of the main window: its status bar and the error box.
class TdmHost
{
public:
    virtual ~TdmHost() = default;
    virtual void setStatusPanel(int panel, const QString &text) = 0;
    virtual void showError(const QString &text) = 0;
};
