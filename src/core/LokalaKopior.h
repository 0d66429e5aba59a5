#pragma once

#include <QString>
#include <QStringList>

class Tdm;

// "Lokala kopior": the settings tables written to and read back from
// semicolon files, and edited tables brought back from semicolon files. A
// file is read and checked whole before anything is written: one bad line
// refuses it, naming the file, the line and why. Files are written under a
// temporary name and renamed when complete.
namespace LokalaKopior {

struct Resultat
{
    QString fel;     // for the user; empty when the step ran
    int rader = 0;   // rows written, read back or changed
};

// parm.txt, installning.txt and color.txt in `folder` (created when
// missing), one line per row, every column followed by ";". The mail
// password is never written. Throws DbError.
Resultat skrivKopior(Tdm &dm, const QString &folder);

// The three copies read back: all three files are checked first, then each
// table is emptied and filled from its file, in one transaction. An empty
// mail-password field keeps the stored password. Throws DbError after rolling back.
Resultat lasKopior(Tdm &dm, const QString &folder);

// tvl.skv of `folder`: the class of each race named, changed where it
// differs, in one transaction; `rader` counts the races changed.
Resultat lasTvlSkv(Tdm &dm, const QString &folder);

// mlr.skv, mlrrad.skv and ekvgrp.skv of `folder`: each line's row updated
// by its id (only the fields that are not empty) or inserted, all three
// files in one transaction.
Resultat lasEkvationer(Tdm &dm, const QString &folder);

} // namespace LokalaKopior
