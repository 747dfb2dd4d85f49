#pragma once

#include "app/database_schema.h"

#include <QSqlDatabase>
#include <QString>

class QSqlError;

namespace lentaro {

// SQLite's primary result codes that the program tells apart.
namespace sqliteResults {
constexpr int busy = 5;     // another connection holds the database
constexpr int locked = 6;   // a table is locked by another connection
constexpr int readOnly = 8; // a write to a database that may only be read
} // namespace sqliteResults

// The primary result code of a database error: the low byte of the extended code it carries.
int sqlitePrimaryResult(const QSqlError& error);

// Opens `db`, a connection not yet open, on the existing database file `path`, and finds out
// whether it is one the program can use: a regular file (a folder, a named pipe or a device is
// refused before anything opens it, so nothing waits on a pipe), not empty, a database that
// reads whole (a damaged, cut-short or foreign file is refused, as is one another program keeps
// locked past the wait for it) and with the program's tables as `schema` asks. Opening never
// makes a file and writes nothing. A file its owner may not write is opened read-only, whoever
// runs the program (root too), as a read-only file is treated everywhere. On failure returns
// false, the connection closed, with what is wrong with the file in `reason`.
bool openDatabaseFile(QSqlDatabase& db, const QString& path, Schema schema, QString& reason);

// One connection of its own to an existing database file; closed with the object.
class DatabaseFile
{
public:
    DatabaseFile();
    ~DatabaseFile();

    DatabaseFile(const DatabaseFile&) = delete;
    DatabaseFile& operator=(const DatabaseFile&) = delete;

    // openDatabaseFile with the tables every version of the database has.
    bool open(const QString& path, QString& reason);

    QSqlDatabase& database() { return db_; }

private:
    QString connection_;
    QSqlDatabase db_;
};

} // namespace lentaro
