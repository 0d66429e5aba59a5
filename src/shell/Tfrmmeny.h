#pragma once

#include "TdmHost.h"

#include <QHash>
#include <QMainWindow>
#include <functional>

class QAction;
class QDialog;
class QMdiArea;
class QMenu;
class QMdiSubWindow;
class PanelStatusBar;
class Tdm;

// The main window: an MDI frame whose menu `cal` opens every other window.
//
// The menu tree with every caption lives in one table in Tfrmmeny.cpp. Items
// whose window belongs to the shell are handled there; an item whose window
// belongs to another subsystem stays disabled until the program gives it an
// opener with setOpener(), which the app does in one table of its own
// (src/app/Menyfonster.cpp), because those windows' libraries build on this
// one and the shell cannot name them.
class Tfrmmeny : public QMainWindow, public TdmHost
{
    Q_OBJECT

public:
    explicit Tfrmmeny(QWidget *parent = nullptr);
    ~Tfrmmeny() override;

    // Makes sure of the home folder; returns the error text when it cannot be
    // created ("Kan inte skapa katalog" followed by the path), else empty.
    QString FormCreate();

    void setDm(Tdm *dm) { m_dm = dm; }
    Tdm *dm() const { return m_dm; }

    // True when an open child window's caption contains `namn`.
    bool finnsmdichild(const QString &namn) const;
    // Releases every child window, newest active first, without their close handlers.
    void stangalla();

    QMdiArea *mdiArea() const { return m_mdi; }
    QMdiSubWindow *addChild(QWidget *w);
    QString statusPanel(int panel) const;

    // TdmHost
    void setStatusPanel(int panel, const QString &text) override;
    void showError(const QString &text) override;

    // ---- opening windows from the menu ----
    using Oppnare = std::function<void()>;
    // Enables the item named `namn` (its objectName, e.g. "Ranking1") and
    // makes choosing it run `oppna`. An error thrown by `oppna` is shown in
    // the error box. Returns false when no item has that name.
    bool setOpener(const QString &namn, Oppnare oppna);
    // The menu item named `namn`, or null.
    QAction *menyPost(const QString &namn) const;

    // The ways the menu shows a new instance: as an MDI child (freed on
    // close), as a free-standing non-modal window (freed on close), or
    // modally (freed afterwards when `frigor`, else kept until the end).
    QMdiSubWindow *visaMdi(QWidget *w);
    void visaFonster(QWidget *w);
    int visaModal(QDialog *d, bool frigor);

    QString homepath;

    // Items handled by the shell itself.
    void Webbplats1Click();
    void verUnder1Click();
    void Ordna1Click();
    void Innehll1Click();
    void ManuelPDF1Click();
    void OmPelmoran1Click();
    void Kalender1Click();
    void Skvg1Click();
    void Databaslosenord1Click();

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    void byggmeny();
    void fyllFonster();
    void kor(const Oppnare &oppna);

    Tdm *m_dm = nullptr;
    QMdiArea *m_mdi;
    QMenu *m_fonster = nullptr;
    QList<QAction *> m_fonsterlista;
    QHash<QString, QAction *> m_poster;
    PanelStatusBar *m_status;
};
