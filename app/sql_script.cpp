/*
 * Splits an SQL script into statements in one character-by-character scan, then runs them in order
 * through QSqlQuery. The first failure is reported by its number, counted from 1.
 */
#include "app/sql_script.h"

#include <QSqlError>
#include <QSqlQuery>

namespace lentaro {

QStringList sqlStatements(const QString& script)
{
    QStringList statements;
    QString current;
    const auto finish = [&] {
        const QString statement = current.trimmed();
        if (!statement.isEmpty())
            statements.append(statement);
        current.clear();
    };

    const qsizetype n = script.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = script[i];
        const QChar next = i + 1 < n ? script[i + 1] : QChar();
        if (c == u'-' && next == u'-') {
            while (i < n && script[i] != u'\n')
                ++i;
            // The newline keeps the tokens on either side of the comment apart; the loop's ++i
            // then steps past the newline the scan stopped on.
            current += u'\n';
        } else if (c == u'/' && next == u'*') {
            const qsizetype end = script.indexOf(QStringLiteral("*/"), i + 2);
            // i lands on the comment's closing '/', which the loop's ++i passes; an unclosed
            // comment takes the rest of the script.
            i = end < 0 ? n : end + 1;
            current += u' ';
        } else if (c == u'\'' || c == u'"') {
            // A doubled quote inside is part of the text; the scan simply reopens it.
            const qsizetype end = script.indexOf(c, i + 1);
            // An unclosed quote runs to the script's end.
            const qsizetype stop = end < 0 ? n - 1 : end;
            current += script.mid(i, stop - i + 1);
            i = stop;
        } else if (c == u';') {
            finish();
        } else {
            current += c;
        }
    }
    finish();
    return statements;
}

QString runSqlScript(QSqlDatabase& db, const QString& script)
{
    const QStringList statements = sqlStatements(script);
    for (qsizetype i = 0; i < statements.size(); ++i) {
        QSqlQuery query(db);
        if (!query.exec(statements[i])) {
            // For example, a failing third statement gives "statement 3 (its first 60 characters,
            // whitespace collapsed): the driver's error".
            return QStringLiteral("statement %1 (%2): %3")
                .arg(i + 1)
                .arg(statements[i].left(60).simplified(), query.lastError().text());
        }
    }
    return {};
}

} // namespace lentaro
