#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;

// Where the user gives the maker's web address and the member account. Host
// and user go to the settings; the password to the protected credential store,
// or, when no keyring runs, into memory for this run, never to a file.
class MemberAccountDialog : public QDialog
{
    Q_OBJECT

public:
    explicit MemberAccountDialog(QWidget *parent = nullptr);

    QLineEdit *EditWebbvard;
    QLineEdit *EditAnvandare;
    QLineEdit *EditLosenord;
    // Where the member files are fetched from with the address as typed.
    QLabel *LabelMapp;

    void accept() override;
};
