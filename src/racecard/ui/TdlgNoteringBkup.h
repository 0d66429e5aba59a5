#pragma once

#include <QDialog>

#include <functional>

class QLineEdit;
class QProgressBar;
class QPushButton;
class Tdm;

// "Läs in kommentarer från textfil": replaces every note of the database
// with those of a TAB-separated text file, read whole first.
class TdlgNoteringBkup : public QDialog
{
    Q_OBJECT

public:
    explicit TdlgNoteringBkup(Tdm &dm, QWidget *parent = nullptr);

    QString filepath;
    QString filename;

    QLineEdit *Edit1; // "Textfil"
    QPushButton *SpeedButton1, *BitBtnOK, *BitBtnAvsluta, *BitBtnHelp;
    QProgressBar *ProgressBar1;

    void SpeedButton1Click();
    // True when the notes were replaced (the dialog then closes).
    bool BitBtnOKClick();
    // Tells the user which lines a reload passed over (an information box;
    // tests record it).
    std::function<void(const QString &)> meddela;

private:
    Tdm &m_dm;
};
