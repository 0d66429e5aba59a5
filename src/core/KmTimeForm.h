#pragma once

#include <QString>
#include <QVariant>

// The one stored form of a km time (column `tid` of `lopp` and of `prog`):
// the tenths above one minute as digits, the start and break letters after
// them ("148", "145a", "99a"). The member files, the result files and pages
// and the user write the time with a decimal comma ("14,8", "14,5a"); the
// first comma goes, as the result import has always stored it.
//
// Every path that writes a km time stores it through kmTimeStoredForm, and
// every reader takes the column through it as well, so that a row written
// before the comma was taken out (a database imported by an earlier version)
// reads as the same time.
QString kmTimeStoredForm(const QString &tid);

// The same for a column value: NULL stays NULL, anything else is its text in
// the stored form.
QVariant kmTimeStoredValue(const QVariant &tid);
