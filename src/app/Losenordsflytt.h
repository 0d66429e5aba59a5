#pragma once

#include <QString>

class QWidget;

// At start-up, when plvdb.txt still holds the database password in its old
// "name,password" form: asks whether to move it into the keyring and take it
// out of the file, and does so when the user agrees.
void erbjudLosenordsflytt(QWidget *parent, const QString &programDir);
