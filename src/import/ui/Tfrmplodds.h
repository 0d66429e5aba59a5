#pragma once

#include "OddsSchedule.h"

#include <QWidget>

#include <functional>
#include <memory>

class FtpFiles;
class PanelStatusBar;
class QCheckBox;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QTimer;
class Tdm;

// "PLOdds": the odds file fetched over FTP into "odds.txt" of the home
// folder and applied, by hand or every few minutes between two clock times.
// A top-level window, one per main window: closing hides it and stops its
// timer; the menu shows the same window again.
class Tfrmplodds : public QWidget
{
    Q_OBJECT

public:
    Tfrmplodds(Tdm &dm, const QString &homepath, QWidget *parent = nullptr);

    QPushButton *Button2;   // "Ladda Odds"
    QPushButton *ButtonKonto;  // "Medlemskonto"
    QPushButton *ButtonFtpvard; // "FTP-värd"
    QCheckBox *CheckBox1;   // "Hämta odds automatiskt"
    QLineEdit *Edit1;       // interval, minutes
    QLineEdit *Edit2;       // earliest time
    QLineEdit *Edit3;       // latest time
    QListWidget *ListBox1;  // race days met
    PanelStatusBar *StatusBar1; // progress texts; fetch count and file time
    PanelStatusBar *StatusBar2; // the local file
    QProgressBar *ProgressBar1;
    QTimer *Timerauto;

    int tidcnt = 0; // loads since the window was made

    void Button2Click();
    void CheckBox1Click();
    void TimerautoTimer();
    void laddaodds();

    QString localFile() const;
    void setFtpFiles(std::function<std::unique_ptr<FtpFiles>()> source) { m_ftp = std::move(source); }
    bool loadRunning() const { return m_guard.busy(); }

protected:
    void closeEvent(QCloseEvent *e) override;
    void showEvent(QShowEvent *e) override;

private:
    void ButtonFtpvardClick();
    void ButtonKontoClick();

    Tdm &m_dm;
    QString m_homepath;
    RunGuard m_guard;
    std::function<std::unique_ptr<FtpFiles>()> m_ftp;
};
