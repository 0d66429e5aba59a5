/*
 * Lays the given keys over a scratch copy of the ini file, reads the copy back against the
 * expected contents, and then hands its bytes to SafeSave::saveBytes. Until that call iniPath is
 * only read, and a step that fails before it returns the shared text in `fel`.
 */
#include "SettingsSave.h"

#include "SafeSave.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>

QString saveSettings(const QString &iniPath, const QMap<QString, QVariant> &values)
{
    const QString fel = QStringLiteral("Kan inte skriva filen ") + QDir::toNativeSeparators(iniPath)
                        + QStringLiteral(": inställningarna kunde inte ställas samman");
    QTemporaryDir scratch;
    if (!scratch.isValid())
        return fel;
    const QString kopia = scratch.filePath(QStringLiteral("installningar.ini"));
    if (QFileInfo::exists(iniPath) && !QFile::copy(iniPath, kopia))
        return fel;
    // What the copy must hold afterwards: the old keys with the new values laid over them. Old
    // keys a and b with b and c given make three, so a lost or extra key shows in the count.
    QMap<QString, QVariant> vantat;
    {
        const QSettings fore(iniPath, QSettings::IniFormat);
        for (const QString &k : fore.allKeys())
            vantat.insert(k, fore.value(k));
    }
    {
        QSettings s(kopia, QSettings::IniFormat);
        for (auto it = values.cbegin(); it != values.cend(); ++it) {
            s.setValue(it.key(), it.value());
            vantat.insert(it.key(), it.value());
        }
        // Forces the write now, so that status() can tell of a failure; left to the destructor, it
        // would go unseen.
        s.sync();
        if (s.status() != QSettings::NoError)
            return fel;
    }
    // The scratch copy went through Qt's own save too: it counts only when it reads back as meant.
    {
        const QSettings las(kopia, QSettings::IniFormat);
        if (las.status() != QSettings::NoError || las.allKeys().size() != vantat.size())
            return fel;
        // Compared as text, since an ini file gives a stored number 5 back as "5".
        for (auto it = vantat.cbegin(); it != vantat.cend(); ++it)
            if (las.value(it.key()).toString() != it.value().toString())
                return fel;
    }
    QFile f(kopia);
    if (!f.open(QIODevice::ReadOnly))
        return fel;
    QDir().mkpath(QFileInfo(iniPath).absolutePath());
    return SafeSave::saveBytes(iniPath, f.readAll());
}
