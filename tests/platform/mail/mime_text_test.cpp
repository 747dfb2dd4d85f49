/*
 * Checks mimeText, which turns a MailMessage, a send time and a message id into the raw bytes of a
 * mail, by parsing the bytes back with parseEml. Tests cover the headers and plain body, CR LF
 * line ends within the 76-character limit, header values that cannot add headers, encoded
 * non-ASCII subjects, and attachments as base64 parts of a multipart/mixed message;
 * quotedPrintable is also checked on its own.
 */
#include "platform/mail/mime_text.h"
#include "tests/platform/mail/eml_reader.h"

#include <gtest/gtest.h>

namespace lentaro::test {
namespace {

// A fixed UTC time, so the Date header can be compared with its RFC 2822 text.
const QDateTime sentAt(QDate(2024, 3, 5), QTime(14, 7, 9), Qt::UTC);

MailMessage plainMessage()
{
    MailMessage message;
    message.from = QStringLiteral("mira@studio");
    message.to << QStringLiteral("support@example.org");
    message.subject = QStringLiteral("Remote Error Report From Lentaro");
    message.body = QStringLiteral("first line\r\nsecond line");
    return message;
}

// Splitting on LF alone leaves each line's CR at its end, which the line-end check relies on.
QByteArrayList lines(const QByteArray& text)
{
    return text.split('\n');
}

TEST(MimeText, PlainMessageHasTheHeadersAndTheBody)
{
    const QByteArray text = mimeText(plainMessage(), sentAt, QStringLiteral("1.abc@studio"));
    const Eml eml = parseEml(text);
    EXPECT_EQ(eml.headers.value("from"), "mira@studio");
    EXPECT_EQ(eml.headers.value("to"), "support@example.org");
    EXPECT_EQ(eml.headers.value("subject"), "Remote Error Report From Lentaro");
    EXPECT_EQ(eml.headers.value("date"), sentAt.toString(Qt::RFC2822Date));
    // The id is passed bare and written inside angle brackets.
    EXPECT_EQ(eml.headers.value("message-id"), "<1.abc@studio>");
    EXPECT_EQ(eml.headers.value("mime-version"), "1.0");
    EXPECT_EQ(eml.headers.value("content-type"), "text/plain; charset=UTF-8");
    EXPECT_EQ(eml.body, "first line\r\nsecond line");
    EXPECT_TRUE(eml.attachments.empty());
}

TEST(MimeText, EveryLineEndsInCrLfAndStaysShort)
{
    MailMessage message = plainMessage();
    // The 300 x's force soft line breaks, and the lone LF, lone CR, '=', ü and trailing blank and
    // tab each need encoding or conversion.
    message.body = QString(300, QLatin1Char('x')) + QStringLiteral("\nnext\rlast = ü \t");
    const QByteArray text = mimeText(message, sentAt, QStringLiteral("id@studio"));
    // Every piece but the last, which follows the final LF, must end in CR and hold at most 76
    // characters before it.
    for (const QByteArray& line : lines(text).mid(0, lines(text).size() - 1)) {
        ASSERT_TRUE(line.endsWith('\r')) << line.constData();
        EXPECT_LE(line.size() - 1, 76) << line.constData();
    }
    // Lone line ends become CR LF; '=', non-ASCII and blanks before a line end survive.
    EXPECT_EQ(
        parseEml(text).body,
        (QString(300, QLatin1Char('x')) + QStringLiteral("\r\nnext\r\nlast = ü \t")).toUtf8());
}

TEST(MimeText, HeaderValuesCannotAddHeaders)
{
    MailMessage message = plainMessage();
    // The CR LF and the LF would each start a new header line if written as given.
    message.subject = QStringLiteral("Report\r\nBcc: someone@elsewhere");
    message.to = QStringList{QStringLiteral("a@b\nX-Injected: yes")};
    const Eml eml = parseEml(mimeText(message, sentAt, QStringLiteral("id@studio")));
    EXPECT_FALSE(eml.headers.contains("bcc"));
    EXPECT_FALSE(eml.headers.contains("x-injected"));
    // The line break becomes one space, so its text stays inside the subject.
    EXPECT_EQ(eml.headers.value("subject"), "Report Bcc: someone@elsewhere");
}

TEST(MimeText, NonAsciiSubjectIsEncodedAndReadsBack)
{
    MailMessage message = plainMessage();
    message.subject = QStringLiteral(
        "Fehlerbericht von Lentaro: Übung mit Größe – 日本語のテキストがここにあります");
    const Eml eml = parseEml(mimeText(message, sentAt, QStringLiteral("id@studio")));
    EXPECT_EQ(eml.headers.value("subject"), message.subject);
    // The raw header block must not hold the text itself, which shows the subject was encoded, yet
    // it decodes to the original.
    EXPECT_FALSE(eml.rawHeaderBlock.contains("Größe"));
}

TEST(MimeText, AttachmentsTravelAsBase64Parts)
{
    MailMessage message = plainMessage();
    QByteArray binary;
    // 1000 bytes cycling through every value 0 to 255, zero and non-text bytes included.
    for (int i = 0; i < 1000; ++i)
        binary += static_cast<char>(i % 256);
    message.attachments.push_back({QStringLiteral("sxerror.log"),
                                   QByteArray("line one\r\nline two\r\n"),
                                   QByteArrayLiteral("text/plain; charset=UTF-8")});
    // No content type is given here, and the quotes in the name are dropped from the filename
    // parameter.
    message.attachments.push_back({QStringLiteral("odd \"name\".bin"), binary});
    const Eml eml = parseEml(mimeText(message, sentAt, QStringLiteral("id@studio")));

    EXPECT_TRUE(eml.headers.value("content-type").startsWith("multipart/mixed; boundary="));
    // With attachments the text still reads back as the message body.
    EXPECT_EQ(eml.body, "first line\r\nsecond line");
    ASSERT_EQ(eml.attachments.size(), 2U);
    EXPECT_EQ(eml.attachments[0].headers.value("content-type"),
              "text/plain; charset=UTF-8; name=\"sxerror.log\"");
    EXPECT_EQ(eml.attachments[0].headers.value("content-disposition"),
              "attachment; filename=\"sxerror.log\"");
    EXPECT_EQ(eml.attachments[0].body, "line one\r\nline two\r\n");
    EXPECT_EQ(eml.attachments[1].headers.value("content-disposition"),
              "attachment; filename=\"odd name.bin\"");
    EXPECT_EQ(eml.attachments[1].body, binary);
}

TEST(MimeText, QuotedPrintableKeepsHardLineBreaksAndEncodesTheRest)
{
    // An 80-character run breaks after 75 characters with a soft "=" CR LF, so the encoded line
    // with its "=" is 76 characters.
    const struct {
        QByteArray text;
        QByteArray encoded;
    } cases[] = {
        {"plain text", "plain text"},
        {"a=b", "a=3Db"},
        {"trailing blank \r\nnext", "trailing blank=20\r\nnext"},
        {"tab at end\t", "tab at end=09"},
        {"\xc3\xbc", "=C3=BC"},
        {QByteArray(80, 'a'), QByteArray(75, 'a') + "=\r\n" + QByteArray(5, 'a')},
    };
    for (const auto& c : cases)
        EXPECT_EQ(quotedPrintable(c.text), c.encoded) << c.text.constData();
}

} // namespace
} // namespace lentaro::test
