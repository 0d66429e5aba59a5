/*
 * Takes the first comma out of a km time, so "14,5a" becomes "145a"; other text passes unchanged.
 */
#include "KmTimeForm.h"

QString kmTimeStoredForm(const QString &tid)
{
    const qsizetype komma = tid.indexOf(u',');
    if (komma < 0)
        return tid;
    QString t = tid;
    t.remove(komma, 1);
    return t;
}

QVariant kmTimeStoredValue(const QVariant &tid)
{
    if (tid.isNull())
        return tid;
    return QVariant(kmTimeStoredForm(tid.toString()));
}
