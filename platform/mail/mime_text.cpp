/*
 * Renders a MailMessage as MIME text with CR LF line ends. Header values pass through oneLine and,
 * when not printable ASCII, become base64 encoded words from headerText. The body is normalised by
 * withCrLf and then encoded by quotedPrintable. With no attachments the result is a single
 * text/plain part. Otherwise it is a multipart/mixed message whose first part is the text and
 * whose later parts are base64 attachments, all split by one fixed boundary. A message without a
 * sender gets user@host from the environment.
 */
#include "platform/mail/mime_text.h"

#include <QSysInfo>

namespace lentaro {

namespace {

const QByteArray crlf = QByteArrayLiteral("\r\n");
// "=_" can occur neither in quoted-printable nor in base64 text, so no part can end early.
const QByteArray boundary = QByteArrayLiteral("=_lentaro_part_boundary");

// A header value on one line: line breaks would start a header of the value's own making.
QString oneLine(const QString& value)
{
    QString text = value;
    // CR LF is replaced first so that a pair becomes one space, not two.
    text.replace(QLatin1String("\r\n"), QLatin1String(" "));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text;
}

// Only printable ASCII from 0x20 to 0x7E counts as plain, so a tab or any non-ASCII character
// sends the whole value to encoded words.
bool isPlainAscii(const QString& text)
{
    for (const QChar c : text) {
        if (c.unicode() < 0x20 || c.unicode() > 0x7e)
            return false;
    }
    return true;
}

// RFC 2047 encoded words for text that is not plain ASCII, split at whole characters.
QByteArray headerText(const QString& value)
{
    const QString text = oneLine(value);
    if (isPlainAscii(text))
        return text.toLatin1();
    QByteArrayList words;
    QString chunk;
    for (const QChar c : text) {
        // A new word starts once the chunk holds at least 36 UTF-8 bytes, but never before a low
        // surrogate, so a surrogate pair stays in one word; 36 bytes give 48 base64 characters,
        // which makes a word of 60.
        if (chunk.toUtf8().size() >= 36 && !c.isLowSurrogate()) {
            words << "=?UTF-8?B?" + chunk.toUtf8().toBase64() + "?=";
            chunk.clear();
        }
        chunk += c;
    }
    if (!chunk.isEmpty())
        words << "=?UTF-8?B?" + chunk.toUtf8().toBase64() + "?=";
    // Words are joined by CR LF and a space, which folds the header so that each word after the
    // first sits on its own continuation line.
    return words.join(crlf + ' ');
}

// A file name as a quoted parameter value.
QByteArray quotedName(const QString& name)
{
    QString text = oneLine(name);
    // Quote and backslash are dropped so that the name cannot end the quoted string early.
    text.remove(QLatin1Char('"'));
    text.remove(QLatin1Char('\\'));
    return '"' + headerText(text) + '"';
}

QByteArray base64Lines(const QByteArray& data)
{
    const QByteArray encoded = data.toBase64();
    QByteArray lines;
    // Cuts the base64 into lines of at most 76 characters, each ending in CR LF; empty data gives
    // no lines.
    for (qsizetype at = 0; at < encoded.size(); at += 76)
        lines += encoded.mid(at, 76) + crlf;
    return lines;
}

// Every line end as CR LF.
QByteArray withCrLf(const QString& text)
{
    QString normalised = text;
    // CR LF is reduced to LF first, because the next step would otherwise turn that pair into two
    // line ends.
    normalised.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    normalised.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    normalised.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return normalised.toUtf8();
}

QByteArray header(const char* name, const QByteArray& value)
{
    return QByteArray(name) + ": " + value + crlf;
}

// The sender used when a message names none: user@host.
QString localSender()
{
    // Tries USER, then LOGNAME, then a fixed name; the host part comes from the system.
    QString user = qEnvironmentVariable("USER");
    if (user.isEmpty())
        user = qEnvironmentVariable("LOGNAME");
    if (user.isEmpty())
        user = QStringLiteral("lentaro");
    return user + QLatin1Char('@') + QSysInfo::machineHostName();
}

} // namespace

QByteArray quotedPrintable(const QByteArray& text)
{
    static const char hex[] = "0123456789ABCDEF";
    QByteArray out;
    qsizetype lineLength = 0;
    const auto put = [&](const QByteArray& piece) {
        // A piece that would take the line past 75 characters starts a new line after a soft break
        // "=", so no line exceeds 76 and an "=XX" escape is never split.
        if (lineLength + piece.size() > 75) {
            out += "=\r\n";
            lineLength = 0;
        }
        out += piece;
        lineLength += piece.size();
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        // A CR LF pair is a hard line end and passes through as it is; a lone CR or LF is escaped
        // as =0D or =0A.
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            out += crlf;
            lineLength = 0;
            ++i;
            continue;
        }
        // A space or tab just before a line end, or at the end of the text, is escaped as RFC 2045
        // requires: "a \r\n" gives "a=20\r\n".
        const bool atLineEnd = i + 1 == text.size() || text[i + 1] == '\r';
        const bool literal =
            (c >= 33 && c <= 126 && c != '=') || ((c == ' ' || c == '\t') && !atLineEnd);
        if (literal)
            put(QByteArray(1, static_cast<char>(c)));
        else
            put(QByteArray("=") + hex[c >> 4] + hex[c & 0x0f]);
    }
    return out;
}

QByteArray mimeText(const MailMessage& message, const QDateTime& date, const QString& messageId)
{
    QByteArray text;
    text += header("From", headerText(message.from.isEmpty() ? localSender() : message.from));
    QByteArrayList recipients;
    for (const QString& address : message.to)
        recipients << headerText(address);
    text += header("To", recipients.join(", "));
    text += header("Subject", headerText(message.subject));
    text += header("Date", date.toString(Qt::RFC2822Date).toLatin1());
    text += header("Message-ID", '<' + headerText(messageId) + '>');
    text += header("MIME-Version", "1.0");

    const QByteArray bodyHeaders = header("Content-Type", "text/plain; charset=UTF-8")
                                   + header("Content-Transfer-Encoding", "quoted-printable");
    const QByteArray body = quotedPrintable(withCrLf(message.body));
    // Without attachments the message is a single text/plain part made of the headers, a blank
    // line and the body.
    if (message.attachments.empty())
        return text + bodyHeaders + crlf + body;

    // The trailing CR LF ends the top header block, and the text part follows as the first part.
    text += header("Content-Type", "multipart/mixed; boundary=\"" + boundary + '"') + crlf;
    text += "--" + boundary + crlf + bodyHeaders + crlf + body + crlf;
    for (const MailAttachment& attachment : message.attachments) {
        const QByteArray name = quotedName(attachment.fileName);
        text += "--" + boundary + crlf;
        // The content type loses its line breaks like any other header value, so a caller's type
        // cannot add headers.
        text +=
            header("Content-Type", oneLine(QString::fromLatin1(attachment.contentType)).toLatin1()
                                       + "; name=" + name);
        text += header("Content-Disposition", "attachment; filename=" + name);
        text += header("Content-Transfer-Encoding", "base64") + crlf;
        text += base64Lines(attachment.data);
    }
    // The closing delimiter, with two trailing hyphens, ends the multipart body.
    return text + "--" + boundary + "--" + crlf;
}

} // namespace lentaro
