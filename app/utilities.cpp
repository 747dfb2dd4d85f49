/*
 * Small text, path and value helpers. Every one except sameFile runs inside a trace scope that
 * logs its arguments and is handed a default result. Paths split at the last '/' only, and
 * instrRev counts positions from 1, with "0" for not found.
 */
#include "app/utilities.h"

#include "trace/trace_scope.h"

#include <filesystem>
#include <optional>
#include <system_error>

namespace lentaro {

namespace {

constexpr char module[] = "Vellutilities";
const QChar separator = QLatin1Char('/');

// Whether a <= b, or nothing when the two values have no order between them.
std::optional<bool> atMost(const QVariant& a, const QVariant& b)
{
    const QPartialOrdering order = QVariant::compare(a, b);
    // Values of types QVariant::compare cannot order make both mathMin and mathMax return an empty
    // QVariant.
    if (order == QPartialOrdering::Unordered)
        return std::nullopt;
    // Equal counts as at most, so for equal values mathMin returns a and mathMax returns b.
    return order != QPartialOrdering::Greater;
}

QString variantText(const QVariant& value)
{
    return value.toString();
}

} // namespace

QVariant mathMin(const QVariant& a, const QVariant& b)
{
    TraceScope trace(module, "Function mathMin", {{"a", a, variantText}, {"b", b, variantText}});
    return trace.run(QVariant(), [&] {
        if (const std::optional<bool> ordered = atMost(a, b))
            return *ordered ? a : b;
        return QVariant();
    });
}

QVariant mathMax(const QVariant& a, const QVariant& b)
{
    TraceScope trace(module, "Function mathMax", {{"a", a, variantText}, {"b", b, variantText}});
    return trace.run(QVariant(), [&] {
        if (const std::optional<bool> ordered = atMost(a, b))
            return *ordered ? b : a;
        return QVariant();
    });
}

QString instrRev(const QString& source, const QString& searchChars)
{
    TraceScope trace(module, "Function instrRev",
                     {{"source", source}, {"searchChars", searchChars}});
    const QString notFound = QStringLiteral("0");
    return trace.run(notFound, [&] {
        // The scan starts from the end and any character of searchChars matches, so
        // instrRev("a/b/c", "/") is "4".
        for (qsizetype i = source.size() - 1; i >= 0; --i) {
            if (searchChars.contains(source[i]))
                return QString::number(i + 1);
        }
        return notFound;
    });
}

QString extractPathFromFullPath(const QString& source)
{
    TraceScope trace(module, "Function extractPathFromFullPath", {{"source", source}});
    // With no '/', lastIndexOf gives -1 and left(0) gives an empty path; otherwise the trailing
    // slash is kept, so "a/b/c.wav" gives "a/b/".
    return trace.run(QString(), [&] { return source.left(source.lastIndexOf(separator) + 1); });
}

QString extractFilenameFromFullPath(const QString& source)
{
    TraceScope trace(module, "Function extractFilenameFromFullPath", {{"source", source}});
    // With no '/', mid(0) keeps the whole text as the file name.
    return trace.run(QString(), [&] { return source.mid(source.lastIndexOf(separator) + 1); });
}

QString extractExtensionFromFilename(const QString& source)
{
    TraceScope trace(module, "Function extractExtensionFromFilename", {{"source", source}});
    return trace.run(QString(), [&] {
        const qsizetype dot = source.lastIndexOf(QLatin1Char('.'));
        // The last dot may sit in a folder name: "a.b/c" gives "b/c".
        return dot >= 0 ? source.mid(dot + 1) : QString();
    });
}

bool sameFile(const QString& a, const QString& b)
{
    namespace fs = std::filesystem;
    const fs::path first = fs::path(a.toStdString());
    const fs::path second = fs::path(b.toStdString());
    std::error_code error;
    // equivalent fails when either file is missing, and then the canonical forms decide, which
    // also covers files not yet made.
    if (fs::equivalent(first, second, error))
        return true;
    // weakly_canonical resolves the part that exists and normalises the rest, so "a/./b" and "a/b"
    // compare equal.
    const fs::path firstPlace = fs::weakly_canonical(first, error);
    if (error)
        return false;
    const fs::path secondPlace = fs::weakly_canonical(second, error);
    return !error && firstPlace == secondPlace;
}

void parsePath(const QString& source, QString& pathStr, QString& nameStr)
{
    TraceScope trace(module, "Sub parsePath", {{"source", source}});
    trace.run([&] {
        const qsizetype last = source.lastIndexOf(separator);
        // Unlike extractPathFromFullPath, the path loses its trailing slash. With no '/', the path
        // is empty and the name is the whole text.
        pathStr = last >= 0 ? source.left(last) : QString();
        nameStr = source.mid(last + 1);
    });
}

bool splitStr(const QString& sourceStr, const QString& delimiters, QStringList& ta)
{
    TraceScope trace(module, "Function splitStr",
                     {{"sourceStr", sourceStr}, {"delimiters", delimiters}});
    bool result = true;
    return trace.run(result, [&] {
        // Fields are cleared, not removed, so ta keeps its size; the caller sizes it to the number
        // of fields wanted.
        for (QString& field : ta)
            field.clear();
        qsizetype i = 0;
        for (const QChar c : sourceStr) {
            if (delimiters.contains(c)) {
                // A delimiter moves on only past a non-empty field, so leading delimiters and runs
                // of them are skipped: "a,,b" with "," gives "a" and "b".
                if (i < ta.size() && !ta[i].isEmpty())
                    ++i;
            } else if (i < ta.size()) {
                ta[i] += c;
            } else {
                // Characters past the last field are dropped and make the result false: "a b c"
                // split into two fields gives "a", "b" and false.
                result = false;
            }
        }
        return result;
    });
}

int Ascii(const QString& str)
{
    TraceScope trace(module, "Function Ascii", {{"str", str}});
    // left(2) keeps a surrogate pair whole, so front() is the full code point of the first
    // character.
    return trace.run(0, [&] { return str.isEmpty() ? 0 : int(str.left(2).toUcs4().front()); });
}

} // namespace lentaro
