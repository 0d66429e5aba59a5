#pragma once

#include <QDialog>

class QLineEdit;

// Asks for the database password and keeps it in the protected store only.
class TdlgLosenord : public QDialog
{
    Q_OBJECT

public:
    TdlgLosenord(const QString &host, const QString &user, QWidget *parent = nullptr);

    void accept() override;

private:
    QString m_host;
    QString m_user;
    QLineEdit *m_password;
};
