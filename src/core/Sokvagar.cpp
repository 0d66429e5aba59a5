/*
 * Loads and stores the row of folder paths and picks the folder to use for a kind of file. Both
 * save and folder add the trailing separator, since load hands out the columns as they stand in
 * the table. Nothing is kept between calls, and save leaves its input unchanged, so the caller
 * goes on with the object it returns.
 */
#include "Sokvagar.h"
#include "Db.h"

Sokvagar Sokvagar::load(const Db &db)
{
    Sokvagar s;
    QSqlQuery q = db.exec(QStringLiteral("SELECT data, spel, script, html, xml, backup FROM path WHERE id = 1"));
    if (q.next()) {
        s.data = q.value(0).toString();
        s.spel = q.value(1).toString();
        s.script = q.value(2).toString();
        s.html = q.value(3).toString();
        s.xml = q.value(4).toString();
        s.backup = q.value(5).toString();
    }
    return s;
}

Sokvagar Sokvagar::save(const Db &db, const Sokvagar &in)
{
    Sokvagar s;
    s.data = withTrailingSeparator(in.data);
    s.spel = withTrailingSeparator(in.spel);
    s.script = withTrailingSeparator(in.script);
    s.html = withTrailingSeparator(in.html);
    s.xml = withTrailingSeparator(in.xml);
    s.backup = withTrailingSeparator(in.backup);
    // The fixed id lets one statement both insert the row and overwrite it, which needs id to be a
    // unique key. All six columns are written: a caller that changes one folder must pass the
    // others as loaded.
    db.exec(QStringLiteral("INSERT INTO path (id, data, spel, script, html, xml, backup) VALUES (1, ?, ?, ?, ?, ?, ?) "
                           "ON DUPLICATE KEY UPDATE data = VALUES(data), spel = VALUES(spel), script = VALUES(script), "
                           "html = VALUES(html), xml = VALUES(xml), backup = VALUES(backup)"),
            {s.data, s.spel, s.script, s.html, s.xml, s.backup});
    return s;
}

QString Sokvagar::withTrailingSeparator(const QString &folder)
{
    // Empty must stay empty: folder() takes it as "none stored", whereas a bare "/" would count as
    // a stored folder.
    if (folder.isEmpty() || folder.endsWith(QLatin1Char('/')))
        return folder;
    return folder + QLatin1Char('/');
}

QString Sokvagar::folder(Mapp kind, const QString &programDir) const
{
    QString stored;
    QString below;
    switch (kind) {
    case Mapp::Spel:
        stored = spel;
        break;
    case Mapp::Script:
        stored = script;
        below = QStringLiteral("script");
        break;
    case Mapp::Html:
        stored = html;
        below = QStringLiteral("html");
        break;
    case Mapp::Xml:
        stored = xml;
        below = QStringLiteral("xml");
        break;
    case Mapp::Backup:
        stored = backup;
        below = QStringLiteral("backup");
        break;
    }
    if (!stored.isEmpty())
        return withTrailingSeparator(stored);
    // With "/p" as the program folder and nothing stored, Html gives "/p/html/", while Spel leaves
    // `below` empty and gives "/p/".
    QString dir = withTrailingSeparator(programDir);
    if (!below.isEmpty())
        dir += below + QLatin1Char('/');
    return dir;
}
