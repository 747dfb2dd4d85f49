/*
 * Checks a database file step by step and stops at the first problem, leaving it in reason as a
 * sentence. Existence, regular file and size are checked before opening. Then comes a read-only or
 * read-write open through a SQLite URI, a quick_check read and missingSchema. DatabaseFile gives
 * each instance its own connection name from a process-wide counter, registers the driver in open
 * and removes the connection when destroyed.
 */
#include "app/database_file.h"

#include "trace/error_numbers.h"
#include "trace/runtime_error.h"

#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>

#include <atomic>

namespace lentaro {

namespace {

// Atomic so objects made on different threads still get distinct names; the first is
// "lentaro.databasefile.1".
std::atomic<int> connections{0};

// What is wrong with a file that is there but is no regular file; empty for a regular file.
QString notARegularFile(const QFileInfo& file)
{
    if (file.isDir())
        return QStringLiteral("Not a file but a folder.");
    // Reached only for a path that exists but is neither a folder nor a regular file.
    if (!file.isFile())
        return QStringLiteral("Not a regular file but a named pipe, a device or a socket.");
    return {};
}

// The database's own words as a sentence.
QString sentence(const QSqlError& error)
{
    const int code = sqlitePrimaryResult(error);
    // Busy and locked get one fixed sentence; every other error uses the driver's text.
    if (code == sqliteResults::busy || code == sqliteResults::locked)
        return QStringLiteral("The database is locked by another program that is changing it.");
    QString text = error.databaseText().trimmed();
    if (text.isEmpty())
        text = error.text().trimmed();
    if (!text.isEmpty()) {
        // Example: "file is not a database" becomes "File is not a database."
        text[0] = text[0].toUpper();
        if (!text.endsWith(QLatin1Char('.')))
            text += QLatin1Char('.');
    }
    return text;
}

// Reads every page of the database once: a cut-short or damaged file fails here, not later
// in the middle of a change.
QString unreadable(QSqlDatabase& db)
{
    QSqlQuery check(db);
    check.setForwardOnly(true);
    // quick_check(1) stops at the first problem, so the single row is "ok" or one message.
    if (!check.exec(QStringLiteral("PRAGMA quick_check(1)")))
        return sentence(check.lastError());
    if (!check.next())
        return sentence(check.lastError());
    const QString result = check.value(0).toString();
    if (result != QLatin1String("ok"))
        return QStringLiteral("The database is damaged: ") + result;
    return {};
}

} // namespace

int sqlitePrimaryResult(const QSqlError& error)
{
    // Example: 1288 & 0xff = 8, sqliteResults::readOnly; text that is no number gives 0.
    return error.nativeErrorCode().toInt() & 0xff;
}

bool openDatabaseFile(QSqlDatabase& db, const QString& path, Schema schema, QString& reason)
{
    const QFileInfo file(path);
    if (!file.exists()) {
        reason = standardErrorText(errorNumbers::fileNotFound);
        return false;
    }
    reason = notARegularFile(file);
    if (!reason.isEmpty())
        return false;
    if (file.size() == 0) {
        reason = QStringLiteral("The file is empty.");
        return false;
    }
    // Either test is enough; WriteOwner looks at the owner's bit whoever runs the program.
    const bool readOnly = !file.isWritable() || !(file.permissions() & QFileDevice::WriteOwner);

    // Opened as a URI whose mode never lets the database make the file.
    QUrl uri = QUrl::fromLocalFile(file.absoluteFilePath());
    // mode=rw fails rather than creating the file if it vanished after the checks above.
    uri.setQuery(readOnly ? QStringLiteral("mode=ro") : QStringLiteral("mode=rw"));
    // Without this option the driver would not read the mode query in the name.
    db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI"));
    db.setDatabaseName(uri.toString(QUrl::FullyEncoded));
    if (!db.open()) {
        reason = sentence(db.lastError());
        return false;
    }
    reason = unreadable(db);
    if (reason.isEmpty())
        reason = missingSchema(db, schema);
    if (reason.isEmpty())
        return true;
    // Every failure after a successful open closes the connection before returning.
    db.close();
    return false;
}

DatabaseFile::DatabaseFile()
    : connection_(QStringLiteral("lentaro.databasefile.%1").arg(++connections))
{
}

DatabaseFile::~DatabaseFile()
{
    if (db_.isValid())
        db_.close();
    // The handle is emptied first so that this object holds no reference to the connection when
    // removeDatabase runs.
    db_ = QSqlDatabase();
    QSqlDatabase::removeDatabase(connection_);
}

bool DatabaseFile::open(const QString& path, QString& reason)
{
    // Uses the same connection name on every call, so a second open replaces the first connection.
    db_ = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection_);
    if (!db_.isValid()) {
        reason = db_.lastError().text();
        return false;
    }
    return openDatabaseFile(db_, path, Schema::First, reason);
}

} // namespace lentaro
