#pragma once

#include <QString>

// Where an import run reports besides its progress bars: the two panels of
// the window's status bar, the error boxes the run shows without stopping,
// and the list entry being imported.
class ImportStatus
{
public:
    virtual ~ImportStatus() = default;
    // Panel 0 is the wide panel (what is being done), panel 1 the narrow one.
    virtual void setStatusText(int panel, const QString &text) = 0;
    virtual void showError(const QString &text) = 0;
    // The run works on entry `index` of the chosen list now.
    virtual void currentEntry(int index) { Q_UNUSED(index); }
};

class NullImportStatus : public ImportStatus
{
public:
    void setStatusText(int, const QString &) override {}
    void showError(const QString &) override {}
};
