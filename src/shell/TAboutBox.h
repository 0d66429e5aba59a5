#pragma once

#include <QDialog>

class QLabel;
class QPushButton;
class Tdm;

// "Om  Pelmoran": product picture, version, three lines about
// the maker. A new instance per menu selection, shown non-modally.
class TAboutBox : public QDialog
{
    Q_OBJECT

public:
    explicit TAboutBox(const Tdm *dm, QWidget *parent = nullptr);

    QLabel *ProgramIcon;
    QLabel *Version;
    QLabel *VersionText;
    QPushButton *OKButton;

private:
    void FormCreate(const Tdm *dm);
    void OKButtonClick();
};
