#pragma once

#include "TdmHost.h"

#include <QMainWindow>

class QLabel;
class QMdiArea;
class QMenu;
class QMdiSubWindow;
class Tdm;

// The main window: an MDI frame whose menu opens every other window.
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

    QString homepath;

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    void byggmeny();
    void fyllFonster();
    void Databaslosenord1Click();

    Tdm *m_dm = nullptr;
    QMdiArea *m_mdi;
    QMenu *m_fonster = nullptr;
    QList<QLabel *> m_panels;
};
