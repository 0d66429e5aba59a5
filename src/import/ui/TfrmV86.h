#pragma once

#include <QWidget>

class PanelStatusBar;
class QComboBox;
class QDateEdit;
class QMdiArea;
class QPushButton;
class QRadioButton;
class Tdm;

// "Skapa V86 med 2 banor": one race day at a two-track code built from the
// leg races of both tracks, and the copies of odds and results onto it.
class TfrmV86 : public QWidget
{
    Q_OBJECT

public:
    TfrmV86(QMdiArea *mdi, Tdm &dm, QWidget *parent = nullptr);

    QRadioButton *RadioV86;
    QRadioButton *RadioV65;
    QDateEdit *DateTimePicker1;
    QComboBox *ComboBox1; // the combined code
    QPushButton *Button1; // create
    QPushButton *Button2; // odds and bet shares
    QPushButton *Button4; // results
    QPushButton *Button3; // help
    PanelStatusBar *StatusBar1;

    QString typ() const;
    bool Button1Click();
    bool Button2Click();
    bool Button4Click();
    void RadioGroup1Click();
    // The codes of the chosen date and bet type.
    void fyllKoder();

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    bool fel(const QString &text);

    Tdm &m_dm;
};
