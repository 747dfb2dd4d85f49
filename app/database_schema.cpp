/*
 * Holds the two field lists and checks an open database against them, returning the first lack as
 * a sentence. TableFields caches each table's field names, so a table is queried once however many
 * of its fields are checked. missingSchema walks firstFields and, for Schema::Upgraded, newFields
 * afterwards. It stops at the first gap in list order.
 */
#include "app/database_schema.h"

#include <QSqlQuery>
#include <QStringList>

#include <map>

namespace lentaro {

const std::vector<SchemaField> firstFields = {
    {"CDs", "CDid"},
    {"CDs", "Title"},
    {"CDs", "Artist"},
    {"CDs", "cdlen"},
    {"CDs", "numTracks"},
    {"CDs", "track1Len"},
    {"Tracks", "CDid"},
    {"Tracks", "TrackNum"},
    {"Tracks", "TrackName"},
    {"Tracks", "Comments"},
    {"Tracks", "Rating"},
    {"Tracks", "Notation"},
    {"LoopPoints", "CDid"},
    {"LoopPoints", "TrackNum"},
    {"LoopPoints", "startTime"},
    {"LoopPoints", "Comment"},
    {"LoopPoints", "chords"},
    {"LoopPoints", "lyrics"},
    {"Wave Files", "waveFileID"},
    {"Wave Files", "waveFilePath"},
    {"Wave Files", "waveFileName"},
    {"Wave Files", "waveDataLength"},
    {"Wave Files", "waveFileModDate"},
    {"WaveLoopPoints", "waveFileID"},
    {"WaveLoopPoints", "startTime"},
    {"WaveLoopPoints", "Comment"},
    {"WaveLoopPoints", "chords"},
    {"WaveLoopPoints", "lyrics"},
};

// Kept in the order the upgrade adds the fields; std::nullopt marks a field with no default, as
// for both endTime fields.
const std::vector<NewField> newFields = {
    {"CDs", "lastTrackIDSelected", 0},       {"CDs", "lastLoopSelected", 0},
    {"LoopPoints", "endTime", std::nullopt}, {"LoopPoints", "lastPct", 50},
    {"LoopPoints", "lastSelStart", 0},       {"LoopPoints", "lastSelEnd", 0},
    {"LoopPoints", "lastGridStart", 0},      {"LoopPoints", "lastGridWidth", 0},
    {"LoopPoints", "gridVisible", 0},        {"WaveLoopPoints", "endTime", std::nullopt},
    {"WaveLoopPoints", "lastPct", 50},       {"WaveLoopPoints", "lastSelStart", 0},
    {"WaveLoopPoints", "lastSelEnd", 0},     {"WaveLoopPoints", "lastGridStart", 0},
    {"WaveLoopPoints", "lastGridWidth", 0},  {"WaveLoopPoints", "gridVisible", 0},
    {"Tracks", "lastPitchChange", 0},        {"Wave Files", "lastPitchChange", 0},
};

namespace {

// The field names of each table the database has (compared without regard to case, as the
// database does).
class TableFields
{
public:
    explicit TableFields(QSqlDatabase& db) : db_(db) {}

    // Empty when the table is missing (a table has at least one field).
    const QStringList& of(const QString& table)
    {
        // The cache is keyed by the exact name; the names come from the fixed lists above, so
        // their spelling is always the same.
        auto found = fields_.find(table);
        if (found != fields_.end())
            return found->second;
        // The entry is made before the query, so a failed query caches an empty list, and the
        // table counts as missing without being asked again.
        QStringList& names = fields_[table];
        QSqlQuery query(db_);
        QString quoted = table;
        // Doubling quotes keeps the name one identifier: a"b becomes "a""b", and "Wave Files"
        // keeps its space.
        quoted.replace(u'"', QStringLiteral("\"\""));
        if (query.exec(QStringLiteral("PRAGMA table_info(\"%1\")").arg(quoted))) {
            while (query.next())
                names.append(query.value(1).toString());
        }
        return names;
    }

private:
    QSqlDatabase& db_;
    std::map<QString, QStringList> fields_;
};

QString missing(TableFields& tables, const char* table, const char* field)
{
    const QString tableName = QString::fromUtf8(table);
    const QStringList& fields = tables.of(tableName);
    if (fields.isEmpty())
        return QStringLiteral("The database has no table ") + tableName + QLatin1Char('.');
    // Case is ignored, so a field stored as "cdid" satisfies "CDid".
    if (!fields.contains(QString::fromUtf8(field), Qt::CaseInsensitive)) {
        return QStringLiteral("The table ") + tableName + QStringLiteral(" has no field ")
               + QString::fromUtf8(field) + QLatin1Char('.');
    }
    return {};
}

} // namespace

QString missingSchema(QSqlDatabase& db, Schema schema)
{
    TableFields tables(db);
    for (const SchemaField& f : firstFields) {
        // List order decides which lack is reported: with no Tracks table, the message comes from
        // its first entry, {"Tracks", "CDid"}.
        if (QString lacks = missing(tables, f.table, f.field); !lacks.isEmpty())
            return lacks;
    }
    if (schema == Schema::Upgraded) {
        // Runs only for Upgraded and only after every first field was found.
        for (const NewField& f : newFields) {
            if (QString lacks = missing(tables, f.table, f.field); !lacks.isEmpty())
                return lacks;
        }
    }
    return {};
}

} // namespace lentaro
