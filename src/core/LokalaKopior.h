#pragma once

#include <QString>
#include <QStringList>

class Progress;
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
// missing), one line per row, every column followed by ";", saved as one
// set. Each file ends with the set's end line: "#kopia;<time>;<set id>;parm;
// <rows>;installning;<rows>;color;<rows>;", the same in all three, so that a
// file cut at a line end, or one from another set, is seen when read back.
// The mail password is never written. Throws DbError. `progress` counts rows.
Resultat skrivKopior(Tdm &dm, const QString &folder, Progress *progress = nullptr);

// The three copies read back: all three files are checked first, then each
// table is emptied and filled from its file, in one transaction. When one of
// the files has the end line, all three must have it, alike, with their own
// row counts; copies without it (written by earlier versions) are read as
// they are. Fields beyond the table's columns (a copy from a database with
// an added column) are passed over. An empty mail-password field keeps the
// stored password. Throws DbError after rolling back.
Resultat lasKopior(Tdm &dm, const QString &folder, Progress *progress = nullptr);

// tvl.skv of `folder`: the class of each race named, changed where it
// differs, in one transaction; `rader` counts the races changed.
Resultat lasTvlSkv(Tdm &dm, const QString &folder, Progress *progress = nullptr);

// mlr.skv, mlrrad.skv and ekvgrp.skv of `folder`: each line's row updated
// by its id (only the fields that are not empty) or inserted, all three
// files in one transaction. Fields beyond the table's columns are passed over.
Resultat lasEkvationer(Tdm &dm, const QString &folder, Progress *progress = nullptr);

} // namespace LokalaKopior
